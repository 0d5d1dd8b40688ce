// Pieces the window engine's own files share; not for other modules.
#pragma once
#include <cstdint>

#include "screen/windows.h"

// A rectangle of cells with inclusive bounds; empty when a bound crosses.
struct CellRect {
  int col0, row0, col1, row1;
  bool empty() const { return col1 < col0 || row1 < row0; }
};

CellRect intersect(const CellRect& a, const CellRect& b);
CellRect plane_rect();
CellRect outer_rect(const Window* w);
CellRect inner_rect(const Window* w);

// An open record of the pool other than the desktop.
bool window_is_open(const Window* w);

// Bytes a record holds in the buffer pool.
int32_t window_buffer_bytes(const Window* w);
void buffer_pool_compact();

struct WindowEngine {
  int16_t display_cols = 80;
  int16_t display_rows = 25;
  int16_t plane_cols = 80;
  int16_t plane_rows = 25;
  bool screen_ready = false;
  ScreenPlanes planes{};
  Window* window_pool = nullptr;   // WINDOW_POOL_SIZE records
  Window* desktop = nullptr;       // record 0
  uint8_t* buffer_pool = nullptr;
  int32_t buffer_pool_used = 0;
  uint8_t fg_remap[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  uint8_t bg_remap[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  int16_t flush_hold = 0;
  uint16_t refresh_delay = 0;
  int16_t cascade_col = 1;
  int16_t cascade_row = 0;
  // The rectangle flush_rect gathers while flush_hold is above 0.
  CellRect pending_rect{};
  // The attribute window_print gives the characters it stores.
  uint8_t text_attr = 0x0F;
  // While set, window_print leaves redrawing to the next refresh.
  bool line_hold = false;
};

// The engine's state, for the engine's own files (and its tests, to read).
WindowEngine& engine();

void pending_rect_reset();

// True when a display update is waiting: a pending rectangle or a window
// to compose.
bool screen_update_waiting();

// Stores a value computed in int into a 16-bit field without wrapping.
int16_t clamp16(long value);
