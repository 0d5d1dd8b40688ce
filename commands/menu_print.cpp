// The Print menu: this screen or all screens.
#include "commands/cell_context.h"
#include "commands/menus.h"
#include "text/resource_keys.h"

void print_menu_cell(CellContext& c) {
  menu_row_text(c, keys::print_menu);
  c.key = menu_key(c.key);
  const int16_t row = c.key != 0 ? menu_selected_row(c, keys::print_shortcuts) : -1;
  switch (row) {
    case 0:
      // This screen: print_heading, print_sheets of the root screen, the page end.
      break;
    case 1:
      // All screens: the same for nth_table (i) of every table.
      break;
    default:
      break;
  }
  menu_neighbour(c.key);
}
