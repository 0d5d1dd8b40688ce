#include "commands/dispatcher.h"

#include <cstdio>
#include <cstring>

#include "commands/cell_context.h"
#include "commands/channel_commands.h"
#include "commands/file_line.h"
#include "screen/main_loop.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"
#include "image/document.h"

namespace {

// The file name line: 78 columns, every character possibly a doubled backquote.
static_assert(CELL_TEXT_SIZE >= 2 * 78 + 1);

// The channel last rendered, unpacked, so that rendering a row reads the
// image only when the row changes; kind none means stale (read it again).
struct DispatcherState {
  ChannelKind cached_kind = ChannelKind::none;
  int16_t cached_index = 0;
  ChannelView cached_view = {};
};

DispatcherState state;

constexpr int16_t MOVE_TO_LAST_COLUMN = 99;

bool is_menu(ColumnKind kind) {
  return kind_number(kind) >= kind_number(ColumnKind::file_menu) &&
         kind_number(kind) <= kind_number(ColumnKind::setup_menu);
}

bool is_pane(SheetId number) { return number == SheetId::left_pane || number == SheetId::right_pane; }

// The two panes act as one column of channels: a move off the edge of one
// lands in the other, and the screen handler sees the request instead of
// moving the cursor itself.
void cross_panes(Sheet* sheet, SheetId number, ColumnKind kind, int16_t row, uint16_t key) {
  Sheet* left = sheet_at(SheetId::left_pane);
  Sheet* right = sheet_at(SheetId::right_pane);
  if (!is_pane(number) || !left->window || !right->window) return;
  Sheet* target = nullptr;
  if (key == KEY_DOWN && number == SheetId::left_pane && row == sheet->rows - 1) {
    target = right;
    sheet_move_cursor(right, left->cur_col, 0);
    sheet_move_cursor(left, MOVE_TO_LAST_COLUMN, 0);
  } else if (key == KEY_UP && number == SheetId::right_pane && row == 0) {
    target = left;
    sheet_move_cursor(left, right->cur_col, static_cast<int16_t>(left->rows - 1));
    sheet_move_cursor(right, 0, static_cast<int16_t>(right->rows - 1));
  } else if (key == KEY_RIGHT && number == SheetId::left_pane && kind == ColumnKind::channel_tskip) {
    target = right;
    sheet_move_cursor(right, 0, sheet->cur_row);
  } else if (key == KEY_LEFT && number == SheetId::right_pane && kind == ColumnKind::channel_freq) {
    target = left;
    sheet_move_cursor(left, MOVE_TO_LAST_COLUMN, sheet->cur_row);
  }
  if (!target) return;
  if (target->screen_y == sheet->screen_y && target->rows == sheet->rows)
    sheet_move_cursor(target, target->cur_col, sheet->cur_row);
  sheet_post(target, PostMode::home, SheetState::shown);
}

// A kind without cells of its own shows its number.
void unknown_cell(CellContext& c) { std::snprintf(c.text, c.size, "?%d", kind_number(c.kind)); }
void file_name_line_cell(CellContext& c) { file_name_cell(c.sheet, c.row, c.key, c.text, c.size); }
void file_list_row_cell(CellContext& c) { file_list_cell(c.sheet, c.row, c.key, c.text, c.size); }

// Each kind's cell: what it shows and what the keys do on it. No cell (the
// mode table's empty rows): the cell stays empty and takes no key.
struct CellKindEntry {
  ColumnKind kind;
  void (*cell)(CellContext&);
};

constexpr CellKindEntry cell_kinds[COLUMN_KIND_COUNT] = {
    {ColumnKind::none, nullptr},
    {ColumnKind::channel_freq, frequency_cell},
    {ColumnKind::channel_name, name_cell},
    {ColumnKind::channel_tinh, flag_kind_cell},
    {ColumnKind::channel_tskip, flag_kind_cell},
    {ColumnKind::unused_5, unknown_cell},
    {ColumnKind::mode_comment, comment_cell},
    {ColumnKind::mode_gap_7, nullptr},
    {ColumnKind::setting_a0, onoff_kind_cell},
    {ColumnKind::setting_a1, onoff_kind_cell},
    {ColumnKind::setting_a2, onoff_kind_cell},
    {ColumnKind::mode_gap_11, nullptr},
    {ColumnKind::band1_lower, band_edge_cell},
    {ColumnKind::band1_upper, band_edge_cell},
    {ColumnKind::band2_lower, band_edge_cell},
    {ColumnKind::band2_upper, band_edge_cell},
    {ColumnKind::mode_gap_16, nullptr},
    {ColumnKind::setting_a4, onoff_kind_cell},
    {ColumnKind::setting_a3, onoff_kind_cell},
    {ColumnKind::setting_a5, onoff_kind_cell},
    {ColumnKind::mode_gap_20, nullptr},
    {ColumnKind::setting_a6, onoff_kind_cell},
    {ColumnKind::bar_file, menu_bar_cell},
    {ColumnKind::bar_screen, menu_bar_cell},
    {ColumnKind::bar_clone, menu_bar_cell},
    {ColumnKind::bar_print, menu_bar_cell},
    {ColumnKind::bar_help, menu_bar_cell},
    {ColumnKind::bar_setup, menu_bar_cell},
    {ColumnKind::file_menu, file_menu_cell},
    {ColumnKind::screen_menu, screen_menu_cell},
    {ColumnKind::clone_menu, clone_menu_cell},
    {ColumnKind::print_menu, print_menu_cell},
    {ColumnKind::help_menu, help_menu_cell},
    {ColumnKind::setup_menu, setup_menu_cell},
    {ColumnKind::unused_34, unknown_cell},
    {ColumnKind::unused_35, unknown_cell},
    {ColumnKind::yes_button, question_button_cell},
    {ColumnKind::no_button, question_button_cell},
    {ColumnKind::file_name_line, file_name_line_cell},
    {ColumnKind::file_list_row, file_list_row_cell},
    {ColumnKind::choice_row, choice_row_cell},
};

constexpr bool rows_in_kind_order() {
  for (int i = 0; i < COLUMN_KIND_COUNT; ++i)
    if (kind_number(cell_kinds[i].kind) != i) return false;
  return true;
}
static_assert(rows_in_kind_order(), "row i of cell_kinds is kind i");

void dispatch(CellContext& c) {
  const int16_t index = kind_number(c.kind);
  if (index < 0 || index >= COLUMN_KIND_COUNT) {
    unknown_cell(c);
    return;
  }
  if (const auto cell = cell_kinds[index].cell) cell(c);
}

// Help on the cell: menus and choice lists ask the cell they were opened from.
void help(CellContext& c) {
  if (c.key != KEY_F1 || sheet_request().mode != PostMode::none) return;
  if (is_menu(c.kind) || c.kind == ColumnKind::choice_row) {
    Sheet* parent = c.sheet ? c.sheet->parent : nullptr;
    if (parent && parent->columns) {
      const int16_t code = column_code(parent, parent->cur_col);
      if (code > 0) cell_text(parent, static_cast<ColumnKind>(code), parent->cur_row, KEY_F1);
    }
    c.key = 0;
    return;
  }
  char key[8];
  std::snprintf(key, sizeof key, "%03d", kind_number(c.kind));
  show_text_box(key);
  sheet_request_help();
}

}  // namespace

uint16_t alt_to_char(uint16_t key) {
  if (char_of(key) != 0) return key;
  const uint8_t scan = scan_of(key);
  for (int i = 0; i < 26; ++i)
    if (LETTER_SCANS[i] == scan) return static_cast<uint16_t>('A' + i);
  if (scan >= SCAN_ALT_1 && scan < SCAN_ALT_0) return static_cast<uint16_t>('1' + (scan - SCAN_ALT_1));
  if (scan == SCAN_ALT_0) return '0';
  return key;
}

CellText cell_text(Sheet* sheet, ColumnKind kind, int16_t row, uint16_t key) {
  // A key's command may change the image, before and after rows render.
  if (key != 0) dispatcher_forget_channel();
  if (kind == ColumnKind::mode_comment) kind = mode_row_kind(row);
  const SheetId number = sheet_number(sheet);
  const ChannelPane pane = channel_pane_of(number);

  cross_panes(sheet, number, kind, row, key);
  if (number == SheetId::right_pane && row == sheet->rows - 1) {
    kind = ColumnKind::none;  // the tenth row of the right pane holds no channel
    key = 0;
  }
  if (pane != ChannelPane::none && (key == KEY_INS || key == KEY_DEL)) {
    if (number == SheetId::left_pane && row == 0)
      show_message(text_line(keys::msg_channel_1));
    else if (key == KEY_INS)
      insert_command(pane, row);
    else
      delete_command(pane, row);
  }

  // Each call has a context of its own: a call made while another runs (a
  // command that renders rows) leaves the outer one's text and view alone.
  CellText text{};
  const ColumnGeometry column = column_geometry(kind);
  CellContext c{};
  c.sheet = sheet;
  c.sheet_no = number;
  c.kind = kind;
  c.row = row;
  c.key = key;
  c.text = text.text;
  c.size = sizeof text.text;
  c.bit = column.flags;
  c.address = column.value;
  c.ch_kind = ChannelKind::none;

  channel_of_row(pane, row, c.ch_kind, c.ch_index);
  if (c.ch_kind != ChannelKind::none) {
    if (key == 0 && c.ch_kind == state.cached_kind && c.ch_index == state.cached_index) {
      c.view = state.cached_view;
    } else {
      channel_get(*document().main, c.ch_index, c.view);
      state.cached_kind = key == 0 ? c.ch_kind : ChannelKind::none;
      state.cached_index = c.ch_index;
      if (key == 0) state.cached_view = c.view;
    }
    if (c.kind != ColumnKind::none && c.view.blank != 0) blank_channel_rule(c);
  }
  if (kind_number(c.kind) >= kind_number(ColumnKind::choice_row)) c.kind = ColumnKind::choice_row;
  dispatch(c);

  if (c.changed) channel_put(*document().main, c.ch_kind, c.ch_index, c.view);
  help(c);
  if (key != 0) dispatcher_forget_channel();
  return text;
}

void dispatcher_forget_channel() { state.cached_kind = ChannelKind::none; }
void dispatcher_reset() { state = DispatcherState{}; }
