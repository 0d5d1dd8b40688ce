#include "commands/dos_shell.h"

#include "text/directories.h"
#include "platform/platform.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

struct DosShellState {
  int16_t last_error = 0;
};

DosShellState state;

}  // namespace

int16_t last_shell_error() { return state.last_error; }
void dos_shell_reset() { state = DosShellState{}; }

void dos_shell() {
  clear_display();
  state.last_error = 0;
  enter_dir(data_dir());
  put_text("Type 'EXIT' to return to the program.\n");
  set_cursor_shape(platform::CursorShape::underline);

  platform::Process& process = platform::process();
  const char* comspec = process.environment("COMSPEC");
  const char* program = comspec ? comspec : "COMMAND.COM";
  const char* const argv[] = {program, nullptr};
  // The user may change disks in the shell.
  close_text_resources();
  int dos_error = 0;
  process.run(program, argv, true, dos_error);
  if (dos_error != 0) state.last_error = static_cast<int16_t>(dos_error);

  open_text_resources();
  // Reopening the resources entered the program's directory.
  enter_dir(data_dir());
  // The shell may have changed the display mode; the planes keep their size.
  screen_read_size();
  clear_display();
  if (state.last_error == platform::DOS_NOT_ENOUGH_MEMORY)
    show_message(text_line(keys::no_memory_to_start));
  else if (state.last_error != 0)
    show_message(text_line(keys::shell_failed));
  repaint_screen();
  set_cursor_shape(platform::CursorShape::hidden);
}
