/*
 * Passes one call on to the reset of each module, which owns its state. channel_cells_reset and
 * channel_commands_reset, for example, assign a default-constructed state, which ends printout
 * mode and forgets the position a question was asked for.
 */
#include "commands/commands_layer.h"

#include "commands/cells.h"
#include "commands/channel_commands.h"
#include "commands/compare.h"
#include "commands/dispatcher.h"
#include "commands/dos_shell.h"
#include "commands/file_line.h"
#include "commands/menus.h"
#include "commands/panels.h"
#include "commands/radio_commands.h"
#include "commands/rescue.h"
#include "commands/screen_handler.h"
#include "commands/undo_commands.h"
#include "sheets/sheets_layer.h"

void reset_commands_layer() {
  reset_sheets_layer();
  screen_handler_reset();
  undo_commands_reset();
  dispatcher_reset();
  channel_cells_reset();
  channel_commands_reset();
  panels_reset();
  file_line_reset();
  help_menu_reset();
  radio_commands_reset();
  compare_reset();
  dos_shell_reset();
  rescue_reset();
}
