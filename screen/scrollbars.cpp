// Scroll bars: one-cell-thick windows beside a window, with a thumb that
// follows the window's origin.
#include <algorithm>

#include "screen/window_engine.h"
#include "screen/windows.h"

namespace {

constexpr uint8_t VERTICAL_THUMB = 0xDB;
constexpr uint8_t HORIZONTAL_THUMB = 0xDF;

// Writes the bar's `cells` cells: `start` blanks, `length` thumb cells,
// blanks to the end. The start is kept inside the bar so that the thumb
// never runs past its end (a bar of one cell).
void fill_bar(Window* bar, int cells, int start, int length, uint8_t thumb, int step) {
  start = std::clamp(start, 0, std::max(cells - length, 0));
  for (int i = 0; i < cells; ++i)
    bar->chars[static_cast<size_t>(i) * step] =
        i >= start && i < start + length ? thumb : static_cast<uint8_t>(' ');
  bar->dirty = true;
}

void vertical_thumb(Window* w, int r) {
  Window* bar = w->vbar;
  const int bar_height = bar->height;
  const int cells = bar->buf_rows;
  int length =
      static_cast<int>(static_cast<double>(bar_height) * w->height / (w->buf_rows - 1) + 0.5);
  length = std::min(length, bar_height - 1);
  if (length < 1) length = 1;
  // A buffer of exactly 3 rows would divide by 0: one bar cell per row of
  // origin then, and the clamps below place the thumb.
  const int divisor = w->buf_rows - 3 != 0 ? w->buf_rows - 3 : 1;
  const int position =
      static_cast<int>(std::max(r, 0) * (bar_height + 0.1) / divisor + 0.5);
  const int more = w->height + r < w->buf_rows - 1 ? 1 : 0;
  int start = std::min(cells - length - more, position);
  const int least = r > 0 ? 1 : 0;
  if (start < least) start = least;
  if (more == 0) start = cells - length;
  fill_bar(bar, cells, start, length, VERTICAL_THUMB, bar->buf_cols);
}

void horizontal_thumb(Window* w, int c) {
  Window* bar = w->hbar;
  const int width = w->width;
  const int cells = bar->buf_cols;
  int length = width * width / (w->buf_cols - 1) + 1;
  length = std::min(length, width - 1);
  const int position = width * c / (w->buf_cols - 1);
  const int more = width + c < w->buf_cols - 1 ? 1 : 0;
  int start = std::min(cells - length - more, position);
  const int least = c > 0 ? 1 : 0;
  if (start < least) start = least;
  if (more == 0) start = cells - length;
  fill_bar(bar, cells, start, length, HORIZONTAL_THUMB, 1);
}

}  // namespace

void window_add_scrollbar(Window* w, ScrollBarSide side) {
  const bool vertical = side == ScrollBarSide::vertical;
  if (!window_is_open(w) || (!vertical && side != ScrollBarSide::horizontal)) return;
  Window*& slot = vertical ? w->vbar : w->hbar;
  if (slot != nullptr) return;

  const FrameSpec& f = *w->frame;
  int col, row, width, height;
  if (vertical) {
    col = w->col + w->width + f.right;
    row = w->row - f.top;
    width = 1;
    height = w->height + f.top + f.bottom;
  } else {
    col = w->col;
    row = w->row + w->height + f.bottom;
    width = w->width;
    height = 1;
  }
  // Opened at (0, 0) and then placed: a bar left of the screen's edge is
  // no request for automatic placement.
  WindowDef def;
  window_define(def, 0, 0, clamp16(width), clamp16(height), 0, 0, clamp16(width), clamp16(height),
                Frame::none);
  Window* bar = window_open(def, w->palette);
  if (bar != nullptr) {
    bar->col = clamp16(col);
    bar->row = clamp16(row);
    bar->attr = w->attr;
    window_clear(bar);
    window_raise(bar, w);
    slot = bar;
  }
  window_scroll_to(w, static_cast<int16_t>(w->origin_col + 1),
                   static_cast<int16_t>(w->origin_row + 1));
  window_scroll_to(w, static_cast<int16_t>(w->origin_col - 1),
                   static_cast<int16_t>(w->origin_row - 1));
}

void window_scroll_to(Window* w, int16_t origin_col, int16_t origin_row) {
  if (!window_is_open(w)) return;
  if (origin_col == w->origin_col && origin_row == w->origin_row) return;
  if (window_is_open(w->vbar) && w->height < w->buf_rows - 1 && origin_row != w->origin_row)
    vertical_thumb(w, origin_row);
  if (window_is_open(w->hbar) && w->width < w->buf_cols - 1 && origin_col != w->origin_col)
    horizontal_thumb(w, origin_col);
  w->origin_col = origin_col;
  w->origin_row = origin_row;
  w->dirty = true;
}
