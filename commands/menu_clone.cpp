// The Clone menu: reading and writing the radio, and its identity.
#include "commands/cell_context.h"
#include "commands/menus.h"
#include "commands/radio_commands.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "sheets/prompts.h"
#include "text/resource_keys.h"

namespace {

// The no action of the questions below: declining changes nothing.
void nothing() {}

}  // namespace

void clone_menu_cell(CellContext& c) {
  menu_row_text(c, keys::clone_menu);
  c.key = menu_key(c.key);
  // Key 0 only draws the row text, so no row is selected and no command runs.
  const int16_t row = c.key != 0 ? menu_selected_row(c, keys::clone_shortcuts) : -1;
  switch (row) {
    case 0:
      // A read replaces the image, so it asks only when there are unsaved changes; the write in
      // the next case asks every time.
      if (document().modified)
        ask_question(keys::ask_read, read_radio_command, nothing);
      else
        read_radio_command();
      break;
    case 1:
      ask_question(keys::ask_write, write_radio_command, nothing);
      break;
    case 2:
      radio_info_command();
      break;
    default:
      break;
  }
  menu_neighbour(c.key);
}
