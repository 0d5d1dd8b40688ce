// The menu bar, the common part of the pull-down menus, the question box
// buttons and the rows of the pop-up choice list.
#include "commands/menus.h"

#include "text/text_utils.h"
#include "commands/cell_context.h"
#include "commands/dispatcher.h"
#include "commands/setup.h"
#include "text/text_fields.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {


int16_t shortcut_position(const char* shortcuts, uint16_t key) {
  if (key == 0 || key >= 256) return -1;
  return char_pos(text_line(shortcuts), static_cast<char>(key));
}

// Runs a box's action; unless it asked for another sheet the box closes.
// A sheet that asked for nothing else goes back to its parent.
void close_unless_requested() {
  if (sheet_request().mode == PostMode::none) sheet_post(nullptr, PostMode::back, SheetState::closed);
}

// The menu bar's entries stand in the order of the menus, File first: the
// entry's column, and the menu it opens.
int16_t bar_column_of(ColumnKind entry) {
  return static_cast<int16_t>(kind_number(entry) - kind_number(ColumnKind::bar_file));
}

Sheet* menu_of_bar_column(int16_t column) {
  return sheet_at(static_cast<SheetId>(sheet_index(SheetId::file_menu) + column));
}

void run_and_close(Action action) {
  if (action) action();
  close_unless_requested();
}

}  // namespace

uint16_t menu_key(uint16_t key) {
  key = alt_to_char(key);
  if (key < 256) key = static_cast<uint8_t>(upcase_char(static_cast<char>(key)));
  return key;
}

void menu_row_text(CellContext& c, const char* section) {
  text_field(text_line(section), c.row, c.text, c.size, FIELD_SEPARATOR);
}

int16_t menu_selected_row(CellContext& c, const char* shortcuts) {
  if (c.key == KEY_ENTER) return c.row;
  const int16_t row = shortcut_position(shortcuts, c.key);
  if (row < 0 || row >= c.sheet->rows) return -1;
  sheet_move_cursor(c.sheet, c.sheet->cur_col, row);
  screen_refresh();
  return row;
}

void menu_neighbour(uint16_t key) {
  if (key != KEY_RIGHT && key != KEY_LEFT) return;
  Sheet* bar = sheet_at(SheetId::menu_bar);
  if (!bar->window) return;
  repaint_screen();
  sheet_move_cursor(bar, static_cast<int16_t>(bar->cur_col + (key == KEY_RIGHT ? 1 : -1)),
                    bar->cur_row);
  sheet_post(menu_of_bar_column(bar->cur_col), PostMode::replace, SheetState::closed);
}

void quit_program() { request_quit(); }

void menu_bar_cell(CellContext& c) {
  text_field(text_line(keys::menu_bar), bar_column_of(c.kind),
             c.text, c.size, FIELD_SEPARATOR);
  if (c.key == 0) return;
  const uint16_t key = menu_key(c.key);
  int16_t column = -1;
  if (key == KEY_ENTER || key == KEY_DOWN) {
    column = bar_column_of(c.kind);
  } else {
    // Only the six menus can be opened, whatever the shortcut line holds.
    const int16_t position = shortcut_position(keys::menu_bar_shortcuts, key);
    if (position >= 0 && position < MENU_COUNT) column = position;
  }
  if (column < 0) return;
  sheet_move_cursor(c.sheet, column, c.sheet->cur_row);
  sheet_post(menu_of_bar_column(column), PostMode::child, SheetState::active);
}

void question_button_cell(CellContext& c) {
  const bool yes = c.kind == ColumnKind::yes_button;
  copy_limited(c.text, c.size, yes ? " `eY`Zes" : " `eN`Zo", 16);
  const uint16_t key = c.key < 256 ? static_cast<uint8_t>(upcase_char(static_cast<char>(c.key)))
                                   : c.key;
  int answer = -1;  // 1 yes, 0 no
  if (key == 'Y') answer = 1;
  if (key == 'N') answer = 0;
  if (key == KEY_ENTER) answer = yes ? 1 : 0;
  if (answer < 0) return;
  sheet_set_state(sheet_at(SheetId::question), SheetState::shown);
  screen_refresh();
  run_and_close(question_action(answer));
}

void choice_row_cell(CellContext& c) {
  // A copy: the action may show another list.
  const ChoiceRequest request = choice_request();
  // Other lists keep the texts they were filled with (the cell text stays
  // empty).
  if (request.apply == colour_apply) {
    text_field(text_line(keys::scheme_names), c.row, c.text, c.size, FIELD_SEPARATOR);
  } else if (request.apply == port_apply) {
    // A port's digit chooses it at once.
    const uint16_t key = alt_to_char(c.key);
    if ((key == '1' || key == '2') && c.sheet) {
      c.row = static_cast<int16_t>(key - '1');
      sheet_move_cursor(c.sheet, c.sheet->cur_col, c.row);
      c.key = KEY_ENTER;
    }
  }
  if (c.key != KEY_ENTER) return;
  if (request.apply) request.apply(request, c.row);
  close_unless_requested();
}
