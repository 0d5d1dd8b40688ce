// The handler that runs the editor once start-up is done: it owns the
// keyboard, hands keys to the current cell, moves the cursor, switches
// screens, opens and closes the menu bar, and carries out sheet requests.
#pragma once
#include <cstdint>

// Its passes: the screen shown, the file named on the command line, the
// automatic radio read, then the key loop for good.
enum class ScreenPhase : int16_t { start_screen, command_line_file, automatic_read, key_loop };

// One pass; run by the main loop.
void screen_handler();
ScreenPhase screen_phase();
// Back to the first phase, with what the command line asked for: the
// automatic radio read (option C), and why the file it named cannot be
// loaded (a message key, or nullptr). Start-up runs once per main loop.
void screen_handler_start(bool auto_read, const char* problem_key);
// Back to its first state, nothing asked for.
void screen_handler_reset();
// The automatic radio read is still to come.
bool screen_auto_read_pending();
// After a command that replaced or rewrote the image: the menus and lists
// close, the tables show again and the channel list screen is current.
void back_to_channel_list();
