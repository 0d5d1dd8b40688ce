// The program's entry point, start-up and shutdown, and the state they set.
#pragma once
#include <cstdint>

#include "app/command_line.h"
#include "commands/start_phases.h"
#include "image/document.h"
#include "link/clone_link.h"

// Runs the editor: start-up, the main loop, shutdown. Returns the exit code.
int kp5730_main(int argc, char** argv);
// Start-up steps 5 and 6: the program's directory found from its path and
// made current (start_dir must be read first).
void enter_program_dir();
// The first handler of the handler stack.
void root_handler();
// Back to its first pass, before it is pushed.
void root_handler_reset();
// What the command line of the last run asked for.
const CommandLine& last_command_line();

// The display size the text "Bmindsp" ("columns,rows") asks for; rows 0
// when it names none.
struct DisplaySize {
  int32_t cols, rows;
};
DisplaySize display_minimum();
// The display is smaller than that.
bool display_below_minimum();
