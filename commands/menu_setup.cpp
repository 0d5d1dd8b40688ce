// The Setup menu: colour scheme, serial port, designator display and the
// read-back check after a radio write.
#include "files/options.h"
#include "files/settings.h"
#include "commands/cell_context.h"
#include "commands/menus.h"
#include "commands/setup.h"
#include "sheets/prompts.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

// Each row opens a choice list with the current setting preselected and returns at once; the
// setting changes later, when choice_row_cell calls the apply function on Enter. That function
// also recognises the first two lists by their apply pointers, so exchanging colour_apply or
// port_apply here needs the same change there.
void setup_menu_cell(CellContext& c) {
  menu_row_text(c, keys::setup_menu);
  c.key = menu_key(c.key);
  const int16_t row = c.key != 0 ? menu_selected_row(c, keys::setup_shortcuts) : -1;
  switch (row) {
    case 0:
      popup_choice(text_line(keys::scheme_names), static_cast<int16_t>(settings().colour_scheme), -1,
                   -1, {.apply = colour_apply});
      break;
    case 1:
      popup_choice(text_line(keys::port_names), static_cast<int16_t>(settings().port_choice), -1, -1,
                   {.apply = port_apply});
      break;
    case 2:
      // The off/on texts start with off, so false is entry 0 and true entry 1.
      popup_choice(text_line_n(keys::choices_off_on, 1), options().show_designators ? 1 : 0, -1,
                   -1, {.apply = designators_apply});
      break;
    case 3:
      popup_choice(text_line_n(keys::choices_off_on, 1), options().readback_check ? 1 : 0, -1, -1,
                   {.apply = readback_apply});
      break;
    default:
      break;
  }
  menu_neighbour(c.key);
}
