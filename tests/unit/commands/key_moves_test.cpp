/*
 * Feeds one cursor position and key at a time to key_move() and compares the horizontal and
 * vertical steps it returns with a table. The function gets plain values, so no screen or document
 * is set up, and the cursor itself never moves here.
 */
#include "commands/key_moves.h"

#include <gtest/gtest.h>

#include "screen/main_loop.h"

namespace {

struct Row {
  const char* what;
  uint16_t key;
  // The last row is rows - 1, so PgDn from row 15 of 20 gives 19 - 15 = 4, and PgUp from row 3
  // gives -3. With rows at 0 the move must be 0, not -1.
  int16_t row, rows;
  bool shift;
  int h, v;
};

// clang-format off
const Row kRows[] = {
    {"Up",                                KEY_UP,    5, 20, false,  0, -1},
    {"Down, even from the last row",      KEY_DOWN, 19, 20, false,  0,  1},
    {"Left",                              KEY_LEFT,  0, 20, false, -1,  0},
    {"Right with Shift is still one step", KEY_RIGHT, 0, 20, true,   1,  0},
    {"PgUp goes a page",                  KEY_PGUP, 15, 20, false,  0, -PAGE_ROWS},
    {"PgUp near the top stops at it",     KEY_PGUP,  3, 20, false,  0, -3},
    {"PgUp on the first row stays",       KEY_PGUP,  0, 20, false,  0,  0},
    {"PgDn goes a page",                  KEY_PGDN,  2, 20, false,  0,  PAGE_ROWS},
    {"PgDn near the end stops at the last row", KEY_PGDN, 15, 20, false, 0, 4},
    {"PgDn on the last row stays",        KEY_PGDN, 19, 20, false,  0,  0},
    {"PgDn on an empty sheet stays",      KEY_PGDN,  0,  0, false,  0,  0},
    {"Shift+PgUp is the previous screen", KEY_PGUP,  0, 20, true,   0, -SCREEN_STEP},
    {"Shift+PgDn is the next screen",     KEY_PGDN, 19, 20, true,   0,  SCREEN_STEP},
    {"other keys ask for nothing",        KEY_HOME,  5, 20, true,   0,  0},
};
// clang-format on

TEST(KeyMoves, KeysAskForTheirMoves) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.what);
    const KeyMove m = key_move(r.key, r.row, r.rows, r.shift);
    EXPECT_EQ(m.h, r.h);
    EXPECT_EQ(m.v, r.v);
  }
}

}  // namespace
