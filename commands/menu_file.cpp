// The File menu: load, save, delete, CSV export and import, compare, command shell
// and exit.
#include "text/directories.h"
#include "commands/cell_context.h"
#include "commands/dos_shell.h"
#include "commands/file_line.h"
#include "commands/menus.h"
#include "commands/rescue.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "screen/main_loop.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"

namespace {

// Exit answered no: back to the screen, the menus closed.
void stay() {
  sheets_set_kind_state(SheetKind::list, SheetState::closed);
  sheets_set_kind_state(SheetKind::table, SheetState::shown);
  sheet_post(root_sheet(), PostMode::root, SheetState::closed);
}

}  // namespace

void file_menu_cell(CellContext& c) {
  menu_row_text(c, keys::file_menu);
  if (c.key == KEY_SPACE) c.key = 0;
  c.key = menu_key(c.key);
  const int16_t row = c.key != 0 ? menu_selected_row(c, keys::file_shortcuts) : -1;
  switch (row) {
    case 0:
      offer_rescue_folder();
      open_file_selector(FileCommand::load);
      break;
    case 1: open_file_selector(FileCommand::save); break;
    case 2: open_file_selector(FileCommand::erase); break;
    case 3: open_file_selector(FileCommand::export_csv); break;
    case 4: open_file_selector(FileCommand::import_csv); break;
    case 5: open_file_selector(FileCommand::compare); break;
    case 6:
      dos_shell();
      break;
    case 7:
      if (document().modified)
        ask_question(keys::ask_exit, quit_program, stay);
      else
        quit_program();
      break;
    default:
      break;
  }
  if (row >= 0) {
    // The file selector starts in the data directory.
    enter_dir(data_dir());
    data_dir_reread();
  }
  menu_neighbour(c.key);
}
