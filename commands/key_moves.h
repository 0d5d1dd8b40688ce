// The cursor moves that the movement keys ask for on a sheet.
#pragma once
#include <cstdint>

// Rows of a move that means "the next screen" (or, negative, the previous).
constexpr int SCREEN_STEP = 1000;
// Rows PgUp and PgDn go.
constexpr int PAGE_ROWS = 10;

struct KeyMove {
  int h = 0;  // columns
  int v = 0;  // rows, or ±SCREEN_STEP
};

// What `key` asks for with the cursor at `row` of a sheet of `rows` rows:
// the arrows one step, PgUp and PgDn a page within the sheet, and with
// Shift a whole screen. Other keys ask for nothing.
KeyMove key_move(uint16_t key, int16_t row, int16_t rows, bool shift);
bool is_screen_step(const KeyMove& move);
