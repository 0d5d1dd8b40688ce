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
// image only when the row changes; kind -1 means stale (read it again).
struct DispatcherState {
  int16_t cached_kind = -1;
  int16_t cached_index = 0;
  ChannelView cached_view = {};
};

DispatcherState state;

constexpr int16_t KIND_CHANNEL_FREQ = 1;
constexpr int16_t KIND_CHANNEL_LAST = 4;
constexpr int16_t KIND_MENU_FIRST = 28;
constexpr int16_t KIND_MENU_LAST = 33;
constexpr int16_t MOVE_TO_LAST_COLUMN = 99;

bool is_pane(SheetId number) { return number == SheetId::left_pane || number == SheetId::right_pane; }

// The two panes act as one column of channels: a move off the edge of one
// lands in the other, and the screen handler sees the request instead of
// moving the cursor itself.
void cross_panes(Sheet* sheet, SheetId number, int16_t kind, int16_t row, uint16_t key) {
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
  } else if (key == KEY_RIGHT && number == SheetId::left_pane && kind == KIND_CHANNEL_LAST) {
    target = right;
    sheet_move_cursor(right, 0, sheet->cur_row);
  } else if (key == KEY_LEFT && number == SheetId::right_pane && kind == KIND_CHANNEL_FREQ) {
    target = left;
    sheet_move_cursor(left, MOVE_TO_LAST_COLUMN, sheet->cur_row);
  }
  if (!target) return;
  if (target->screen_y == sheet->screen_y && target->rows == sheet->rows)
    sheet_move_cursor(target, target->cur_col, sheet->cur_row);
  sheet_post(target, PostMode::home, SheetState::shown);
}

void dispatch(CellContext& c) {
  const int16_t kind = c.kind;
  if (kind == 0) return;
  switch (kind) {
    case 1: frequency_cell(c); return;
    case 2: name_cell(c); return;
    case 3:
    case 4: flag_kind_cell(c); return;
    case 6: comment_cell(c); return;
    case 7:
    case 11:
    case 16:
    case 20: return;  // empty rows of the mode table
    case 8:
    case 9:
    case 10:
    case 17:
    case 18:
    case 19:
    case 21: onoff_kind_cell(c); return;
    case 12:
    case 13:
    case 14:
    case 15: band_edge_cell(c); return;
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27: menu_bar_cell(c); return;
    case 28: file_menu_cell(c); return;
    case 29: screen_menu_cell(c); return;
    case 30: clone_menu_cell(c); return;
    case 31: print_menu_cell(c); return;
    case 32: help_menu_cell(c); return;
    case 33: setup_menu_cell(c); return;
    case 36:
    case 37: question_button_cell(c); return;
    case 38: file_name_cell(c.sheet, c.row, c.key, c.text, c.size); return;
    case 39: file_list_cell(c.sheet, c.row, c.key, c.text, c.size); return;
    case 40: choice_row_cell(c); return;
    default:
      std::snprintf(c.text, c.size, "?%d", kind);
      return;
  }
}

// Help on the cell: menus and choice lists ask the cell they were opened from.
void help(CellContext& c) {
  if (c.key != KEY_F1 || sheet_request().mode != PostMode::none) return;
  if ((c.kind >= KIND_MENU_FIRST && c.kind <= KIND_MENU_LAST) || c.kind == COLUMN_KIND_POPUP) {
    Sheet* parent = c.sheet ? c.sheet->parent : nullptr;
    if (parent && parent->columns) {
      const int16_t code = column_code(parent, parent->cur_col);
      if (code > 0) cell_text(parent, code, parent->cur_row, KEY_F1);
    }
    c.key = 0;
    return;
  }
  char key[8];
  std::snprintf(key, sizeof key, "%03d", c.kind);
  show_text_box(key);
  sheet_request_help();
}

}  // namespace

uint16_t alt_to_char(uint16_t key) {
  // Scan codes of the letter keys in keyboard order, A to Z.
  static constexpr uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
                                              0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31,
                                              0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16,
                                              0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if ((key & 0xFF) != 0) return key;
  const uint8_t scan = static_cast<uint8_t>(key >> 8);
  for (int i = 0; i < 26; ++i)
    if (letter_scan[i] == scan) return static_cast<uint16_t>('A' + i);
  if (scan >= 0x78 && scan <= 0x80) return static_cast<uint16_t>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  return key;
}

CellText cell_text(Sheet* sheet, int16_t kind, int16_t row, uint16_t key) {
  // A key's command may change the image, before and after rows render.
  if (key != 0) dispatcher_forget_channel();
  if (kind == 6) kind = static_cast<int16_t>(6 + row);
  const SheetId number = sheet_number(sheet);
  const ChannelPane pane = channel_pane_of(number);

  cross_panes(sheet, number, kind, row, key);
  if (number == SheetId::right_pane && row == sheet->rows - 1) {
    kind = 0;  // the tenth row of the right pane holds no channel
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
  const ColumnKind& column = column_kind(kind);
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
  c.ch_kind = CHANNEL_KIND_NONE;

  channel_of_row(pane, row, c.ch_kind, c.ch_index);
  if (c.ch_kind != CHANNEL_KIND_NONE) {
    if (key == 0 && c.ch_kind == state.cached_kind && c.ch_index == state.cached_index) {
      c.view = state.cached_view;
    } else {
      channel_get(*document().main, c.ch_index, c.view);
      state.cached_kind = key == 0 ? c.ch_kind : static_cast<int16_t>(-1);
      state.cached_index = c.ch_index;
      if (key == 0) state.cached_view = c.view;
    }
    if (c.kind != 0 && c.view.blank != 0) blank_channel_rule(c);
  }
  if (c.kind >= COLUMN_KIND_POPUP) c.kind = COLUMN_KIND_POPUP;
  dispatch(c);

  if (c.changed) channel_put(*document().main, c.ch_kind, c.ch_index, c.view);
  help(c);
  if (key != 0) dispatcher_forget_channel();
  return text;
}

void dispatcher_forget_channel() { state.cached_kind = -1; }
void dispatcher_reset() { state = DispatcherState{}; }
