// The window engine: windows over off-screen planes, composed and copied
// to the display through the colour remap tables.
#pragma once
#include <cstdint>

#include "screen/formatted_text.h"

struct FrameSpec {
  int16_t top, bottom, left, right;   // side widths, 0 or 1
  int16_t style;                      // BoxStyle number
};

// Glyphs of a box style, code page 437: top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left.
struct BoxStyle {
  uint8_t glyph[8];
};

// The frames of frame_specs, by their use. A text resource may name one by
// its number.
enum class Frame : int16_t {
  box = 0,  // text boxes and boxed lists
  unused_1 = 1,
  none = 2,
  ruled_list = 3,
  table = 4,  // tables and the question box: the windows around them draw the rules
  footer = 5,
  gutter = 6,
  heading = 7,
  heading_lower_rule = 8,
  upper_rule = 9,
  footer_beside_gutter = 10,
  corner = 11,
  table_heading = 12,  // and the file preview
  keyhelp_panel = 13,
  unused_14 = 14,
};
constexpr int FRAME_COUNT = 15;
constexpr int BOX_STYLE_COUNT = 7;
extern const FrameSpec frame_specs[FRAME_COUNT];
inline const FrameSpec& frame_spec(Frame frame) { return frame_specs[static_cast<int16_t>(frame)]; }
extern const BoxStyle box_styles[BOX_STYLE_COUNT];

constexpr int WINDOW_POOL_SIZE = 40;
constexpr int32_t BUFFER_POOL_SIZE = 32000;
constexpr int PLANE_MAX_COLS = 128;
constexpr int PLANE_MAX_ROWS = 60;

// The cursor bar as laid in a window's buffer: the cells it covers, with
// each attribute before it and as it left it, so that taking it away gives
// back exactly what was there and touches no other cell.
struct CursorBar {
  int16_t col, row, width;   // width 0: no bar
  uint8_t before[PLANE_MAX_COLS];
  uint8_t laid[PLANE_MAX_COLS];
};

struct Window {
  uint8_t attr;
  uint8_t attr_override;   // 0xFF: none
  bool dirty;
  int16_t origin_col;
  int16_t origin_row;
  uint16_t buf_cols;
  uint16_t buf_rows;
  int16_t col;
  int16_t row;
  uint16_t width;          // 0 marks a free pool record
  uint16_t height;
  uint16_t cursor;         // cell index into the buffer
  const FrameSpec* frame;
  uint8_t* chars;
  uint8_t* attrs;
  Window* above;
  Window* below;
  Window* owner;
  Window* attached;
  Window* vbar;
  Window* hbar;
  int16_t attach_dx;
  int16_t attach_dy;
  const Palette* palette;
  CursorBar bar;
};

struct WindowDef {
  int16_t col, row, width, height;
  int16_t origin_col, origin_row;
  int16_t buf_cols, buf_rows;
  const FrameSpec* frame;
};

struct ScreenPlanes {
  uint8_t* screen_chars;
  uint8_t* screen_attrs;
  uint8_t* staging_chars;
  uint8_t* staging_attrs;
  uint8_t* cover;
};

// Window draw modes besides a buffer line number.
constexpr int16_t DRAW_WHOLE = -1;
constexpr int16_t DRAW_ERASE = -2;

// What the window engine holds; screen/ keeps it, other modules read it
// through the functions below and change it only through the engine's own.
struct WindowEngine;
const WindowEngine& window_engine();
// Forgets the planes, the pools and every window: the next screen_init
// allocates them again. Also the state from before the first screen_init:
// no screen exists.
void window_engine_reset();

// The display size (as the BIOS reports it) and the plane size W x H.
int16_t display_cols();
int16_t display_rows();
int16_t plane_cols();
int16_t plane_rows();
// Set by screen_init: the screen exists.
bool screen_ready();
const ScreenPlanes& screen_planes();
// The desktop is record 0 of the window pool: the top and the bottom of
// the stacking list.
Window* desktop();
const Window* window_pool();   // WINDOW_POOL_SIZE records

// The colour remap tables the display output goes through.
void screen_set_remap(const uint8_t fg[16], const uint8_t bg[16]);
const uint8_t* screen_fg_remap();
const uint8_t* screen_bg_remap();

// Passes left until the planes are copied to the display again (0 or
// below: at the end of this pass).
int16_t flush_hold();
void flush_hold_set(int16_t passes);
// Holds the flush for at least this many passes.
void flush_hold_at_least(int16_t passes);
// Passes each screen_refresh holds the next flush for.
uint16_t screen_refresh_delay();
void screen_set_refresh_delay(uint16_t passes);
// Every open window but the desktop is composed again at the next refresh.
void windows_mark_all_dirty();

void screen_init();
WindowDef& window_define(WindowDef& def, int16_t col, int16_t row, int16_t width, int16_t height,
                         int16_t origin_col, int16_t origin_row, int16_t buf_cols,
                         int16_t buf_rows, Frame frame);
Window* window_open(const WindowDef& def, const Palette* palette);
void window_close(Window*& w);
void window_move(Window* w, int16_t col, int16_t row);
void window_attach(Window* owner, Window* attached);
void window_raise(Window* w, Window* over);
void window_set_attr(Window* w, uint8_t attribute);
// A scroll bar beside the window's right frame side, or under its bottom.
enum class ScrollBarSide : int16_t { vertical = 0, horizontal = 1 };
void window_add_scrollbar(Window* w, ScrollBarSide side);
void window_scroll_to(Window* w, int16_t origin_col, int16_t origin_row);
void window_scroll_lines(Window* w, int16_t down);
void window_goto(Window* w, int16_t col, int16_t row);
void window_clear(Window* w);
// Whether the windows' outer rectangles (frames included) share a cell.
bool windows_overlap(const Window* a, const Window* b);
void window_draw(Window* w, int16_t mode, int16_t clip_col, int16_t clip_row, int16_t clip_width,
                 int16_t clip_height);
void redraw_dirty(int16_t clip_col, int16_t clip_row, int16_t clip_width, int16_t clip_height);
void screen_refresh();
void flush_rect(int16_t col, int16_t row, int16_t width, int16_t height);
void flush_pending();
void repaint_screen();

// The pending rectangle becomes the whole screen, so that the next flush
// writes every cell again (after console output overwrote the display).
void pending_rect_whole_screen();
// The display changed its size (a resized terminal, a shell that changed
// the mode): screen_cols and screen_rows take the new size; the planes
// keep theirs.
void screen_read_size();
