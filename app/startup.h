// The program's entry point, start-up and shutdown, and the state they set.
#pragma once
#include <cstdint>

constexpr int FILE_NAME_SIZE = 20;   // an 8.3 name and room to spare, with terminator

// The data file named on the command line (8.3, ".ICF" added), later the
// name of the file last loaded or saved; empty when none.
extern char data_file_name[FILE_NAME_SIZE];
// Why the file named on the command line cannot be loaded (the message
// key: its folder is missing, or it has no DOS name), or nullptr.
extern const char* data_file_problem;
// Option C: read the radio once the channel list screen starts.
extern int16_t auto_read;
// The model code and revision the clone data files carry ("2078", "0001").
extern char model_code[5];
extern char model_revision[5];
// Kilobytes of free memory the clone driver needs (text key "clmem").
extern int32_t clone_memory;

// Runs the editor: start-up, the main loop, shutdown. Returns the exit code.
int kp5730_main(int argc, char** argv);
// The first handler of the handler stack.
void root_handler();
// Its step counter back to 0, before it is pushed.
void root_handler_reset();

// The display size the text "Bmindsp" ("columns,rows") asks for; rows 0
// when it names none.
struct DisplaySize {
  int32_t cols, rows;
};
DisplaySize display_minimum();
// The display is smaller than that.
bool display_below_minimum();
