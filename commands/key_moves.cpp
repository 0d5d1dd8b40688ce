/*
 * Turns a movement key into a column and row offset and moves nothing itself; a key without a case
 * leaves both at 0.
 */
#include "commands/key_moves.h"

#include <algorithm>

#include "screen/main_loop.h"

KeyMove key_move(uint16_t key, int16_t row, int16_t rows, bool shift) {
  KeyMove m;
  switch (key) {
    case KEY_UP: m.v = -1; break;
    case KEY_DOWN: m.v = 1; break;
    case KEY_LEFT: m.h = -1; break;
    case KEY_RIGHT: m.h = 1; break;
    // At row 4, PgUp gives -4, not -10.
    case KEY_PGUP: m.v = shift ? -SCREEN_STEP : -std::min<int>(row, PAGE_ROWS); break;
    case KEY_PGDN:
      // With 20 rows, row 15 gives 4; an empty sheet would give -1, so 0 is the floor.
      m.v = shift ? SCREEN_STEP : std::max(0, std::min<int>(rows - row - 1, PAGE_ROWS));
      break;
    default: break;
  }
  return m;
}

bool is_screen_step(const KeyMove& move) {
  return move.v == SCREEN_STEP || move.v == -SCREEN_STEP;
}
