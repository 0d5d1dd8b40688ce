/*
 * Lays out, fills and highlights the windows of a sheet. Its columns are a zero-terminated row of
 * codes, a positive one naming a column kind and a negative one a gap of that width; cell
 * positions, rules and headings are all derived from these widths. The build functions hang
 * heading, rules, footer and gutter on the main window's attachment chain, which must already be
 * open. Moving the cursor scrolls these companions with the main window and shifts the highlight
 * bar, whose old colours are kept in the window itself.
 */
#include "sheets/sheet_contents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "text/text_fields.h"
#include "screen/formatted_text.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

// By kind. Widths in screen columns (a menu's leaves a blank after its
// longest entry). The mode table's kinds carry the radio memory address of
// their row; the bit number of every on/off setting is 0.
const ColumnGeometry column_geometries[COLUMN_KIND_COUNT] = {
    {0, 0, 0},      // none
    {9, 0, 0},      // channel_freq
    {5, 0, 0},      // channel_name
    {7, 0, 0},      // channel_tinh
    {7, 0, 0},      // channel_tskip
    {8, 0, 0},      // unused_5
    {16, 0, 0xE0},  // mode_comment
    {16, 0, 0},     // mode_gap_7
    {16, 0, 0xA0},  // setting_a0
    {16, 0, 0xA1},  // setting_a1
    {16, 0, 0xA2},  // setting_a2
    {16, 0, 0},     // mode_gap_11
    {16, 0, 0xC4},  // band1_lower
    {16, 0, 0xC7},  // band1_upper
    {16, 0, 0xCA},  // band2_lower
    {16, 0, 0xCD},  // band2_upper
    {16, 0, 0},     // mode_gap_16
    {16, 0, 0xA4},  // setting_a4
    {16, 0, 0xA3},  // setting_a3
    {16, 0, 0xA5},  // setting_a5
    {16, 0, 0},     // mode_gap_20
    {16, 0, 0xA6},  // setting_a6
    {7, 0, 0},      // bar_file
    {9, 0, 0},      // bar_screen
    {8, 0, 0},      // bar_clone
    {8, 0, 0},      // bar_print
    {8, 0, 0},      // bar_help
    {8, 0, 0},      // bar_setup
    {12, 0, 0},     // file_menu
    {16, 0, 0},     // screen_menu
    {15, 0, 0},     // clone_menu
    {13, 0, 0},     // print_menu
    {10, 0, 0},     // help_menu
    {26, 0, 0},     // setup_menu
    {13, 0, 0},     // unused_34
    {9, 0, 0},      // unused_35
    {5, 0, 0},      // yes_button
    {4, 0, 0},      // no_button
    {78, 0, 0},     // file_name_line
    {28, 0, 0},     // file_list_row
    {5, 0, 0},      // choice_row
};

namespace {

// Box-drawing characters of code page 437. A junction takes the last column of a cell, the same
// column in which the rows draw their vertical line.
constexpr uint8_t RULE_VERTICAL = 0xB3;    // │
constexpr uint8_t RULE_SINGLE = 0xC4;      // ─
constexpr uint8_t RULE_DOUBLE = 0xCD;      // ═
constexpr uint8_t JUNCTION_DOWN = 0xC2;    // ┬
constexpr uint8_t JUNCTION_UP_SINGLE = 0xC1;   // ┴
constexpr uint8_t JUNCTION_CROSS = 0xC5;   // ┼
constexpr uint8_t JUNCTION_DOUBLE = 0xD1;  // ╤
constexpr uint8_t JUNCTION_UP = 0xCF;      // ╧

// Prints `count` copies of a character at the window's text cursor.
void print_run(Window* w, uint8_t ch, int count) {
  // Room for 32 characters and the terminator: a run of 70 goes out as 32, 32 and 6. A count of
  // zero or less prints nothing, which covers the w - 1 of a column without width.
  char chunk[33];
  while (count > 0) {
    const int n = std::min(count, 32);
    std::memset(chunk, ch, static_cast<size_t>(n));
    chunk[n] = '\0';
    window_print(w, chunk);
    count -= n;
  }
}

void draw_line(Window* w, int16_t line) { window_draw(w, line, 0, 0, plane_cols(), plane_rows()); }

// Moves the bar's background into the foreground bits and adds the intensity bit: 0x70 gives 0x0F,
// which inverts all four foreground bits, and 0x10 gives 0x09. Zero stays zero.
uint8_t highlight_mask(uint8_t h) { return static_cast<uint8_t>((h >> 4) | (h ? 8 : 0)); }

// Appends a window at the end of an attachment chain.
void attach_at_end(Window* main, Window* w) {
  // New windows go to the end, so the order of the calls is the order of the chain;
  // sheet_move_cursor and join_heading_rules find the rules by their place in it.
  Window* end = main;
  while (end->attached) end = end->attached;
  window_attach(end, w);
}

Window* open_window(int16_t col, int16_t row, int16_t width, int16_t height, int16_t origin_col,
                    int16_t origin_row, int16_t buf_cols, int16_t buf_rows, Frame frame,
                    const Palette* palette) {
  // An empty size gives no window instead of an empty one. A table without heading lines therefore
  // gets neither heading nor corner, and callers have to test the result.
  if (width <= 0 || height <= 0 || buf_cols <= 0 || buf_rows <= 0) return nullptr;
  WindowDef def;
  window_define(def, col, row, width, height, origin_col, origin_row, buf_cols, buf_rows, frame);
  return window_open(def, palette);
}

Window* need_window(const Sheet* sheet) {
  // Callers use the result unchecked, and the return below reads the sheet, so
  // sheet_without_window must not come back here.
  if (!sheet || !sheet->window) sheet_without_window();
  return sheet->window;
}

}  // namespace

CellText render_cell(Sheet* sheet, ColumnKind kind, int16_t row, uint16_t key) {
  const CellRenderer renderer = sheets_cell_renderer();
  // With no renderer registered, a cell comes out as a default CellText, whatever its kind.
  if (renderer) return renderer(sheet, kind, row, key);
  return CellText{};
}

ColumnGeometry column_geometry(ColumnKind kind) {
  const int16_t last = kind_number(ColumnKind::choice_row);
  // Numbers below the table count as none, those above it as choice_row. The entry is a copy, so
  // the pop-up's width set below does not alter the table.
  ColumnGeometry entry = column_geometries[std::clamp<int16_t>(kind_number(kind), 0, last)];
  if (kind_number(kind) >= last && sheets_popup_width() > 0) entry.width = sheets_popup_width();
  return entry;
}

int16_t column_count(const Sheet* sheet) {
  int16_t n = 0;
  // The zero code ends the columns; a sheet that uses all SHEET_MAX_COLUMNS places needs none.
  if (sheet && sheet->columns)
    while (n < SHEET_MAX_COLUMNS && sheet->columns[n] != 0) ++n;
  return n;
}

int16_t column_code(const Sheet* sheet, int16_t col) {
  if (col < 0 || col >= column_count(sheet)) return 0;
  return sheet->columns[col];
}

ColumnKind column_kind_at(const Sheet* sheet, int16_t col) {
  // A gap's negative code is cast as it is and matches no kind in the table; a column outside the
  // sheet gives kind 0.
  return static_cast<ColumnKind>(column_code(sheet, col));
}

int16_t column_width(const Sheet* sheet, int16_t col) {
  const int16_t code = column_code(sheet, col);
  if (code > 0) return column_geometry(static_cast<ColumnKind>(code)).width;
  // A gap carries its width as a negative code: -3 is three columns wide. Code 0, for a column
  // outside the sheet, gives width 0.
  return static_cast<int16_t>(-code);
}

int16_t column_x(const Sheet* sheet, int16_t col) {
  // A column past the end gives the full width, which sheet_width uses; a negative one gives 0.
  // With widths 9, 5 and 7 the third column starts at 14.
  const int16_t n = std::min(col, column_count(sheet));
  int16_t x = 0;
  for (int16_t i = 0; i < n; ++i) x = static_cast<int16_t>(x + column_width(sheet, i));
  return x;
}

int16_t sheet_width(const Sheet* sheet) { return column_x(sheet, column_count(sheet)); }

int16_t cell_screen_x(const Sheet* sheet) {
  const Window* w = need_window(sheet);
  // From buffer to screen: a cell at buffer column 30, in a window at screen column 4 scrolled by
  // 10, appears at 24. The result lies outside the window when the cell is not scrolled into view.
  return static_cast<int16_t>(column_x(sheet, sheet->cur_col) + w->col - w->origin_col);
}

int16_t cell_screen_y(const Sheet* sheet) {
  const Window* w = need_window(sheet);
  return static_cast<int16_t>(sheet->cur_row + w->row - w->origin_row);
}

uint8_t highlight_attr(const Window* window) {
  // The shift keeps bit 7 as well, so 0x70 to 0x7F select 'G' while 0xF0 does not.
  const char code = (window->attr >> 4) == 7 ? 'G' : 'N';
  return static_cast<uint8_t>(colour_code(code));
}

namespace {

// The bar's colour of one cell: cells in the window's colours take the bar
// background with the foreground XORed with the mask; cells already in the
// bar's background stay; other colours get bit 7.
uint8_t barred(uint8_t a, uint8_t window_attr, uint8_t bar, uint8_t mask) {
  // The XOR stays below 0x10 exactly when both backgrounds are equal. For window 0x07, bar 0x70
  // and mask 0x0F, a cell 0x07 becomes 0x78 and a cell 0x0A becomes 0x75, while 0x1E has neither
  // background and becomes 0x9E.
  if ((a ^ window_attr) < 0x10) return static_cast<uint8_t>(bar + ((a ^ mask) & 0x0F));
  if ((a ^ bar) < 0x10) return a;
  return static_cast<uint8_t>(a | 0x80);
}

bool bar_covers(const CursorBar& b, int col, int row) {
  return b.width > 0 && row == b.row && col >= b.col && col < b.col + b.width;
}

}  // namespace

// A window has one bar: laying a new one first takes the old one away. The
// cells it covers are remembered as they were, so that nothing else is
// ever changed when it goes.
void highlight_cells(Window* window, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (!window || !window->attrs) return;
  CursorBar& b = window->bar;
  // The full width is passed, so this empties the record before the new bar overwrites it. It
  // comes before the range checks: a request outside the buffer still removes the old bar.
  if (b.width > 0) unhighlight_cells(window, b.col, b.row, b.width, 1);
  const int x0 = std::max<int>(x, 0);
  // The part left of the buffer is cut off, not shifted: x = -2 with w = 5 covers columns 0 to 2.
  // The last limit keeps the bar within PLANE_MAX_COLS remembered cells.
  const int x1 = std::min<int>({x + w, window->buf_cols, x0 + PLANE_MAX_COLS});
  // The height is only tested for being positive; a bar covers one row whatever h is.
  if (h <= 0 || y < 0 || y >= window->buf_rows || x1 <= x0) return;
  const uint8_t bar = highlight_attr(window);
  const uint8_t mask = highlight_mask(bar);
  b.col = static_cast<int16_t>(x0);
  b.row = y;
  b.width = static_cast<int16_t>(x1 - x0);
  for (int col = x0; col < x1; ++col) {
    uint8_t& a = window->attrs[y * window->buf_cols + col];
    // Both colours are kept: `before` to restore the cell, `laid` to tell later whether something
    // else has written to it.
    b.before[col - x0] = a;
    a = barred(a, window->attr, bar, mask);
    b.laid[col - x0] = a;
  }
}

// Gives back the cells of the bar inside the rectangle, each only if the bar
// still lies on it (a cell written since keeps what was written).
void unhighlight_cells(Window* window, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (!window || !window->attrs) return;
  CursorBar& b = window->bar;
  // Stays true only if the rectangle takes in every cell of the bar. After a partial removal the
  // bar remains on record, so the rest can still be given back.
  bool all = true;
  for (int i = 0; i < b.width; ++i) {
    const int col = b.col + i;
    if (col < x || col >= x + w || b.row < y || b.row >= y + h) {
      all = false;
      continue;
    }
    if (!bar_covers(b, col, b.row) || col >= window->buf_cols || b.row >= window->buf_rows) continue;
    uint8_t& a = window->attrs[b.row * window->buf_cols + col];
    if (a == b.laid[i]) a = b.before[i];
    // With both records equal, a second removal of this cell changes nothing, even while the bar
    // is still on record.
    b.laid[i] = b.before[i];
  }
  if (all) b.width = 0;
}

// The target may lie outside the sheet. Directions are taken from it before it is wrapped or
// clamped, so a step right from the last column still counts as a move to the right.
void sheet_move_cursor(Sheet* sheet, int16_t c, int16_t r) {
  if (!sheet) return;
  const int16_t oc = sheet->cur_col, orow = sheet->cur_row;
  // One more row and 12 or 16 more columns are kept in view on the side the cursor moves to, so
  // that what comes next shows before it is reached.
  const int up = r < orow ? 1 : 0;
  const int down = r > orow ? 1 : 0;
  const int left_margin = c < oc ? 12 : 0;
  const int right_margin = c > oc ? 16 : 0;
  Window* w = need_window(sheet);
  Window* gutter = sheet->gutter_window;
  // Done while cur_col and cur_row still name the old cell. On an empty sheet the function ends
  // right after this, with the bar gone and the cursor unchanged.
  if (c != oc || r != orow) {
    unhighlight_cells(w, column_x(sheet, oc), orow, column_width(sheet, oc), 1);
    if (gutter) unhighlight_cells(gutter, 0, orow, static_cast<int16_t>(gutter->width - 1), 1);
  }
  const int n = column_count(sheet);
  const int rows = sheet->rows;
  if (n <= 0 || rows <= 0) return;
  int col, row;
  if (sheet->wrap) {
    // The remainder keeps the sign of c, hence the added n: c = -1 with five columns gives 4.
    col = ((c % n) + n) % n;
    row = ((r % rows) + rows) % rows;
  } else {
    col = std::clamp<int>(c, 0, n - 1);
    row = std::clamp<int>(r, 0, rows - 1);
  }
  if (sheet->columns[col] < 0) {
    // A gap: go on in the direction of the move; a non-wrapping sheet
    // turns back at its edge.
    int d = oc > c ? -1 : 1;
    // Without wrapping, the first loop walks on to a cell or an edge, and the second, with the
    // direction reversed, leaves an edge that is itself a gap. With columns cell, cell, gap, a
    // move from 1 to 2 stays at edge 2, then turns back to 1. The guard ends the search in a sheet
    // made of gaps alone.
    int g = std::min(col, n - 1);
    if (!sheet->wrap) {
      while (g > 0 && g < n - 1 && sheet->columns[g] <= 0) g += d;
      d = -d;
      g = std::clamp(g, 0, n - 1);
    }
    for (int guard = 0; sheet->columns[g] <= 0 && guard < n; ++guard) g = (g + n + d) % n;
    col = g;
  }
  sheet->cur_col = static_cast<int16_t>(col);
  sheet->cur_row = static_cast<int16_t>(row);

  // Scroll the cell into view.
  const int x = column_x(sheet, sheet->cur_col);
  const int y = sheet->cur_row;
  const int cw = column_width(sheet, sheet->cur_col);
  const int vw = w->width, vh = w->height, bw = w->buf_cols;
  int ox = w->origin_col, oy = w->origin_row;
  // With 10 rows visible from row 0, a move down to row 9 gives 9 + 1 - 10 + 1 = 1, so row 10
  // shows as well. The clamp then keeps the view from running past the last row.
  oy = std::min(oy, y - up);
  oy = std::max(oy, y + down - vh + 1);
  oy = std::clamp(oy, 0, std::max(0, rows - vh));
  // The cell itself wins over the extra row: in a window one row high, a move down would scroll to
  // y + 1 and hide the cell, and this takes it back to y.
  oy = std::min(oy, y);
  if (oy < y - vh + 1) oy = y - vh + 1;
  // Moving right to a cell at x = 70, 9 wide, in a view of 70 columns, the margin asks for origin
  // 17 and the cell's own end for 10, so 17 is used. The cell's end is applied after the left
  // margin and so wins over it.
  ox = std::min(ox, x - left_margin);
  ox = std::max(ox, x + right_margin - vw + 1);
  ox = std::max(ox, x + cw - vw + 1);
  ox = std::clamp(ox, 0, std::max(0, bw - vw));
  window_scroll_to(w, static_cast<int16_t>(ox), static_cast<int16_t>(oy));
  if (sheet->footer_window) window_scroll_to(sheet->footer_window, static_cast<int16_t>(ox), 0);
  if (Window* heading = sheet->heading_window) {
    window_scroll_to(heading, static_cast<int16_t>(ox), 0);
    // The next two windows are taken for the rules that build_heading chained behind the heading,
    // and they must scroll sideways with it. Behind the heading of build_table comes the gutter
    // instead, which follows rows, not columns.
    if (heading->frame->bottom == 0 && heading->attached) {
      window_scroll_to(heading->attached, static_cast<int16_t>(ox), 0);
      if (heading->attached->attached)
        window_scroll_to(heading->attached->attached, static_cast<int16_t>(ox), 0);
    }
  }
  if (gutter) window_scroll_to(gutter, 0, static_cast<int16_t>(oy));

  const bool active = sheet->state == SheetState::active;
  if (active)
    highlight_cells(w, static_cast<int16_t>(x), sheet->cur_row, static_cast<int16_t>(cw), 1);
  // Both lines are drawn, the new one for its bar and the old one to take its bar off the screen.
  // A window already marked dirty is not drawn piecemeal here.
  if (!w->dirty) {
    draw_line(w, sheet->cur_row);
    if (orow != sheet->cur_row) draw_line(w, orow);
  }
  if (gutter) {
    if (active)
      highlight_cells(gutter, 0, sheet->cur_row, static_cast<int16_t>(gutter->width - 1), 1);
    // The gutter's bar depends on the row alone, so a move within a row needs no drawing here.
    if (!gutter->dirty && orow != sheet->cur_row) {
      draw_line(gutter, sheet->cur_row);
      draw_line(gutter, orow);
    }
  }
}

void sheet_render_rows(Sheet* sheet, int16_t first, int16_t count) {
  Window* w = need_window(sheet);
  set_text_attr(w->attr);
  // Noted before the loop, because rendering may itself leave the window dirty; lines are drawn
  // below only if it was clean before and after.
  const bool was_clean = !w->dirty;
  const int16_t n = column_count(sheet);
  const int start = std::max<int>(first, 0);
  const int end = std::min<int>(first + count, sheet->rows);
  for (int i = start; i < end; ++i) {
    const int16_t row = static_cast<int16_t>(i);
    window_goto(w, 0, row);
    int x = 0;
    for (int16_t k = 0; k < n; ++k) {
      const int16_t code = sheet->columns[k];
      if (code > 0) {
        const ColumnKind kind = static_cast<ColumnKind>(code);
        const CellText rendered = render_cell(sheet, kind, row, 0);
        const char* text = rendered.text;
        const bool dirty = w->dirty;
        w->dirty = true;  // keeps window_print from drawing the line half done
        const int16_t width = column_geometry(kind).width;
        window_put_within(w, static_cast<int16_t>(x), row, text, width);
        w->dirty = dirty;
        x += width;
      } else {
        // The code is negative, so this adds the gap's width. Nothing is written into the gap
        // apart from the vertical line at its end.
        x -= code;
      }
      // The line overwrites the last column of each cell but the last: with widths 9, 5 and 7 it
      // stands in columns 8 and 13. Writing to the buffer directly leaves the text cursor alone
      // but needs the bounds test.
      if (k + 1 < n && sheet->layout == Layout::ruled_list && x >= 1 && x - 1 < w->buf_cols) {
        const int cell = row * w->buf_cols + x - 1;
        w->chars[cell] = RULE_VERTICAL;
        w->attrs[cell] = w->attr;
      }
    }
  }
  // A clean window shows the new rows at once, line by line.
  if (was_clean && !w->dirty)
    for (int i = start; i < end; ++i) draw_line(w, static_cast<int16_t>(i));
}

void build_heading(Sheet* sheet) {
  Window* main = need_window(sheet);
  sheet->heading_window = nullptr;
  // A main window with a top border of its own takes no heading, nor does a menu bar without
  // heading lines.
  if (main->frame->top > 0 || (sheet->heading_lines == 0 && sheet->layout == Layout::menu_bar)) return;
  const int16_t n = sheet->heading_lines;
  const int16_t x = main->col, y = main->row;
  const int16_t v = static_cast<int16_t>(main->width);
  const int16_t b = static_cast<int16_t>(main->buf_cols);
  const int16_t o = main->origin_col;
  // With the main window at row 5 and two heading lines, h is 2: the upper rule goes to row 1, the
  // text to rows 2 and 3, the lower rule to row 4.
  const int16_t h = n == 0 ? y : static_cast<int16_t>(y - n - 1);
  set_text_attr(main->attr);
  const Palette* p = sheet->palette;
  Window* lower =
      open_window(x, static_cast<int16_t>(h + n), v, 1, o, 0, static_cast<int16_t>(b + 2), 1,
                  Frame::heading_lower_rule, p);
  Window* upper =
      open_window(x, static_cast<int16_t>(h - 1), v, 1, o, 0, static_cast<int16_t>(b + 2), 1,
                  Frame::upper_rule, p);
  Window* heading = open_window(x, h, v, std::max<int16_t>(n, 1), o, 0, static_cast<int16_t>(b + 2),
                                std::max<int16_t>(static_cast<int16_t>(n + 1), 2), Frame::heading, p);
  if (heading) {
    attach_at_end(main, heading);
    sheet->heading_window = heading;
  }
  if (!heading || !lower || !upper) {
    // Rules that cannot hang on the heading would outlive the sheet.
    window_close(lower);
    window_close(upper);
    return;
  }
  // Gives the chain heading, lower rule, upper rule, the order in which the rules are looked up
  // later.
  window_attach(heading, lower);
  window_attach(lower, upper);
  set_text_attr(main->attr);
  const int16_t count = column_count(sheet);
  int16_t cx = 0;
  for (int16_t k = 0; k < count; ++k) {
    const int16_t w = column_width(sheet, k);
    const bool more = k + 1 < count;
    for (int16_t i = 0; i < n; ++i) window_put_at(heading, static_cast<int16_t>(cx + w), i, " ");
    cx = static_cast<int16_t>(cx + w);
    // All but the last column leave their final place to the junction: width 9 gives 8 rule
    // characters and one junction. The last column is drawn in full with one character beyond it,
    // for which the buffers are wider than the main window's.
    print_run(lower, RULE_SINGLE, more ? w - 1 : w);
    print_run(upper, RULE_DOUBLE, more ? w - 1 : w);
    print_run(lower, sheet->layout == Layout::ruled_list ? JUNCTION_DOWN : RULE_SINGLE, 1);
    const int at = upper->cursor;  // the junction's column in row 0
    const bool rule_below = at < heading->buf_cols && heading->chars[at] == RULE_VERTICAL;
    print_run(upper, rule_below || n == 0 ? JUNCTION_DOUBLE : RULE_DOUBLE, 1);
  }
}

// The rules above and below the heading meet each vertical line the
// heading's text draws: ╤ in the top border, ┼ (or ┴) in the rule below.
// Called once the heading holds its text.
void join_heading_rules(Sheet* sheet) {
  const auto open = [](const Window* w) { return w && w->width > 0 && w->chars; };
  Window* heading = sheet ? sheet->heading_window : nullptr;
  // Without heading lines there is no bottom text row, and the index of `last` would point before
  // the buffer.
  if (!open(heading) || sheet->heading_lines <= 0) return;
  Window* lower = heading->attached;
  Window* upper = open(lower) ? lower->attached : nullptr;
  if (!open(lower) || !open(upper)) return;
  const int last = sheet->heading_lines - 1;
  const int16_t count = column_count(sheet);
  int x = 0;
  for (int16_t k = 0; k + 1 < count; ++k) {
    x += column_width(sheet, k);
    const int at = x - 1;   // the junction's column
    if (at < 0 || at >= heading->buf_cols || at >= lower->buf_cols || at >= upper->buf_cols) break;
    const bool line_top = heading->chars[at] == RULE_VERTICAL;
    const bool line_bottom = heading->chars[last * heading->buf_cols + at] == RULE_VERTICAL;
    const bool rows_below = sheet->layout == Layout::ruled_list;
    uint8_t& below = lower->chars[at];
    if (line_bottom) below = rows_below ? JUNCTION_CROSS : JUNCTION_UP_SINGLE;
    else below = rows_below ? JUNCTION_DOWN : RULE_SINGLE;
    upper->chars[at] = line_top ? JUNCTION_DOUBLE : RULE_DOUBLE;
  }
  // The characters were changed in the buffers directly, so the windows have to be marked for
  // drawing.
  lower->dirty = true;
  upper->dirty = true;
}

void build_footer(Sheet* sheet) {
  Window* main = need_window(sheet);
  sheet->footer_window = nullptr;
  // A main window with a bottom border needs no footer.
  if (main->frame->bottom > 0) return;
  const int16_t b = static_cast<int16_t>(main->buf_cols);
  Window* footer =
      open_window(main->col, static_cast<int16_t>(main->row + main->height),
                  static_cast<int16_t>(main->width), 1, main->origin_col, 0,
                  static_cast<int16_t>(b + 2), 1,
                  sheet->gutter_window ? Frame::footer_beside_gutter : Frame::footer, sheet->palette);
  if (!footer) return;
  attach_at_end(main, footer);
  sheet->footer_window = footer;
  set_text_attr(main->attr);
  const int16_t count = column_count(sheet);
  for (int16_t k = 0; k < count; ++k) {
    const int16_t w = column_width(sheet, k);
    print_run(footer, RULE_DOUBLE, k + 1 < count ? w - 1 : w);
    print_run(footer, sheet->layout == Layout::ruled_list ? JUNCTION_UP : RULE_DOUBLE, 1);
  }
}

void build_table(Sheet* sheet) {
  Window* main = need_window(sheet);
  const int16_t n = sheet->heading_lines;
  const int16_t x = main->col, y = main->row;
  const int16_t v = static_cast<int16_t>(main->width);
  const int16_t b = static_cast<int16_t>(main->buf_cols);
  const Palette* p = sheet->palette;
  // With the main window at column 5, row 4 and one heading line, the heading starts at row 2 and
  // leaves row 3 between them. The gutter takes columns 1 to 4, directly beside the main window.
  // Its buffer has as many rows as the main one, so both can scroll to the same row.
  const int16_t heading_row = static_cast<int16_t>(y - 1 - n);
  Window* heading = open_window(x, heading_row, static_cast<int16_t>(v - 1), n, main->origin_col, 0,
                                static_cast<int16_t>(b + 2), static_cast<int16_t>(n + 1),
                                Frame::table_heading, p);
  Window* corner = open_window(static_cast<int16_t>(x - 4), heading_row, 3, n, 0, 0, 4,
                               static_cast<int16_t>(n + 1), Frame::corner, p);
  Window* gutter =
      open_window(static_cast<int16_t>(x - 4), y, 4, static_cast<int16_t>(main->height), 0,
                  main->origin_row, 5, static_cast<int16_t>(main->buf_rows), Frame::gutter, p);
  sheet->footer_window = nullptr;
  sheet->heading_window = heading;
  sheet->gutter_window = gutter;
  if (heading) attach_at_end(main, heading);
  if (gutter) {
    attach_at_end(main, gutter);
    if (corner) window_attach(gutter, corner);
  } else {
    // The corner hangs on the gutter; without one, nothing would keep hold of it, so it is closed
    // at once.
    window_close(corner);
  }
}

void build_column_headings(Sheet* sheet) {
  Window* main = need_window(sheet);
  Window* heading = sheet->heading_window;
  if (!heading) return;
  line_hold_begin();
  // In the window's own colours, whatever was printed last elsewhere.
  set_text_attr(main->attr);
  // Column positions count from the main window's left edge; dx converts them when the heading
  // starts at another screen column.
  const int dx = heading->col - main->col;
  const int16_t count = column_count(sheet);
  int x = 0;
  for (int16_t k = 0; k < count; ++k) {
    const int16_t code = sheet->columns[k];
    if (code > 0) {
      char key[TEXT_KEY_SIZE];
      std::snprintf(key, sizeof key, keys::heading_format, code);
      if (platform::DosStream* stream = find_section(key)) {
        char line[67];
        if (read_text_line(line, sizeof line, stream)) {
          strip_newlines(line);
          char* text = line;
          int shift = 0;
          // Each leading '<' starts the heading one column further left, so two of them put a
          // heading for column 14 at 12. Below, the position is kept from going under 0.
          while (*text == '<') {
            ++text;
            --shift;
          }
          // The section's first line holds the whole heading, one separated field for each heading
          // row.
          for (int16_t i = 0; i < sheet->heading_lines; ++i) {
            char field[sizeof line];
            text_field(text, i, field, sizeof field, FIELD_SEPARATOR);
            window_put_at(heading, static_cast<int16_t>(std::max(0, x + shift - dx)), i, field);
          }
        }
      }
    }
    // Gaps and columns without a heading section advance too, or later headings would stand over
    // the wrong column.
    x += column_width(sheet, k);
  }
}

void build_centred_box(Sheet* sheet) {
  Window* main = need_window(sheet);
  const int16_t n = sheet->heading_lines;
  const int16_t v = static_cast<int16_t>(main->width);
  const int16_t b = static_cast<int16_t>(main->buf_cols);
  sheet->footer_window = nullptr;
  sheet->gutter_window = nullptr;
  // The box reaches down to the main window's row: with that at row 10 and two text lines it
  // covers rows 7 to 10, text in 7 and 8, a blank row, then the answers. It is placed against the
  // old position and attached before the main window is moved, so it relies on the move taking
  // attached windows along.
  Window* heading = open_window(main->col, static_cast<int16_t>(main->row - 1 - n), v,
                                static_cast<int16_t>(n + 2), 0, 0, b, static_cast<int16_t>(n + 3),
                                Frame::box, sheet->palette);
  sheet->heading_window = heading;
  if (heading) attach_at_end(main, heading);
  const int sw = shown_cols(), sh = shown_rows();
  int col = std::max(0, (sw - v) / 2);
  int row = (sh - main->height) / 2;
  // The answer row stays on the screen whatever its size; the box frame
  // too where there is room for it.
  row = std::min(std::max(row, n + 2), sh - 2);
  row = std::clamp(row, 0, std::max(0, sh - 1));
  window_move(main, static_cast<int16_t>(col), static_cast<int16_t>(row));
}

void sheet_fill_from_section(Sheet* sheet, const char* key) {
  platform::DosStream* stream = require_section(key);
  Window* main = need_window(sheet);
  set_text_attr(main->attr);
  char line[256];
  if (Window* heading = sheet->heading_window) {
    for (int16_t i = 0; i < sheet->heading_lines; ++i) {
      // A section that ends within the heading stops everything: the rules are not joined and the
      // main window gets no text.
      if (!read_text_line(line, 255, stream) || line[0] == '#') return;
      window_put_at(heading, 0, i, strip_newlines(line));
    }
    join_heading_rules(sheet);
  }
  for (int i = 0; read_text_line(line, 255, stream) && line[0] != '#'; ++i) {
    // The limit is the buffer, not the visible height, so rows to be scrolled to are filled too.
    // With 20 buffer rows, a 21st line is a fatal error.
    if (i >= main->buf_rows) fatal_error("Overflow w_gtex.", 1);
    window_put_at(main, 0, static_cast<int16_t>(i), strip_newlines(line));
  }
}
