// Composing windows into the screen planes and copying changed rectangles
// to the display.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "screen/window_engine.h"
#include "screen/windows.h"

namespace {

// Composes windows into the staging planes, copies the cells that no higher window covers to the
// screen planes, and sends changed rectangles from there to the display. window_draw takes one
// window along that path; redraw_dirty does so for the windows marked dirty, from the top of the
// stack down. While flush_hold is above 0, flush_rect merges rectangles into pending_rect instead
// of sending them, and flush_pending sends the result later. The helpers that fill and copy planes
// expect rectangles already clipped to the planes and not empty.
constexpr uint8_t DESKTOP_CHAR = 0xDB;
constexpr uint8_t DESKTOP_ATTR = 0x08;

size_t cell(const WindowEngine& e, int col, int row) {
  return static_cast<size_t>(row) * e.plane_cols + col;
}

void put_staging(const WindowEngine& e, int col, int row, uint8_t ch, uint8_t attr) {
  const size_t i = cell(e, col, row);
  e.planes.staging_chars[i] = ch;
  e.planes.staging_attrs[i] = attr;
}

// An override of 0xFF means none, so the stored attribute shows; 0xFF itself therefore cannot
// serve as an override.
uint8_t shown_attr(const Window* w, uint8_t stored) {
  return w->attr_override != 0xFF ? w->attr_override : stored;
}

// Each side is drawn only where its line lies inside the planes, so no
// position or size of a window writes outside them.
void draw_frame(const WindowEngine& e, const Window* w) {
  const FrameSpec& f = *w->frame;
  // A style outside the table falls back to style 0 instead of reading past box_styles.
  const int style = f.style >= 0 && f.style < BOX_STYLE_COUNT ? f.style : 0;
  const uint8_t* g = box_styles[style].glyph;
  const CellRect o = outer_rect(w);
  const CellRect clip = intersect(o, plane_rect());
  const uint8_t attr = shown_attr(w, w->attr);
  const bool top = f.top > 0 && o.row0 >= 0 && o.row0 < e.plane_rows;
  const bool bottom = f.bottom > 0 && o.row1 >= 0 && o.row1 < e.plane_rows;
  const bool left = f.left > 0 && o.col0 >= 0 && o.col0 < e.plane_cols;
  const bool right = f.right > 0 && o.col1 >= 0 && o.col1 < e.plane_cols;

  if (top)
    for (int x = clip.col0; x <= clip.col1; ++x) put_staging(e, x, o.row0, g[1], attr);
  if (bottom)
    for (int x = clip.col0; x <= clip.col1; ++x) put_staging(e, x, o.row1, g[5], attr);
  if (left)
    for (int y = clip.row0; y <= clip.row1; ++y) put_staging(e, o.col0, y, g[7], attr);
  if (right)
    for (int y = clip.row0; y <= clip.row1; ++y) put_staging(e, o.col1, y, g[3], attr);
  // Corners go last, because the edge loops run over the full outer width and height and have
  // already put edge glyphs there. A corner needs both of its sides: a frame with only left and
  // right lines keeps them straight from end to end.
  if (top && left) put_staging(e, o.col0, o.row0, g[0], attr);
  if (top && right) put_staging(e, o.col1, o.row0, g[2], attr);
  if (bottom && right) put_staging(e, o.col1, o.row1, g[4], attr);
  if (bottom && left) put_staging(e, o.col0, o.row1, g[6], attr);
}

// Stages the inner area's cells within `area`. A screen cell shows the
// buffer cell at the same offset from the window's corner, so a window
// partly off the planes is clipped, not shifted; a cell whose buffer
// position lies outside the buffer shows a blank.
void stage_content(const WindowEngine& e, const Window* w, const CellRect& area) {
  const CellRect a = intersect(area, intersect(inner_rect(w), plane_rect()));
  const long total = static_cast<long>(w->buf_cols) * w->buf_rows;
  for (int y = a.row0; y <= a.row1; ++y) {
    const long buf_row = w->origin_row + (y - w->row);
    for (int x = a.col0; x <= a.col1; ++x) {
      // With a buffer 80 columns wide, origin_row 2 and origin_col 0, the screen cell one row down
      // and three columns right of the window's corner has buf_row 3 and index 3 * 80 + 0 + 3 =
      // 243.
      const long index = buf_row * w->buf_cols + w->origin_col + (x - w->col);
      if (index >= 0 && index < total)
        put_staging(e, x, y, w->chars[index], shown_attr(w, w->attrs[index]));
      else
        put_staging(e, x, y, ' ', shown_attr(w, w->attr));
    }
  }
}

// The width reaches memset as a size_t, so crossed columns would become a huge length; callers
// test empty() first.
void fill_rect(const WindowEngine& e, uint8_t* plane, const CellRect& r, uint8_t value) {
  for (int y = r.row0; y <= r.row1; ++y)
    std::memset(plane + cell(e, r.col0, y), value, static_cast<size_t>(r.col1 - r.col0 + 1));
}

void copy_to_screen(const WindowEngine& e, const CellRect& r) {
  const ScreenPlanes& p = e.planes;
  const size_t n = static_cast<size_t>(r.col1 - r.col0 + 1);
  for (int y = r.row0; y <= r.row1; ++y) {
    const size_t i = cell(e, r.col0, y);
    std::memcpy(p.screen_chars + i, p.staging_chars + i, n);
    std::memcpy(p.screen_attrs + i, p.staging_attrs + i, n);
  }
}

// Uses the cover plane as a scratch mask over r: it is zeroed, each higher window's outer
// rectangle is marked 1, and the cells still 0 are copied. Nothing in the mask is kept between
// calls.
void copy_uncovered_to_screen(const WindowEngine& e, const Window* w, const CellRect& r) {
  const ScreenPlanes& p = e.planes;
  fill_rect(e, p.cover, r, 0);
  // The stack is a ring closed by the desktop, so following above from w meets the higher windows
  // and then stops.
  for (const Window* u = w->above; u != e.desktop; u = u->above) {
    if (u->width == 0) continue;
    const CellRect covered = intersect(outer_rect(u), r);
    if (!covered.empty()) fill_rect(e, p.cover, covered, 1);
  }
  for (int y = r.row0; y <= r.row1; ++y)
    for (int x = r.col0; x <= r.col1; ++x) {
      const size_t i = cell(e, x, y);
      if (p.cover[i] == 0) {
        p.screen_chars[i] = p.staging_chars[i];
        p.screen_attrs[i] = p.staging_attrs[i];
      }
    }
}

// Turns a size into inclusive bounds: 80 by 25 at 0, 0 gives columns 0 to 79 and rows 0 to 24. A
// width or height of 0 gives an empty rectangle.
CellRect rect_of(int col, int row, int width, int height) {
  return {col, row, col + width - 1, row + height - 1};
}

}  // namespace

// The bounds start crossed, {80, 25, 0, 0} for 80 by 25 planes, so the rectangle counts as empty
// and the min and max in flush_rect take over the first one merged: 20 by 3 cells at 10, 5 give
// {10, 5, 29, 7}.
void pending_rect_reset() {
  WindowEngine& e = engine();
  e.pending_rect = {e.plane_cols, e.plane_rows, 0, 0};
}

void pending_rect_whole_screen() { engine().pending_rect = plane_rect(); }

bool screen_update_waiting() {
  const WindowEngine& e = engine();
  if (!e.screen_ready) return false;
  if (!e.pending_rect.empty()) return true;
  for (int i = 1; i < WINDOW_POOL_SIZE; ++i)
    if (e.window_pool[i].width > 0 && e.window_pool[i].dirty) return true;
  return false;
}

// A negative mode takes the whole window with its frame; a mode of 0 or more names one buffer row,
// drawn without the frame. The clip arguments never limit what is composed, only what is flushed,
// and that only during a hold.
void window_draw(Window* w, int16_t mode, int16_t clip_col, int16_t clip_row, int16_t clip_width,
                 int16_t clip_height) {
  const WindowEngine& e = engine();
  if (!e.screen_ready || !window_is_open(w)) return;

  CellRect target;
  if (mode < 0) {
    target = outer_rect(w);
  } else {
    // Buffer row 4 of a window at row 5 with origin_row 2 lands on screen row 7. A row scrolled
    // out of the inner area is skipped.
    const int y = w->row - w->origin_row + mode;
    if (y < w->row || y > w->row + w->height - 1) return;
    target = {w->col, y, w->col + w->width - 1, y};
  }
  target = intersect(target, plane_rect());
  if (target.empty()) return;

  if (mode == DRAW_ERASE) {
    fill_rect(e, e.planes.staging_chars, target, DESKTOP_CHAR);
    fill_rect(e, e.planes.staging_attrs, target, DESKTOP_ATTR);
  } else {
    if (mode < 0) draw_frame(e, w);
    stage_content(e, w, target);
  }

  // The window directly under the desktop record is the topmost one, so nothing can cover it and
  // the mask is not needed.
  if (w->above == e.desktop)
    copy_to_screen(e, target);
  else
    copy_uncovered_to_screen(e, w, target);

  CellRect flushed = target;
  if (e.flush_hold != 0)
    flushed = intersect(flushed, rect_of(clip_col, clip_row, clip_width, clip_height));
  flush_rect(clamp16(flushed.col0), clamp16(flushed.row0),
             clamp16(flushed.col1 - flushed.col0 + 1), clamp16(flushed.row1 - flushed.row0 + 1));

  // The erased cells now show the desktop, so overlapped windows further down must be composed
  // again. This needs w still linked and at its old position, which is why callers erase before
  // they unlink or move it.
  if (mode == DRAW_ERASE)
    for (Window* u = w->below; u != e.desktop; u = u->below)
      if (windows_overlap(u, w)) u->dirty = true;
}

// Drawing clears the dirty flag even where the clip kept part of the window from being flushed, so
// a narrow clip is right only if nothing outside it has changed.
void redraw_dirty(int16_t clip_col, int16_t clip_row, int16_t clip_width, int16_t clip_height) {
  const WindowEngine& e = engine();
  if (!e.screen_ready) return;
  for (Window* w = e.desktop->below; w != e.desktop; w = w->below) {
    if (w->width > 0 && w->dirty) {
      window_draw(w, DRAW_WHOLE, clip_col, clip_row, clip_width, clip_height);
      w->dirty = false;
    }
  }
}

// The hold of 1 makes all redraws gather into one rectangle, which flush_pending then sends at
// once. Afterwards a refresh_delay above 0 puts the hold back up, so later flushes gather again.
void screen_refresh() {
  WindowEngine& e = engine();
  e.flush_hold = 1;
  redraw_dirty(0, 0, e.plane_cols, e.plane_rows);
  e.flush_hold = 0;
  flush_pending();
  e.flush_hold = std::max<int16_t>(e.flush_hold, clamp16(e.refresh_delay));
}

// During a hold the merged rectangle may span cells that did not change; sending them is harmless,
// since flush_rect reads whatever the screen planes contain at that time.
void flush_rect(int16_t col, int16_t row, int16_t width, int16_t height) {
  WindowEngine& e = engine();
  if (e.flush_hold > 0) {
    if (width > 0 && height > 0) {
      CellRect& pending = e.pending_rect;
      pending.col0 = std::min(pending.col0, static_cast<int>(col));
      pending.row0 = std::min(pending.row0, static_cast<int>(row));
      pending.col1 = std::max(pending.col1, col + width - 1);
      pending.row1 = std::max(pending.row1, row + height - 1);
    }
    return;
  }

  // Only cells that are both on the display and in the planes: the
  // display may be larger than the planes, or smaller after a resize.
  const int col0 = std::max<int>(col, 0);
  const int row0 = std::max<int>(row, 0);
  // Here col1 and row1 are one past the last cell, unlike the inclusive bounds of CellRect.
  const int col1 = std::min({col + width, int{e.display_cols}, int{e.plane_cols}});
  const int row1 = std::min({row + height, int{e.display_rows}, int{e.plane_rows}});
  if (e.screen_ready && col1 > col0 && row1 > row0) {
    platform::Display& display = platform::display();
    uint8_t chars[PLANE_MAX_COLS];
    uint8_t attrs[PLANE_MAX_COLS];
    const int n = col1 - col0;
    for (int y = row0; y < row1; ++y) {
      const uint8_t* src_chars = e.planes.screen_chars + cell(e, col0, y);
      const uint8_t* src_attrs = e.planes.screen_attrs + cell(e, col0, y);
      std::memcpy(chars, src_chars, static_cast<size_t>(n));
      uint8_t last = src_attrs[0];
      // The screen planes keep attributes unmapped; the remap applies only on the way out. High
      // nibble is background, low nibble foreground: 0x1E looks up bg_remap[1] and fg_remap[14].
      // The result is reused while the attribute stays the same.
      uint8_t mapped = static_cast<uint8_t>(e.bg_remap[last >> 4] * 16 + e.fg_remap[last & 15]);
      for (int i = 0; i < n; ++i) {
        if (src_attrs[i] != last) {
          last = src_attrs[i];
          mapped = static_cast<uint8_t>(e.bg_remap[last >> 4] * 16 + e.fg_remap[last & 15]);
        }
        attrs[i] = mapped;
      }
      display.store_cells(col0, y, chars, attrs, n);
    }
    display.show_rows(row0, row1 - row0);
  }
  e.text_attr = 0x0F;
}

void flush_pending() {
  WindowEngine& e = engine();
  // The hold must drop first, or flush_rect would merge the rectangle into itself and send
  // nothing. An untouched pending rectangle on 80 by 25 planes has width 0 - 80 + 1 = -79, which
  // flush_rect finds empty.
  e.flush_hold = 0;
  const CellRect pending = e.pending_rect;
  flush_rect(clamp16(pending.col0), clamp16(pending.row0), clamp16(pending.col1 - pending.col0 + 1),
             clamp16(pending.row1 - pending.row0 + 1));
  pending_rect_reset();
}

// The display beyond the planes (a terminal larger than they are) shows
// the desktop, as the planes' own free cells do.
void fill_outside_planes() {
  const WindowEngine& e = engine();
  if (!e.screen_ready || (e.display_cols <= e.plane_cols && e.display_rows <= e.plane_rows)) return;
  const uint8_t attr =
      static_cast<uint8_t>(e.bg_remap[DESKTOP_ATTR >> 4] * 16 + e.fg_remap[DESKTOP_ATTR & 15]);
  uint8_t chars[PLANE_MAX_COLS];
  uint8_t attrs[PLANE_MAX_COLS];
  std::memset(chars, DESKTOP_CHAR, sizeof chars);
  std::memset(attrs, attr, sizeof attrs);
  platform::Display& display = platform::display();
  for (int y = 0; y < e.display_rows; ++y) {
    // Rows the planes reach start at their right edge, rows below them at column 0: with 80 by 25
    // planes on a 100 by 30 display, row 10 starts at 80 and row 27 at 0. Steps of PLANE_MAX_COLS
    // keep each piece within the two buffers.
    for (int x = y < e.plane_rows ? e.plane_cols : 0; x < e.display_cols; x += PLANE_MAX_COLS)
      display.store_cells(x, y, chars, attrs, std::min(PLANE_MAX_COLS, e.display_cols - x));
  }
  display.show_rows(0, e.display_rows);
}

// During a hold the first call only widens the pending rectangle to the whole planes, and
// screen_refresh then sends it; without one the planes go out at once and the refresh adds the
// dirty windows.
void repaint_screen() {
  flush_rect(0, 0, plane_cols(), plane_rows());
  screen_refresh();
  fill_outside_planes();
}
