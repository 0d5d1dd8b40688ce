// Scroll bars and their thumbs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen_fixture.h"

namespace {

// Turns the bar's characters into readable glyphs in buffer order. A vertical bar is one column
// wide, so its string reads from top to bottom.
std::string bar_text(const Window* bar) {
  std::string out;
  const size_t cells = static_cast<size_t>(bar->buf_cols) * bar->buf_rows;
  for (size_t i = 0; i < cells; ++i) out += grid::glyph(bar->chars[i]);
  return out;
}

using ScrollbarTest = ScreenTest;

// The frame adds a cell on each side, so the bar stands at column 10 + 5 + 1 = 16, starts at row 5
// - 1 = 4 and is 5 + 2 = 7 high. Origin 1 already moves the thumb off the top, and origin 14 still
// leaves one blank cell below it.
TEST_F(ScrollbarTest, VerticalBarStandsRightOfTheFrameAndFollowsTheOrigin) {
  Window* w = open(10, 5, 5, 5, Frame::box, 5, 21);
  window_add_scrollbar(w, ScrollBarSide::vertical);
  ASSERT_NE(w->vbar, nullptr);
  EXPECT_EQ(w->vbar->col, 16);
  EXPECT_EQ(w->vbar->row, 4);
  EXPECT_EQ(w->vbar->height, 7);
  EXPECT_EQ(w->origin_row, 0);
  EXPECT_EQ(bar_text(w->vbar), "##     ");
  const std::vector<std::pair<int, const char*>> steps = {
      {1, " ##    "}, {8, "   ##  "}, {14, "    ## "}, {15, "     ##"}, {0, "##     "}};
  for (const auto& [row, expected] : steps) {
    SCOPED_TRACE(row);
    // Cleared before each step so that the check below proves the scroll itself marked the bar.
    w->vbar->dirty = false;
    window_scroll_to(w, 0, static_cast<int16_t>(row));
    EXPECT_EQ(w->origin_row, row);
    EXPECT_EQ(bar_text(w->vbar), expected);
    EXPECT_TRUE(w->vbar->dirty);
  }
  // Adding a bar that is already there must not take another record: the window and its one bar
  // make 2.
  window_add_scrollbar(w, ScrollBarSide::vertical);
  EXPECT_EQ(open_records(), 2);
}

// Without a frame the bar lies directly below the window, at row 5 + 1 = 6, and is as wide as the
// window. The thumb is three cells here.
TEST_F(ScrollbarTest, HorizontalBarStandsBelowAndFollowsTheOrigin) {
  Window* w = open(10, 5, 10, 1, Frame::none, 41, 2);
  window_add_scrollbar(w, ScrollBarSide::horizontal);
  ASSERT_NE(w->hbar, nullptr);
  EXPECT_EQ(w->hbar->col, 10);
  EXPECT_EQ(w->hbar->row, 6);
  EXPECT_EQ(bar_text(w->hbar), "^^^       ");
  const std::vector<std::pair<int, const char*>> steps = {
      {1, " ^^^      "}, {20, "     ^^^  "}, {29, "      ^^^ "}, {30, "       ^^^"}};
  for (const auto& [col, expected] : steps) {
    SCOPED_TRACE(col);
    window_scroll_to(w, static_cast<int16_t>(col), 0);
    EXPECT_EQ(bar_text(w->hbar), expected);
  }
}

// Each buffer row holds its own digit, so origin 7 shows rows 7 and 8. The fourth column is the
// bar, with its thumb in the lower cell.
TEST_F(ScrollbarTest, ScrolledViewReachesTheDisplay) {
  Window* w = open(0, 0, 3, 2, Frame::none, 3, 10);
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 3; ++col) w->chars[row * 3 + col] = static_cast<uint8_t>('0' + row);
  window_add_scrollbar(w, ScrollBarSide::vertical);
  window_scroll_to(w, 0, 7);
  screen_refresh();
  EXPECT_EQ(shown(0, 0, 4, 2), "777 \n888#");
}

TEST_F(ScrollbarTest, ScrollingToTheCurrentOriginTouchesNothing) {
  Window* w = open(10, 5, 5, 5, Frame::box, 5, 21);
  window_add_scrollbar(w, ScrollBarSide::vertical);
  window_scroll_to(w, 0, 4);
  screen_refresh();
  // A mark over the bar's first cell: if the bar were drawn again, the mark would be lost.
  w->vbar->chars[0] = 'X';
  window_scroll_to(w, 0, 4);
  EXPECT_EQ(w->vbar->chars[0], 'X');
  EXPECT_FALSE(w->vbar->dirty);
  EXPECT_FALSE(w->dirty);
}

// A bar of one cell leaves the thumb no room to move. The attributes follow the characters in the
// buffer, so a thumb drawn one cell too far would change attrs[0].
TEST_F(ScrollbarTest, ThumbOfAOneCellBarStaysInsideIt) {
  Window* w = open(10, 5, 4, 1, Frame::none, 4, 5);
  window_add_scrollbar(w, ScrollBarSide::vertical);
  ASSERT_NE(w->vbar, nullptr);
  ASSERT_EQ(w->vbar->buf_rows, 1);
  // Origin 0 comes last because the window starts there, and scrolling to the current origin draws
  // nothing.
  for (int16_t row : {1, 2, 3, 0}) {
    SCOPED_TRACE(row);
    window_scroll_to(w, 0, row);
    EXPECT_EQ(bar_text(w->vbar), "#");
    EXPECT_EQ(w->vbar->attrs[0], 0x1E);   // the cell after the bar's characters
  }
}

TEST_F(ScrollbarTest, ThreeRowBufferPlacesTheThumbWithoutDividingByZero) {
  // One visible row: the thumb is at the top or at the bottom.
  Window* one = open(10, 5, 3, 1, Frame::box, 3, 3);
  // The bar is 1 + 2 = 3 cells high and the thumb takes 2, which leaves no position between top
  // and bottom.
  window_add_scrollbar(one, ScrollBarSide::vertical);
  EXPECT_EQ(bar_text(one->vbar), "## ");
  window_scroll_to(one, 0, 1);
  EXPECT_EQ(bar_text(one->vbar), " ##");

  // No visible row: the one origin between the ends puts it in the middle.
  Window* none = open(30, 5, 3, 0, Frame::box, 3, 3);
  window_add_scrollbar(none, ScrollBarSide::vertical);
  ASSERT_EQ(none->vbar->height, 2);
  EXPECT_EQ(bar_text(none->vbar), "# ");
  window_scroll_to(none, 0, 1);
  EXPECT_EQ(bar_text(none->vbar), " #");
  window_scroll_to(none, 0, 2);
  EXPECT_EQ(bar_text(none->vbar), " #");
}

// The column is set after opening, since a negative one in the definition asks for cascading. The
// bar must keep the computed column -20 + 5 = -15 and not be cascaded itself.
TEST_F(ScrollbarTest, BarOfAWindowLeftOfTheScreenStaysBesideIt) {
  Window* w = open(0, 10, 5, 2, Frame::none, 5, 10);
  w->col = -20;
  window_add_scrollbar(w, ScrollBarSide::vertical);
  ASSERT_NE(w->vbar, nullptr);
  EXPECT_EQ(w->vbar->col, -15);
  EXPECT_EQ(w->vbar->row, 10);
}

}  // namespace
