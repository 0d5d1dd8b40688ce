// Attribute codes, printing into window buffers, measuring.
#include <gtest/gtest.h>

#include <string>

#include "screen_fixture.h"

namespace {

class FormattedTextTest : public ScreenTest {
 protected:
  // A lowercase code letter picks a palette entry by its place in the alphabet. Entries below 16
  // set the foreground. From 16 on they set the background to the value less 16, modulo 16, so 35
  // gives 3 and turns 0x12 into 0x32.
  FormattedTextTest() {
    palette.entry[2] = 16 + 5;    // c: background 5
    palette.entry[4] = 12;        // e: foreground 12
    palette.entry[5] = 32 + 3;    // f: background (35 - 16) mod 16 = 3
  }

  // Returns the rows run together without separators, so in a window 3 wide the second row starts
  // at index 3.
  std::string buffer(const Window* w) const {
    return std::string(reinterpret_cast<const char*>(w->chars),
                       static_cast<size_t>(w->buf_cols) * w->buf_rows);
  }
};

// Digits and A to F set the foreground, G to V the background, and Z the whole attribute to 0x1E.
// For 0x7F, G clears the background to give 0x0F and 4 then makes it 0x04. Unknown letters such as
// q change nothing, yet are swallowed: the x still lands in cell 0.
TEST_F(FormattedTextTest, CodesChangeTheTextAttributeOnly) {
  struct Case {
    uint8_t before;
    const char* text;
    uint8_t after;
  };
  const Case cases[] = {
      {0x00, "`Z", 0x1E}, {0x7F, "`G`4", 0x04}, {0x00, "`A", 0x0A}, {0x00, "`V", 0xF0},
      {0x12, "`c", 0x52}, {0x12, "`e", 0x1C},  {0x12, "`f", 0x32}, {0x12, "`q", 0x12},
      {0x12, "`z", 0x12},
  };
  Window* w = open(0, 0, 10, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window_clear(w);
    set_text_attr(c.before);
    window_print(w, (std::string(c.text) + "x").c_str());
    EXPECT_EQ(w->cursor, 1);
    EXPECT_EQ(w->chars[0], 'x');
    EXPECT_EQ(w->attrs[0], c.after);
    EXPECT_EQ(w->chars[1], ' ');
  }
}

// The cursor may rest one past the last cell, and scrolling waits for the next character. X in the
// last cell of abcd leaves the cursor at 4; Y then scrolls, giving cXY. A line feed in the last
// row scrolls at once. In a window 2 wide, AB fills its row, so the line feed after it skips a
// whole row. A lone backtick at the end is dropped, and a carriage return is stored like any
// character.
TEST_F(FormattedTextTest, PrintingStoresAtTheCursorAndScrollsPastTheEnd) {
  struct Case {
    int cols, rows;
    const char* initial;   // buffer contents before
    int cursor;
    const char* text;
    const char* expected;
    int cursor_after;
  };
  const Case cases[] = {
      {3, 1, "   ", 0, "``", "`  ", 1},
      {3, 1, "   ", 0, "`!", "!  ", 1},
      {3, 1, "   ", 0, "ab`", "ab ", 2},
      {3, 3, "         ", 0, "AB\nCD", "AB CD    ", 5},
      {2, 3, "      ", 0, "AB\nCD", "AB  CD", 6},
      {2, 2, "abcd", 3, "X", "abcX", 4},
      {2, 2, "abcd", 3, "XY", "cXY ", 3},
      {3, 2, "abcdef", 3, "\n", "def   ", 3},
      {3, 2, "      ", 0, "abcdefghij", "ghij  ", 4},
      {3, 2, "abcdef", 0, "\r", "\rbcdef", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts each case from an empty screen, so windows of earlier cases do not pile up.
    screen_init();
    Window* w = open(0, 0, c.cols, c.rows);
    std::memcpy(w->chars, c.initial, static_cast<size_t>(c.cols * c.rows));
    w->cursor = static_cast<uint16_t>(c.cursor);
    window_print(w, c.text);
    EXPECT_EQ(buffer(w), c.expected);
    EXPECT_EQ(w->cursor, c.cursor_after);
  }
}

// The cell limit applies to the first line; later lines are bounded by the row's width alone.
// Unlike window_print, a line feed after a full row goes to the next row, not the one after: abcd
// leaves the cursor at 4 and xy starts there.
TEST_F(FormattedTextTest, PrintingWithinCellsNeverRunsIntoTheNextRow) {
  struct Case {
    int cursor;
    const char* text;
    int cells;
    const char* expected;   // a 4 x 3 buffer of dots before
    int cursor_after;
  };
  const Case cases[] = {
      {0, "abcdef", 3, "abc.........", 3},         // cut at the cells given
      {1, "abcdef", 9, ".abc........", 4},         // and at the end of the row
      {0, "abcdef\nxy", 2, "ab..xy......", 6},     // a line feed goes on at the next row
      {0, "abcd\nxy", 9, "abcdxy......", 6},       // even from a row filled to its end
      {0, "ab\nlong line", 9, "ab..long....", 8},  // later lines take their own row
      {8, "abcdef", 9, "........abcd", 12},        // the last row: nothing scrolls
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    screen_init();
    Window* w = open(0, 0, 4, 3);
    std::memset(w->chars, '.', 12);
    w->cursor = static_cast<uint16_t>(c.cursor);
    window_print_cells(w, c.text, static_cast<int16_t>(c.cells));
    EXPECT_EQ(buffer(w), c.expected);
    EXPECT_EQ(w->cursor, c.cursor_after);
  }
  // Codes past the cut still apply, as they would have without it.
  Window* w = open(0, 0, 4, 1);
  set_text_attr(0x07);
  window_print_cells(w, "ab`4cd", 2);
  EXPECT_EQ(text_attr(), 0x04);
}

TEST_F(FormattedTextTest, OneLineOnACleanWindowIsDrawnAtOnce) {
  Window* w = open(5, 2, 10, 3);
  // The window must be clean before printing, or the text would wait for the next refresh. The
  // update list is emptied next, so it records just what the print draws.
  screen_refresh();
  fake.display.updates.clear();
  set_text_attr(0x4E);
  window_print(w, "hi");
  EXPECT_EQ(shown(5, 2, 3, 1), "hi ");
  ASSERT_EQ(fake.display.updates.size(), 1u);
  EXPECT_EQ(fake.display.updates[0].first_row, 2);
  EXPECT_EQ(fake.display.updates[0].row_count, 1);
  EXPECT_FALSE(w->dirty);
  EXPECT_EQ(text_attr(), 0x0F);   // every display write resets it
  EXPECT_EQ(fake.display.shown_attr(5, 2), 0x4E);
}

// Two things put off drawing: an open line hold, and text with a line feed in it. In both cases
// the window is marked dirty and the display stays as it was until screen_refresh.
TEST_F(FormattedTextTest, HeldOrMultiLineOutputWaitsForTheRefresh) {
  Window* w = open(5, 2, 10, 3);
  screen_refresh();
  line_hold_begin();
  window_print(w, "held");
  EXPECT_TRUE(w->dirty);
  EXPECT_EQ(shown(5, 2, 4, 1), "    ");

  screen_refresh();
  line_hold_end();
  window_goto(w, 0, 1);
  window_print(w, "AB\nCD");
  EXPECT_TRUE(w->dirty);
  EXPECT_EQ(shown(5, 3, 2, 1), "  ");
  screen_refresh();
  EXPECT_EQ(shown(5, 2, 4, 3), "held\nAB  \nCD  ");
}

// Codes take no cells and a doubled backtick takes one. The first case counts a space, nine for
// File Name and five for the rest, 15 in all; the %s is measured as it stands, not filled in.
TEST(VisibleWidth, CountsTheCellsOfTheFirstLine) {
  const std::pair<const char*, int> cases[] = {
      {" `iFile Name`Z (%s)", 15}, {"`c--------`Z", 8}, {"``", 1}, {"`!", 1},
      {"ab`", 2},                  {"ab\ncd", 2},       {"`q", 0}, {"", 0}};
  for (const auto& [text, width] : cases) EXPECT_EQ(visible_width(text), width) << text;
}

// Foreground codes give 0 to 15, background codes the same range shifted up four bits: H is 1
// after G, so 0x10. Both 0 and G give 0, so the value alone does not tell which half was meant. Z
// sets a whole attribute and has no nibble, hence 255.
TEST(ColourCode, GivesANibbleInPlaceOr255) {
  const std::pair<char, int> cases[] = {{'7', 7},    {'H', 0x10}, {'Z', 255}, {'0', 0},
                                        {'F', 15},   {'G', 0},    {'V', 0xF0}, {'a', 255},
                                        {'!', 255},  {'\0', 255}};
  for (const auto& [c, value] : cases) EXPECT_EQ(colour_code(c), value) << c;
}

}  // namespace
