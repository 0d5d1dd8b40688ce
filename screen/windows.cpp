// The window pool, the buffer pool and the stacking list.
#include "screen/windows.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/platform.h"
#include "screen/services.h"
#include "screen/window_engine.h"

// Keeps the windows as records of a fixed pool, their cells in one shared buffer pool, and their
// stacking order in a ring of above and below links. Record 0 is the desktop, which closes the
// ring: its below is the topmost window and its above the lowest. A record is free while its width
// is 0. screen_init must run before windows can be opened; window_open then takes a record and
// buffers, and window_close gives both back and compacts the buffers. Changes mark windows dirty
// or raise flush_hold, and the display catches up at a later refresh.
const FrameSpec frame_specs[FRAME_COUNT] = {
    {1, 1, 1, 1, 0}, {1, 0, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0},
    {0, 0, 1, 1, 2}, {0, 0, 0, 0, 5}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 3}, {0, 0, 1, 1, 4},
    {0, 0, 0, 1, 2}, {1, 1, 1, 1, 6}, {1, 1, 0, 1, 0}, {0, 0, 1, 0, 0}, {1, 1, 1, 0, 0},
};

// FrameSpec's style picks the row, so the order of rows matters. draw_frame reads the glyphs
// clockwise from the top left corner: corner, top, corner, right side, corner, bottom, corner,
// left side.
const BoxStyle box_styles[BOX_STYLE_COUNT] = {
    {{0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA}},
    {{0x2B, 0x2D, 0x2B, 0x7C, 0x7C, 0x2D, 0x7C, 0x7C}},
    {{0x2A, 0x2A, 0x2A, 0xBC, 0x2A, 0x2A, 0x2A, 0xC8}},
    {{0x2A, 0x2A, 0x2A, 0xB6, 0x2A, 0x2A, 0x2A, 0xC7}},
    {{0x2A, 0x2A, 0x2A, 0xBB, 0x2A, 0x2A, 0x2A, 0xC9}},
    {{0x2A, 0x2A, 0x2A, 0xB3, 0xCF, 0xCD, 0xC8, 0xBA}},
    {{0xC9, 0xCD, 0xD1, 0xB3, 0xCF, 0xCD, 0xC8, 0xBA}},
};

namespace {

// The same two values stand in window_draw.cpp, where erasing uses them; they must agree, or
// erased cells would differ from the desktop that screen_init lays down.
constexpr uint8_t DESKTOP_CHAR = 0xDB;
constexpr uint8_t DESKTOP_ATTR = 0x08;

WindowEngine state;

void read_display_size(int16_t& cols, int16_t& rows) {
  // 80 by 25 stands if read_size leaves its arguments alone; a negative size becomes 0.
  int c = 80;
  int r = 25;
  platform::display().read_size(c, r);
  cols = clamp16(std::max(c, 0));
  rows = clamp16(std::max(r, 0));
}

// A cascade counter wraps at the plane size less 12; planes of 12 cells or
// fewer leave no room to cascade, so the counter stays at 0.
int16_t cascade_next(int value, int step, int plane_size) {
  // 80 columns give a span of 68, so a counter of 65 stepped by 4 becomes 69 % 68 = 1. 25 rows
  // give 13, so 12 stepped by 3 becomes 2.
  const int span = plane_size - 12;
  return span > 0 ? static_cast<int16_t>((value + step) % span) : 0;
}

// Hands out the next bytes from the end of the used part, or null for a size of 0 or less or when
// the pool would fill up completely. Single blocks are not given back here; buffer_pool_compact
// closes the gaps.
uint8_t* pool_take(long long bytes) {
  if (bytes <= 0 || state.buffer_pool_used + bytes >= BUFFER_POOL_SIZE) return nullptr;
  uint8_t* block = state.buffer_pool + state.buffer_pool_used;
  state.buffer_pool_used += static_cast<int32_t>(bytes);
  return block;
}

// w must be in the ring. A record outside it has both links on the desktop, and unlinking that
// would join the desktop to itself and drop every window from the stack.
void unlink(Window* w) {
  w->above->below = w->below;
  w->below->above = w->above;
  w->above = state.desktop;
  w->below = state.desktop;
}

// Links w directly under `over` (w's above becomes over).
void link_under(Window* w, Window* over) {
  w->above = over;
  w->below = over->below;
  // over->below still names the old neighbour here, so over's own link has to change last.
  over->below->above = w;
  over->below = w;
}

// Unlike window_is_open this accepts the desktop, since going directly under it is how a window
// gets to the top.
bool in_stack(const Window* w) { return w == state.desktop || window_is_open(w); }

// Chains of attached windows hold at most every record once; deeper means
// the chain loops.
constexpr int MAX_CHAIN = WINDOW_POOL_SIZE;

// Attached windows and bars are visited even when w already has the attribute, as theirs may
// differ. Setting 0xFF brings the stored attributes back.
void set_attr_chain(Window* w, uint8_t attribute, int depth) {
  if (!window_is_open(w) || depth > MAX_CHAIN) return;
  if (attribute != w->attr_override) {
    w->attr_override = attribute;
    w->dirty = true;
  }
  set_attr_chain(w->attached, attribute, depth + 1);
  set_attr_chain(w->vbar, attribute, depth + 1);
  set_attr_chain(w->hbar, attribute, depth + 1);
}

void move_chain(Window* w, int16_t col, int16_t row, int depth) {
  if (!window_is_open(w) || depth > MAX_CHAIN) return;
  if (col != w->col || row != w->row) {
    state.flush_hold = std::max<int16_t>(state.flush_hold, 1);
    // Erasing works from w's current position, so it must come before col and row change.
    window_draw(w, DRAW_ERASE, 0, 0, state.plane_cols, state.plane_rows);
    w->col = col;
    w->row = row;
    w->dirty = true;
  }
  // The attached window keeps the offset window_attach recorded: with 3 and 2, an owner moved to
  // 10, 5 puts it at 13, 7.
  if (w->attached != nullptr)
    move_chain(w->attached, clamp16(w->col + w->attach_dx), clamp16(w->row + w->attach_dy),
               depth + 1);
  // Scroll bars are not moved but closed and added again, once w has its new position.
  if (w->vbar != nullptr) {
    window_close(w->vbar);
    window_add_scrollbar(w, ScrollBarSide::vertical);
  }
  if (w->hbar != nullptr) {
    window_close(w->hbar);
    window_add_scrollbar(w, ScrollBarSide::horizontal);
  }
}

}  // namespace

WindowEngine& engine() { return state; }
const WindowEngine& window_engine() { return state; }

// Forgets the blocks without freeing them; they stay on the list of mem_alloc until
// mem_release_all. The next screen_init allocates new ones.
void window_engine_reset() { state = WindowEngine{}; }

int16_t display_cols() { return state.display_cols; }
int16_t display_rows() { return state.display_rows; }
int16_t plane_cols() { return state.plane_cols; }
int16_t plane_rows() { return state.plane_rows; }
bool screen_ready() { return state.screen_ready; }
const ScreenPlanes& screen_planes() { return state.planes; }
Window* desktop() { return state.desktop; }
const Window* window_pool() { return state.window_pool; }

// Both tables need 16 entries. Cells already on the display keep their old colours until they are
// flushed again.
void screen_set_remap(const uint8_t fg[16], const uint8_t bg[16]) {
  std::memcpy(state.fg_remap, fg, sizeof state.fg_remap);
  std::memcpy(state.bg_remap, bg, sizeof state.bg_remap);
}
const uint8_t* screen_fg_remap() { return state.fg_remap; }
const uint8_t* screen_bg_remap() { return state.bg_remap; }

int16_t flush_hold() { return state.flush_hold; }
// Setting 0 sends nothing by itself: a rectangle gathered so far waits for flush_pending.
void flush_hold_set(int16_t passes) { state.flush_hold = passes; }
void flush_hold_at_least(int16_t passes) { state.flush_hold = std::max(state.flush_hold, passes); }
uint16_t screen_refresh_delay() { return state.refresh_delay; }
void screen_set_refresh_delay(uint16_t passes) { state.refresh_delay = passes; }

void windows_mark_all_dirty() {
  if (state.window_pool == nullptr) return;
  for (int i = 1; i < WINDOW_POOL_SIZE; ++i)
    if (state.window_pool[i].width > 0) state.window_pool[i].dirty = true;
}

int16_t clamp16(long value) {
  return static_cast<int16_t>(std::clamp<long>(value, std::numeric_limits<int16_t>::min(),
                                               std::numeric_limits<int16_t>::max()));
}

// std::less orders even pointers into unrelated memory, which a plain < does not promise. Starting
// strictly after record 0 leaves out the desktop, and width is read only once w is known to lie in
// the pool. A pointer to a closed record reads as closed until window_open reuses that record.
bool window_is_open(const Window* w) {
  const std::less<const Window*> before;
  return w != nullptr && state.window_pool != nullptr && before(state.window_pool, w) &&
         before(w, state.window_pool + WINDOW_POOL_SIZE) && w->width > 0;
}

// Characters and attributes take one byte each per cell, so 80 by 25 cells need 4000. The
// desktop's two pointers share a single byte.
int32_t window_buffer_bytes(const Window* w) {
  if (w == state.desktop) return 1;
  return static_cast<int32_t>(w->buf_cols) * w->buf_rows * 2;
}

// Rectangles that do not meet give crossed bounds, so callers check empty() before using the
// result.
CellRect intersect(const CellRect& a, const CellRect& b) {
  return {std::max(a.col0, b.col0), std::max(a.row0, b.row0), std::min(a.col1, b.col1),
          std::min(a.row1, b.row1)};
}

CellRect plane_rect() { return {0, 0, state.plane_cols - 1, state.plane_rows - 1}; }

CellRect inner_rect(const Window* w) {
  return {w->col, w->row, w->col + w->width - 1, w->row + w->height - 1};
}

// A window at column 10 with width 20 and a line on each side spans columns 9 to 30. The frame
// must not be null; screen_init and window_open see to that.
CellRect outer_rect(const Window* w) {
  const FrameSpec& f = *w->frame;
  return {w->col - f.left, w->row - f.top, w->col + w->width + f.right - 1,
          w->row + w->height + f.bottom - 1};
}

void screen_read_size() { read_display_size(state.display_cols, state.display_rows); }

// Starts with an empty stack: every record is cleared, so window pointers from before a second
// call no longer name open windows.
void screen_init() {
  screen_read_size();
  // At least one cell each way, even for a display that reports 0, and never more than the blocks
  // below are allocated for.
  state.plane_cols = static_cast<int16_t>(std::clamp<int>(state.display_cols, 1, PLANE_MAX_COLS));
  state.plane_rows = static_cast<int16_t>(std::clamp<int>(state.display_rows, 1, PLANE_MAX_ROWS));
  const size_t cells = static_cast<size_t>(state.plane_cols) * state.plane_rows;

  // Allocated once, for the largest planes: a second call (another display
  // size) reuses the blocks; only window_engine_reset lets them go.
  if (state.buffer_pool == nullptr) {
    constexpr size_t most = static_cast<size_t>(PLANE_MAX_COLS) * PLANE_MAX_ROWS;
    state.buffer_pool = static_cast<uint8_t*>(mem_alloc(BUFFER_POOL_SIZE));
    state.planes.screen_chars = static_cast<uint8_t*>(mem_alloc(most));
    state.planes.screen_attrs = static_cast<uint8_t*>(mem_alloc(most));
    state.planes.staging_chars = static_cast<uint8_t*>(mem_alloc(most));
    state.planes.staging_attrs = static_cast<uint8_t*>(mem_alloc(most));
    state.planes.cover = static_cast<uint8_t*>(mem_alloc(most));
    state.window_pool = mem_alloc_array<Window>(WINDOW_POOL_SIZE);
  }
  std::memset(state.planes.staging_chars, 0, cells);
  std::memset(state.planes.staging_attrs, 0, cells);
  std::memset(state.planes.cover, 0, cells);

  state.buffer_pool_used = 0;
  state.flush_hold = 0;
  state.refresh_delay = 0;
  state.line_hold = false;
  state.cascade_col = 1;
  state.cascade_row = 0;

  state.desktop = &state.window_pool[0];
  for (int i = 0; i < WINDOW_POOL_SIZE; ++i) {
    Window& w = state.window_pool[i];
    w = Window{};
    w.attr_override = 0xFF;
    w.frame = &frame_spec(Frame::none);
    // The desktop linked to itself is the empty ring; window_open links the other records in.
    w.above = state.desktop;
    w.below = state.desktop;
  }
  // Taken first from the empty pool, the desktop's byte sits at offset 0, so compaction never has
  // to move it.
  state.desktop->chars = pool_take(1);
  state.desktop->attrs = state.desktop->chars;
  state.desktop->width = 1;
  state.desktop->height = 1;
  state.desktop->buf_cols = 1;
  state.desktop->buf_rows = 1;
  state.desktop->attr = DESKTOP_ATTR;

  state.screen_ready = true;
  // Needs the new plane size, which it uses for the crossed bounds.
  pending_rect_reset();
  std::memset(state.planes.screen_chars, DESKTOP_CHAR, cells);
  std::memset(state.planes.screen_attrs, DESKTOP_ATTR, cells);
}

WindowDef& window_define(WindowDef& def, int16_t col, int16_t row, int16_t width, int16_t height,
                         int16_t origin_col, int16_t origin_row, int16_t buf_cols,
                         int16_t buf_rows, Frame frame) {
  def.col = col;
  def.row = row;
  def.width = width;
  def.height = height;
  def.origin_col = origin_col;
  def.origin_row = origin_row;
  def.buf_cols = buf_cols;
  def.buf_rows = buf_rows;
  const int16_t index = static_cast<int16_t>(frame);
  // A frame number outside the table becomes the frame for none, so def.frame is never left null
  // here.
  def.frame = index >= 0 && index < FRAME_COUNT ? &frame_specs[index] : &frame_spec(Frame::none);
  return def;
}

// Returns null, with nothing opened, before screen_init, for a bad size, or when records or buffer
// space run out. A new window goes on top of the stack. The palette and frame are kept as
// pointers, so they must outlive the window.
Window* window_open(const WindowDef& def, const Palette* palette) {
  if (!state.screen_ready) return nullptr;
  // A width of 0 would leave a linked record looking free, and an empty
  // buffer has no cell for the text cursor.
  if (def.width <= 0 || def.height < 0 || def.buf_cols <= 0 || def.buf_rows <= 0) return nullptr;

  Window* w = nullptr;
  for (int i = 1; i < WINDOW_POOL_SIZE && w == nullptr; ++i)
    if (state.window_pool[i].width == 0) w = &state.window_pool[i];
  if (w == nullptr) return nullptr;

  int16_t col = def.col;
  int16_t row = def.row;
  // A negative column asks for a cascaded place and ignores def.row. After screen_init on 80 by 25
  // planes the first window gets column (1 + 3) / 2 * 2 = 4 and row 3, the next column 8 and row
  // 6; columns come out even.
  if (def.col < 0) {
    col = static_cast<int16_t>((state.cascade_col + 3) / 2 * 2);
    row = static_cast<int16_t>(state.cascade_row + 3);
    state.cascade_col = cascade_next(state.cascade_col, 4, state.plane_cols);
    state.cascade_row = cascade_next(state.cascade_row, 3, state.plane_rows);
  }

  // The buffers first: a record is marked in use only once it has them.
  const long long bytes = static_cast<long long>(def.buf_cols) * def.buf_rows * 2;
  uint8_t* buffers = pool_take(bytes);
  if (buffers == nullptr) return nullptr;

  *w = Window{};
  w->dirty = true;
  w->col = col;
  w->row = row;
  // Palette entries 1 and 3 are background and foreground: values 1 and 14 give 1 * 16 + 14 =
  // 0x1E.
  w->attr = palette != nullptr
                ? static_cast<uint8_t>(palette->entry[1] * 16 + palette->entry[3])
                : 0x07;
  w->attr_override = 0xFF;
  w->origin_col = def.origin_col;
  w->origin_row = def.origin_row;
  w->buf_cols = static_cast<uint16_t>(def.buf_cols);
  w->buf_rows = static_cast<uint16_t>(def.buf_rows);
  w->width = static_cast<uint16_t>(def.width);
  w->height = static_cast<uint16_t>(def.height);
  w->frame = def.frame != nullptr ? def.frame : &frame_spec(Frame::none);
  w->chars = buffers;
  w->attrs = buffers + bytes / 2;
  w->palette = palette;

  link_under(w, state.desktop);
  // Must follow the width and buffers, as window_clear ignores a record that is not open. It is
  // needed because the pool bytes may still hold a closed window's text.
  window_clear(w);
  return w;
}

// Slides the blocks down over the gaps. With the desktop's byte at 0, A's 4000 bytes at 1 and B's
// 1000 at 4001, closing A moves B to 1, its attributes to 501, and the used count to 1001.
// Pointers into a buffer taken before this call may be stale after it.
void buffer_pool_compact() {
  Window* order[WINDOW_POOL_SIZE];
  int n = 0;
  for (int i = 0; i < WINDOW_POOL_SIZE; ++i)
    if (state.window_pool[i].chars != nullptr) order[n++] = &state.window_pool[i];
  // In address order each block moves only down, onto bytes that are free or already moved; any
  // other order could overwrite a block still to be copied.
  std::sort(order, order + n, [](const Window* a, const Window* b) {
    return (a->chars - state.buffer_pool) < (b->chars - state.buffer_pool);
  });
  int32_t next = 0;
  for (int i = 0; i < n; ++i) {
    Window* w = order[i];
    const int32_t bytes = window_buffer_bytes(w);
    uint8_t* target = state.buffer_pool + next;
    if (w->chars != target) {
      std::memmove(target, w->chars, static_cast<size_t>(bytes));
      w->chars = target;
      w->attrs = w == state.desktop ? target : target + bytes / 2;
    }
    next += bytes;
  }
  state.buffer_pool_used = next;
}

void window_close(Window*& ref) {
  // A copy, because ref may be a field such as the owner's attached, which is cleared further down
  // while w is still needed.
  Window* w = ref;
  if (!window_is_open(w)) return;

  state.flush_hold = std::max<int16_t>(state.flush_hold, 1);
  w->dirty = false;
  // Draws what was already dirty with the full clip. The redraw after the erase is clipped to the
  // closed window, and would clear those flags without flushing changes elsewhere.
  redraw_dirty(0, 0, state.plane_cols, state.plane_rows);
  window_draw(w, DRAW_ERASE, 0, 0, state.plane_cols, state.plane_rows);

  // Taken while width is still set; the last redraw needs the area the window covered.
  const CellRect outer = outer_rect(w);
  unlink(w);
  w->width = 0;
  // A null chars pointer keeps the record out of the compaction, which is what frees its bytes.
  w->chars = nullptr;
  w->attrs = nullptr;
  buffer_pool_compact();
  redraw_dirty(clamp16(outer.col0), clamp16(outer.row0), clamp16(outer.col1 - outer.col0 + 1),
               clamp16(outer.row1 - outer.row0 + 1));

  // The owner may have been given another attached window since, so its pointer is cleared only if
  // it still names w.
  if (w->owner != nullptr && w->owner->attached == w) w->owner->attached = nullptr;
  w->owner = nullptr;
  // These calls recurse. w already has width 0, so a chain that leads back to it stops at the
  // first check.
  window_close(w->attached);
  window_close(w->vbar);
  window_close(w->hbar);
  // No record keeps a reference to the freed one, whoever closed it.
  for (int i = 1; i < WINDOW_POOL_SIZE; ++i) {
    Window& other = state.window_pool[i];
    if (other.attached == w) other.attached = nullptr;
    if (other.vbar == w) other.vbar = nullptr;
    if (other.hbar == w) other.hbar = nullptr;
  }
  ref = nullptr;
}

void window_move(Window* w, int16_t col, int16_t row) { move_chain(w, col, row, 0); }

void window_attach(Window* owner, Window* attached) {
  if (owner == nullptr || attached == nullptr) return;
  owner->attached = attached;
  attached->owner = owner;
  // The offset is fixed at this moment, so both windows should already be in place.
  owner->attach_dx = clamp16(attached->col - owner->col);
  owner->attach_dy = clamp16(attached->row - owner->row);
}

// Puts w directly under `over`, or on top when that is the desktop. Its bars follow, each directly
// under w, even when w itself stayed where it was.
void window_raise(Window* w, Window* over) {
  if (w == nullptr) return;
  if (window_is_open(w) && w != over && w->above != over && in_stack(over)) {
    state.flush_hold = std::max<int16_t>(state.flush_hold, 1);
    bool over_is_below = false;
    for (Window* u = w->below; u != state.desktop; u = u->below)
      if (u == over) {
        over_is_below = true;
        break;
      }
    // Going down uncovers the windows passed, up to and including `over`, so the overlapping ones
    // are marked. Going up uncovers only w. From the order A, B, C, putting A under C marks B and
    // C where they overlap it.
    if (over_is_below) {
      for (Window* u = w->below;; u = u->below) {
        if (windows_overlap(u, w)) u->dirty = true;
        if (u == over) break;
      }
    } else {
      w->dirty = true;
    }
    unlink(w);
    link_under(w, over);
  }
  if (w->vbar != nullptr) window_raise(w->vbar, w);
  if (w->hbar != nullptr) window_raise(w->hbar, w);
}

void window_set_attr(Window* w, uint8_t attribute) { set_attr_chain(w, attribute, 0); }

// A down of 0 moves the text up and blanks the last line; any other value moves it down and blanks
// the first.
void window_scroll_lines(Window* w, int16_t down) {
  if (!window_is_open(w)) return;
  const size_t cols = w->buf_cols;
  // For 80 by 25 cells this is 80 * 24 = 1920. With a single row it is 0, and the line is just
  // blanked.
  const size_t moved = cols * (w->buf_rows - 1u);
  uint8_t* blank_chars;
  uint8_t* blank_attrs;
  if (down == 0) {
    std::memmove(w->chars, w->chars + cols, moved);
    std::memmove(w->attrs, w->attrs + cols, moved);
    blank_chars = w->chars + moved;
    blank_attrs = w->attrs + moved;
  } else {
    std::memmove(w->chars + cols, w->chars, moved);
    std::memmove(w->attrs + cols, w->attrs, moved);
    blank_chars = w->chars;
    blank_attrs = w->attrs;
  }
  std::memset(blank_chars, ' ', cols);
  std::memset(blank_attrs, w->attr, cols);
  w->bar.width = 0;   // the cells under it have moved
  w->dirty = true;
}

void window_goto(Window* w, int16_t col, int16_t row) {
  if (w == nullptr) return;
  // The cursor is a cell index into the buffer: column 5 of row 2 in an 80 column buffer is 165.
  w->cursor = static_cast<uint16_t>(col + row * w->buf_cols);
}

void window_clear(Window* w) {
  if (!window_is_open(w)) return;
  const size_t cells = static_cast<size_t>(w->buf_cols) * w->buf_rows;
  std::memset(w->chars, ' ', cells);
  std::memset(w->attrs, w->attr, cells);
  w->bar.width = 0;
  w->cursor = 0;
  w->dirty = true;
}

// Frames count as part of the window. Windows side by side do not overlap: outer columns 0 to 9
// and 10 to 19 intersect as 10 to 9, which is empty.
bool windows_overlap(const Window* a, const Window* b) {
  if (a == nullptr || b == nullptr || a->frame == nullptr || b->frame == nullptr) return false;
  return !intersect(outer_rect(a), outer_rect(b)).empty();
}
