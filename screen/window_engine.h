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

// The rectangle flush_rect gathers while flush_hold is above 0.
extern CellRect pending_rect;
void pending_rect_reset();

// True when a display update is waiting: a pending rectangle or a window
// to compose.
bool screen_update_waiting();

// Stores a value computed in int into a 16-bit field without wrapping.
int16_t clamp16(long value);
