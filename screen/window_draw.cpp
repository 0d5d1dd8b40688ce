// Composing windows into the screen planes and copying changed rectangles
// to the display.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "screen/window_engine.h"
#include "screen/windows.h"

CellRect pending_rect{};

namespace {

constexpr uint8_t DESKTOP_CHAR = 0xDB;
constexpr uint8_t DESKTOP_ATTR = 0x08;

size_t cell(int col, int row) { return static_cast<size_t>(row) * plane_cols + col; }

void put_staging(int col, int row, uint8_t ch, uint8_t attr) {
  planes.staging_chars[cell(col, row)] = ch;
  planes.staging_attrs[cell(col, row)] = attr;
}

uint8_t shown_attr(const Window* w, uint8_t stored) {
  return w->attr_override != 0xFF ? w->attr_override : stored;
}

// Each side is drawn only where its line lies inside the planes, so no
// position or size of a window writes outside them.
void draw_frame(const Window* w) {
  const FrameSpec& f = *w->frame;
  const int style = f.style >= 0 && f.style < BOX_STYLE_COUNT ? f.style : 0;
  const uint8_t* g = box_styles[style].glyph;
  const CellRect o = outer_rect(w);
  const CellRect clip = intersect(o, plane_rect());
  const uint8_t attr = shown_attr(w, w->attr);
  const bool top = f.top > 0 && o.row0 >= 0 && o.row0 < plane_rows;
  const bool bottom = f.bottom > 0 && o.row1 >= 0 && o.row1 < plane_rows;
  const bool left = f.left > 0 && o.col0 >= 0 && o.col0 < plane_cols;
  const bool right = f.right > 0 && o.col1 >= 0 && o.col1 < plane_cols;

  if (top)
    for (int x = clip.col0; x <= clip.col1; ++x) put_staging(x, o.row0, g[1], attr);
  if (bottom)
    for (int x = clip.col0; x <= clip.col1; ++x) put_staging(x, o.row1, g[5], attr);
  if (left)
    for (int y = clip.row0; y <= clip.row1; ++y) put_staging(o.col0, y, g[7], attr);
  if (right)
    for (int y = clip.row0; y <= clip.row1; ++y) put_staging(o.col1, y, g[3], attr);
  if (top && left) put_staging(o.col0, o.row0, g[0], attr);
  if (top && right) put_staging(o.col1, o.row0, g[2], attr);
  if (bottom && right) put_staging(o.col1, o.row1, g[4], attr);
  if (bottom && left) put_staging(o.col0, o.row1, g[6], attr);
}

// Stages the inner area's cells within `area`. A screen cell shows the
// buffer cell at the same offset from the window's corner, so a window
// partly off the planes is clipped, not shifted; a cell whose buffer
// position lies outside the buffer shows a blank.
void stage_content(const Window* w, const CellRect& area) {
  const CellRect a = intersect(area, intersect(inner_rect(w), plane_rect()));
  const long total = static_cast<long>(w->buf_cols) * w->buf_rows;
  for (int y = a.row0; y <= a.row1; ++y) {
    const long buf_row = w->origin_row + (y - w->row);
    for (int x = a.col0; x <= a.col1; ++x) {
      const long index = buf_row * w->buf_cols + w->origin_col + (x - w->col);
      if (index >= 0 && index < total)
        put_staging(x, y, w->chars[index], shown_attr(w, w->attrs[index]));
      else
        put_staging(x, y, ' ', shown_attr(w, w->attr));
    }
  }
}

void fill_rect(uint8_t* plane, const CellRect& r, uint8_t value) {
  for (int y = r.row0; y <= r.row1; ++y)
    std::memset(plane + cell(r.col0, y), value, static_cast<size_t>(r.col1 - r.col0 + 1));
}

void copy_to_screen(const CellRect& r) {
  const size_t n = static_cast<size_t>(r.col1 - r.col0 + 1);
  for (int y = r.row0; y <= r.row1; ++y) {
    std::memcpy(planes.screen_chars + cell(r.col0, y), planes.staging_chars + cell(r.col0, y), n);
    std::memcpy(planes.screen_attrs + cell(r.col0, y), planes.staging_attrs + cell(r.col0, y), n);
  }
}

void copy_uncovered_to_screen(const Window* w, const CellRect& r) {
  fill_rect(planes.cover, r, 0);
  for (const Window* u = w->above; u != desktop; u = u->above) {
    if (u->width == 0) continue;
    const CellRect covered = intersect(outer_rect(u), r);
    if (!covered.empty()) fill_rect(planes.cover, covered, 1);
  }
  for (int y = r.row0; y <= r.row1; ++y)
    for (int x = r.col0; x <= r.col1; ++x) {
      const size_t i = cell(x, y);
      if (planes.cover[i] == 0) {
        planes.screen_chars[i] = planes.staging_chars[i];
        planes.screen_attrs[i] = planes.staging_attrs[i];
      }
    }
}

CellRect rect_of(int col, int row, int width, int height) {
  return {col, row, col + width - 1, row + height - 1};
}

}  // namespace

void pending_rect_reset() { pending_rect = {plane_cols, plane_rows, 0, 0}; }

void pending_rect_whole_screen() { pending_rect = plane_rect(); }

bool screen_update_waiting() {
  if (!screen_ready) return false;
  if (!pending_rect.empty()) return true;
  for (int i = 1; i < WINDOW_POOL_SIZE; ++i)
    if (window_pool[i].width > 0 && window_pool[i].dirty) return true;
  return false;
}

void window_draw(Window* w, int16_t mode, int16_t clip_col, int16_t clip_row, int16_t clip_width,
                 int16_t clip_height) {
  if (!screen_ready || !window_is_open(w)) return;

  CellRect target;
  if (mode < 0) {
    target = outer_rect(w);
  } else {
    const int y = w->row - w->origin_row + mode;
    if (y < w->row || y > w->row + w->height - 1) return;
    target = {w->col, y, w->col + w->width - 1, y};
  }
  target = intersect(target, plane_rect());
  if (target.empty()) return;

  if (mode == DRAW_ERASE) {
    fill_rect(planes.staging_chars, target, DESKTOP_CHAR);
    fill_rect(planes.staging_attrs, target, DESKTOP_ATTR);
  } else {
    if (mode < 0) draw_frame(w);
    stage_content(w, target);
  }

  if (w->above == desktop)
    copy_to_screen(target);
  else
    copy_uncovered_to_screen(w, target);

  CellRect flushed = target;
  if (flush_hold != 0)
    flushed = intersect(flushed, rect_of(clip_col, clip_row, clip_width, clip_height));
  flush_rect(clamp16(flushed.col0), clamp16(flushed.row0),
             clamp16(flushed.col1 - flushed.col0 + 1), clamp16(flushed.row1 - flushed.row0 + 1));

  if (mode == DRAW_ERASE)
    for (Window* u = w->below; u != desktop; u = u->below)
      if (windows_overlap(u, w)) u->dirty = 1;
}

void redraw_dirty(int16_t clip_col, int16_t clip_row, int16_t clip_width, int16_t clip_height) {
  if (!screen_ready) return;
  for (Window* w = desktop->below; w != desktop; w = w->below) {
    if (w->width > 0 && w->dirty) {
      window_draw(w, DRAW_WHOLE, clip_col, clip_row, clip_width, clip_height);
      w->dirty = 0;
    }
  }
}

void screen_refresh() {
  flush_hold = 1;
  redraw_dirty(0, 0, plane_cols, plane_rows);
  flush_hold = 0;
  flush_pending();
  flush_hold = std::max<int16_t>(flush_hold, clamp16(refresh_delay));
}

void flush_rect(int16_t col, int16_t row, int16_t width, int16_t height) {
  if (flush_hold > 0) {
    if (width > 0 && height > 0) {
      pending_rect.col0 = std::min(pending_rect.col0, static_cast<int>(col));
      pending_rect.row0 = std::min(pending_rect.row0, static_cast<int>(row));
      pending_rect.col1 = std::max(pending_rect.col1, col + width - 1);
      pending_rect.row1 = std::max(pending_rect.row1, row + height - 1);
    }
    return;
  }

  // Only cells that are both on the display and in the planes: the
  // display may be larger than the planes, or smaller after a resize.
  const int col0 = std::max<int>(col, 0);
  const int row0 = std::max<int>(row, 0);
  const int col1 = std::min({col + width, static_cast<int>(screen_cols), static_cast<int>(plane_cols)});
  const int row1 = std::min({row + height, static_cast<int>(screen_rows), static_cast<int>(plane_rows)});
  if (screen_ready && col1 > col0 && row1 > row0) {
    platform::Display& display = platform::display();
    uint8_t chars[PLANE_MAX_COLS];
    uint8_t attrs[PLANE_MAX_COLS];
    const int n = col1 - col0;
    for (int y = row0; y < row1; ++y) {
      const uint8_t* src_chars = planes.screen_chars + cell(col0, y);
      const uint8_t* src_attrs = planes.screen_attrs + cell(col0, y);
      std::memcpy(chars, src_chars, static_cast<size_t>(n));
      uint8_t last = src_attrs[0];
      uint8_t mapped = static_cast<uint8_t>(bg_remap[last >> 4] * 16 + fg_remap[last & 15]);
      for (int i = 0; i < n; ++i) {
        if (src_attrs[i] != last) {
          last = src_attrs[i];
          mapped = static_cast<uint8_t>(bg_remap[last >> 4] * 16 + fg_remap[last & 15]);
        }
        attrs[i] = mapped;
      }
      display.store_cells(col0, y, chars, attrs, n);
    }
    display.show_rows(row0, row1 - row0);
  }
  text_attr = 0x0F;
}

void flush_pending() {
  flush_hold = 0;
  flush_rect(clamp16(pending_rect.col0), clamp16(pending_rect.row0),
             clamp16(pending_rect.col1 - pending_rect.col0 + 1),
             clamp16(pending_rect.row1 - pending_rect.row0 + 1));
  pending_rect_reset();
}

// The display beyond the planes (a terminal larger than they are) shows
// the desktop, as the planes' own free cells do.
void fill_outside_planes() {
  if (!screen_ready || (screen_cols <= plane_cols && screen_rows <= plane_rows)) return;
  const uint8_t attr = static_cast<uint8_t>(bg_remap[DESKTOP_ATTR >> 4] * 16 + fg_remap[DESKTOP_ATTR & 15]);
  uint8_t chars[PLANE_MAX_COLS];
  uint8_t attrs[PLANE_MAX_COLS];
  std::memset(chars, DESKTOP_CHAR, sizeof chars);
  std::memset(attrs, attr, sizeof attrs);
  platform::Display& display = platform::display();
  for (int y = 0; y < screen_rows; ++y) {
    for (int x = y < plane_rows ? plane_cols : 0; x < screen_cols; x += PLANE_MAX_COLS)
      display.store_cells(x, y, chars, attrs, std::min(PLANE_MAX_COLS, screen_cols - x));
  }
  display.show_rows(0, screen_rows);
}

void repaint_screen() {
  flush_rect(0, 0, plane_cols, plane_rows);
  screen_refresh();
  fill_outside_planes();
}
