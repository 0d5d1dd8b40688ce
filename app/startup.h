// The program's entry point: start-up, the run and shut-down, and the
// state they keep.
#pragma once
#include <cstdint>

#include "app/command_line.h"
#include "commands/start_phases.h"
#include "image/document.h"
#include "link/clone_link.h"

// What a start-up does. The program does all of it; a caller in the same
// process (a test) leaves out the parts it stands in for.
struct StartOptions {
  // The program's arguments, argv[0] its name; none by default.
  int argc = 0;
  char** argv = nullptr;
  // Ctrl-C and Ctrl-Break do nothing for the rest of the process.
  bool ignore_interrupt = true;
  // The start, data and program folders read through the DOS view and
  // the program's folder entered.
  bool directories = true;
  // The text resources opened.
  bool text = true;
  // With the text resources, what they and the files beside them set: the
  // settings file and the options file read (or their defaults), the
  // colour remaps, the clone memory and, with the screen, the refresh
  // delay. Without, the settings stay empty, the remaps and the delay as
  // the window engine has them.
  bool settings = true;
  // The window engine started on the display, the display cleared and drawn.
  bool screen = true;
  // The start-up sheets defined, their cells rendered by the dispatcher.
  bool sheets = true;
  // The model and the initial image loaded into the document.
  bool start_image = true;
  // The root handler on the stack, ready for run(), once the display has
  // been found large enough.
  bool root_handler = true;
};

// Runs the editor: start-up, the main loop, shut-down. Returns the exit code.
int kp5730_main(int argc, char** argv);

// Everything the options ask for, in the program's order. False when the
// display is too small for a run: the notice has been shown instead.
bool start_up(const StartOptions& options);
// The main loop until the handler stack is empty, then a cleared display.
void run();

struct StopOptions {
  // Every layer's state is kept for reading (the process ends next)
  // instead of being reset for another start.
  bool keep_state = false;
};
// Undoes what start-up did: the settings and options written where they
// changed, the start folders current again, the text resources closed,
// the terminal given back; then every layer reset.
void shut_down(const StopOptions& stop = {});
// Every layer's state as at program start, memory released.
void reset_app_layer();

// The program's directory found from its path and made current (the
// start directory must be read first).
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
