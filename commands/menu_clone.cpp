// The Clone menu: reading and writing the radio, and its identity.
#include "commands/cell_context.h"
#include "commands/menus.h"
#include "text/resource_keys.h"

void clone_menu_cell(CellContext& c) {
  menu_row_text(c, keys::clone_menu);
  c.key = menu_key(c.key);
  const int16_t row = c.key != 0 ? menu_selected_row(c, keys::clone_shortcuts) : -1;
  switch (row) {
    case 0:
      // Read: asks "Acread" first while modified, then read_radio_command.
      break;
    case 1:
      // Write: always asks "Acwrite", then write_radio_command.
      break;
    case 2:
      // Radio information: an identify transfer, its comment in the "info" box.
      break;
    default:
      break;
  }
  menu_neighbour(c.key);
}
