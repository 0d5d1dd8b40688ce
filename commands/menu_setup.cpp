// The Setup menu: colour scheme and serial port.
#include "commands/cell_context.h"
#include "commands/menus.h"
#include "text/resource_keys.h"

void setup_menu_cell(CellContext& c) {
  menu_row_text(c, keys::setup_menu);
  c.key = menu_key(c.key);
  const int16_t row = c.key != 0 ? menu_selected_row(c, keys::setup_shortcuts) : -1;
  switch (row) {
    case 0:
      // Colours: the "m_selcol" choice list, then colour_apply.
      break;
    case 1:
      // Serial port: the "m_232" choice list, then port_apply.
      break;
    default:
      break;
  }
  menu_neighbour(c.key);
}
