// The Screen menu: one row per screen of screen_order.
#include "text/text_utils.h"
#include "commands/cell_context.h"
#include "commands/menus.h"
#include "sheets/screen_order.h"
#include "text/text_fields.h"
#include "screen/main_loop.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

// The line of the menu's texts and shortcuts that belongs to row r.
int16_t screen_line(int16_t r) {
  const int16_t t = table_index(nth_table(r), default_screen_order);
  return t < 0 ? 0 : t;
}

bool is_table(const Sheet* s) { return s && s->kind == SheetKind::table; }

}  // namespace

void screen_menu_cell(CellContext& c) {
  copy_limited(c.text, c.size, text_line_n(keys::screen_menu, screen_line(c.row)),
               static_cast<int16_t>(c.size - 1));
  if (c.key == 0) return;
  const uint16_t key = menu_key(c.key);
  c.key = key;

  int16_t chosen = -1;
  if (key == KEY_ENTER) {
    chosen = c.row;
  } else if (key == KEY_RIGHT) {
    // Right picks the row only when its first sheet is not a table; otherwise nothing is chosen
    // and the key is left to menu_neighbour.
    if (!is_table(screen_first_sheet(c.row))) chosen = c.row;
  } else if (key < 256) {
    const char* shortcuts = text_line(keys::screen_shortcuts);
    const int16_t length = static_cast<int16_t>(text_length_within(shortcuts, TEXT_RESULT_SIZE));
    for (int16_t i = 0; i < c.sheet->rows; ++i) {
      const int16_t t = screen_line(i);
      // The length test keeps the index inside the shortcut text when there are more screens than
      // letters. The loop does not stop at a match, so the last matching row wins.
      if (t < length && static_cast<uint8_t>(shortcuts[t]) == key) chosen = i;
    }
  }

  if (chosen >= 0 && chosen < c.sheet->rows) {
    Sheet* first = screen_first_sheet(chosen);
    sheet_move_cursor(c.sheet, c.sheet->cur_col, chosen);
    if (first && !is_table(first)) {
      sheet_post(first, PostMode::root, SheetState::closed);
      sheets_close_others();
    } else if (first) {
      const int16_t d = static_cast<int16_t>(table_index(root_sheet(), screen_order()) -
                                             table_index(table_after(first), screen_order()));
      sheet_set_state(first, SheetState::active);
      if (d >= 0 && d < first->rows) sheet_move_cursor(first, first->cur_col, d);
      sheet_post(first, PostMode::child, SheetState::shown);
    }
  }
  menu_neighbour(key);
}
