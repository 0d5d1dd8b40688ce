// The window pool, composition, clipping and flushing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/window_engine.h"
#include "screen_fixture.h"

namespace {

// One letter for each attribute the tests expect: '.' is the desktop, 'w' the windows' default,
// 'o' the override and 'R' the value used for remapped or specially coloured cells.
const std::map<uint8_t, char> kAttrs = {{0x08, '.'}, {0x1E, 'w'}, {0x70, 'o'}, {0x4F, 'R'}};

// Puts a newline between the lines but none after the last, the form in which the grid helpers
// return several rows.
std::string rows(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

// A display size and the plane size that screen_init should choose for it.
struct SizeCase {
  int columns, rows, plane_cols, plane_rows;
};

// Not built on ScreenTest, because each case must set its display size before it calls
// screen_init.
class ScreenInitTest : public ::testing::TestWithParam<SizeCase> {};

// The planes take the display's size up to 128 x 60, each direction capped by itself: 132 x 43
// gives 128 x 43. The last row is the one checked, since it would be the one left blank if the
// planes were filled too short.
TEST_P(ScreenInitTest, PlanesTakeTheDisplaySizeCappedAndShowTheDesktop) {
  const SizeCase c = GetParam();
  platform::FakePlatform fake;
  fake.display.set_size(c.columns, c.rows);
  screen_init();
  EXPECT_EQ(display_cols(), c.columns);
  EXPECT_EQ(display_rows(), c.rows);
  EXPECT_EQ(plane_cols(), c.plane_cols);
  EXPECT_EQ(plane_rows(), c.plane_rows);
  EXPECT_EQ(window_engine().buffer_pool_used, 1);
  const int last = c.plane_rows - 1;
  EXPECT_EQ(grid::plane_text(0, last, c.plane_cols, 1), std::string(c.plane_cols, '#'));
  EXPECT_EQ(grid::plane_attrs(0, last, c.plane_cols, 1, kAttrs), std::string(c.plane_cols, '.'));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenInitTest,
                         ::testing::Values(SizeCase{80, 25, 80, 25}, SizeCase{132, 43, 128, 43},
                                           SizeCase{200, 70, 128, 60}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           // Test names may hold only letters, digits and underscores, so an "x"
                           // joins the two numbers.
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

using WindowTest = ScreenTest;

// The default attribute 0x1E has background 1 and foreground 14. The tables turn these into 4 and
// 15, so the display gets 0x4F, shown as 'R'. The mapping happens on the way to the display, which
// is why the planes still hold 0x1E.
TEST_F(WindowTest, FramedWindowReachesTheDisplayThroughTheRemapTables) {
  uint8_t fg[16], bg[16];
  for (int i = 0; i < 16; ++i) fg[i] = bg[i] = static_cast<uint8_t>(i);
  fg[14] = 15;
  bg[1] = 4;
  screen_set_remap(fg, bg);
  Window* w = open(2, 1, 4, 2, Frame::box);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->attr, 0x1E);
  fill(w, "abcdefgh");
  screen_refresh();
  EXPECT_EQ(shown(0, 0, 8, 5), rows({"#1====2#", "#!abcd!#", "#!efgh!#", "#4====3#", "########"}));
  EXPECT_EQ(grid::shown_attrs(fake.display, 0, 0, 8, 4, kAttrs),
            rows({".RRRRRR.", ".RRRRRR.", ".RRRRRR.", ".RRRRRR."}));
  // The planes keep the window's own attribute.
  EXPECT_EQ(grid::plane_attrs(1, 0, 6, 1, kAttrs), "wwwwww");
}

// The same window is drawn first as the topmost one and then with another above it. The second one
// lies far away, so both pictures of the first must be equal.
TEST_F(WindowTest, CoveredWindowComposesLikeATopmostOne) {
  Window* a = open(2, 1, 5, 3, Frame::box);
  fill(a, "abcde");
  screen_refresh();
  const std::string alone = grid::plane_text(0, 0, 10, 6);
  ASSERT_NE(alone.find("abcde"), std::string::npos);

  // Starting the screen again frees the records, so the window has to be opened anew and the old
  // pointer given up.
  screen_init();
  a = open(2, 1, 5, 3, Frame::box);
  fill(a, "abcde");
  Window* far = open(50, 10, 5, 3, Frame::box);
  // The windows form a ring through the desktop, and the topmost one has the desktop as its above.
  // This makes sure that the window really is a covered one.
  ASSERT_NE(a->above, desktop());
  screen_refresh();
  EXPECT_EQ(grid::plane_text(0, 0, 10, 6), alone);
  EXPECT_NE(far, nullptr);
}

// Each window covers a corner of the one before. Closing the third must bring back the part of the
// second beneath it and the desktop everywhere else.
TEST_F(WindowTest, ClosingTheTopOfThreeBringsBackWhatItCovered) {
  Window* a = open(0, 0, 6, 3);
  Window* b = open(2, 1, 6, 3);
  Window* c = open(4, 2, 6, 3);
  fill(a, "a");
  fill(b, "b");
  fill(c, "c");
  screen_refresh();
  EXPECT_EQ(shown(0, 0, 12, 6), rows({"aaaaaa######", "aabbbbbb####", "aabbcccccc##",
                                      "##bbcccccc##", "####cccccc##", "############"}));
  window_close(c);
  EXPECT_EQ(c, nullptr);
  screen_refresh();
  EXPECT_EQ(shown(0, 0, 12, 6), rows({"aaaaaa######", "aabbbbbb####", "aabbbbbb####",
                                      "##bbbbbb####", "############", "############"}));
  // These cells lay partly under the closed window, so their attributes must return to the
  // desktop's along with the characters.
  EXPECT_EQ(grid::shown_attrs(fake.display, 8, 3, 4, 2, kAttrs), rows({"....", "...."}));
}

// The four records are the window, its attached window and two bars. Closing the owner must
// release all of them and their buffers, leaving only the desktop's byte.
TEST_F(WindowTest, ClosingAWindowTakesItsAttachedWindowAndBars) {
  Window* w = open(10, 5, 10, 4, Frame::box, 30, 20);
  Window* x = open(10, 11, 10, 1);
  window_attach(w, x);
  window_add_scrollbar(w, ScrollBarSide::vertical);
  window_add_scrollbar(w, ScrollBarSide::horizontal);
  EXPECT_EQ(open_records(), 4);
  screen_refresh();
  window_close(w);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(open_records(), 0);
  EXPECT_EQ(window_engine().buffer_pool_used, 1);
  screen_refresh();
  for (int row = 0; row < 25; ++row) EXPECT_EQ(shown(0, row, 80, 1), std::string(80, '#'));
}

// Each cell takes two bytes, so the windows need 40, 80 and 10. Closing the second moves the third
// down to offset 1 + 40 = 41, with its attributes 5 bytes later at 46. A pointer into a window's
// buffer must therefore be fetched again after any close.
TEST_F(WindowTest, CompactionMovesLaterBuffersDownIntact) {
  Window* a = open(0, 0, 10, 2);
  Window* b = open(0, 5, 20, 2);
  Window* c = open(0, 10, 5, 1);
  fill(a, "0123456789");
  fill(c, "vwxyz");
  EXPECT_EQ(window_engine().buffer_pool_used, 1 + 40 + 80 + 10);
  window_close(b);
  EXPECT_EQ(window_engine().buffer_pool_used, 1 + 40 + 10);
  EXPECT_EQ(c->chars, window_engine().buffer_pool + 41);
  EXPECT_EQ(c->attrs, window_engine().buffer_pool + 46);
  screen_refresh();
  EXPECT_EQ(shown(0, 10, 5, 1), "vwxyz");
  EXPECT_EQ(shown(0, 1, 10, 1), "0123456789");
  EXPECT_EQ(grid::shown_attrs(fake.display, 0, 10, 5, 1, kAttrs), "wwwww");
}

TEST_F(WindowTest, FullBufferPoolRefusesAndLeavesTheRecordFree) {
  // 1 (desktop) + 31,996 + 2 = 31,999 bytes in use; 2 more would pass 32,000.
  Window* big = open(0, 0, 2, 2, Frame::none, 2, 7999);
  Window* small = open(10, 0, 1, 1);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(window_engine().buffer_pool_used, 31999);
  small->chars[0] = 'S';
  EXPECT_EQ(open(20, 0, 1, 1), nullptr);
  EXPECT_EQ(window_engine().buffer_pool_used, 31999);
  EXPECT_EQ(open_records(), 2);
  // Record 0 is the desktop and 1 and 2 are the open windows, so the refused window tried record
  // 3. Its width must be back at 0 and its buffer pointer null, or the record would count as
  // taken.
  EXPECT_EQ(window_pool()[3].width, 0);
  EXPECT_EQ(window_pool()[3].chars, nullptr);

  window_close(big);   // compaction walks every record
  EXPECT_EQ(window_engine().buffer_pool_used, 3);
  screen_refresh();
  EXPECT_EQ(shown(10, 0, 1, 1), "S");
  // Closing the large window leaves 3 bytes in use, so the size refused above now fits.
  EXPECT_NE(open(20, 0, 1, 1), nullptr);
}

// The pool has room for 39 windows besides the desktop. The next one is refused, and closing any
// of them makes one record free again.
TEST_F(WindowTest, PoolHoldsThirtyNineWindows) {
  std::vector<Window*> opened;
  for (int i = 0; i < 39; ++i) opened.push_back(open(i, 0, 1, 1));
  for (Window* w : opened) EXPECT_NE(w, nullptr);
  EXPECT_EQ(open(0, 1, 1, 1), nullptr);
  window_close(opened[7]);
  EXPECT_NE(open(0, 1, 1, 1), nullptr);
}

TEST_F(WindowTest, InvalidDefinitionsAreRefused) {
  EXPECT_EQ(open(0, 0, 0, 1), nullptr);        // width 0 marks a free record
  EXPECT_EQ(open(0, 0, 3, -1), nullptr);
  WindowDef def;
  EXPECT_EQ(window_open(window_define(def, 0, 0, 3, 1, 0, 0, 0, 1, Frame::none), &palette), nullptr);
  // Defined directly, because open() would replace a negative buffer size with the window's own.
  EXPECT_EQ(window_open(window_define(def, 0, 0, 3, 1, 0, 0, 3, -2, Frame::none), &palette), nullptr);
  EXPECT_EQ(open_records(), 0);
  EXPECT_EQ(window_engine().buffer_pool_used, 1);
  // An unknown frame number must fall back to the frameless entry and not be used as an index.
  window_define(def, 0, 0, 1, 1, 0, 0, 1, 1, static_cast<Frame>(99));
  EXPECT_EQ(def.frame, &frame_spec(Frame::none));
}

// Column -1 asks for a cascaded place, and the given row 99 is then ignored. Each window goes 4
// columns right and 3 rows down, until the sixth goes on to column 24 but returns to row 5.
TEST_F(WindowTest, CascadePlacementSteps) {
  const int expected[][2] = {{4, 3}, {8, 6}, {12, 9}, {16, 12}, {20, 15}, {24, 5}};
  for (const auto& e : expected) {
    Window* w = open(-1, 99, 2, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->col, e[0]);
    EXPECT_EQ(w->row, e[1]);
  }
}

// Planes this small leave almost no room for the steps, so the second window already comes back to
// column 2 instead of going on to 8.
TEST(CascadeTinyPlanes, PlanesOfTwelveCellsDoNotDivideByZero) {
  platform::FakePlatform fake;
  fake.display.set_size(12, 12);
  screen_init();
  Palette p = test_palette();
  WindowDef def;
  window_define(def, -1, 0, 2, 1, 0, 0, 2, 1, Frame::none);
  Window* first = window_open(def, &p);
  Window* second = window_open(def, &p);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->col, 4);
  EXPECT_EQ(second->col, 2);
  EXPECT_EQ(second->row, 3);
}

// window_raise puts a window directly below the one given as over; with the desktop as over it
// goes to the top. Only the window that moves is marked dirty, and one that is already in place is
// not marked at all.
TEST_F(WindowTest, RaiseReordersAndMarksOnlyWhatChanges) {
  const std::string a_on_top = rows({"aaaaaa##", "aaaaaabb", "aaaaaabb", "##bbbbbb"});
  struct Case {
    const char* name;
    bool raise_a;   // else raise b
    bool over_desktop;
    bool a_dirty, b_dirty;
    std::string picture;
  };
  const Case cases[] = {
      {"a to the top", true, true, true, false, a_on_top},
      {"b under a", false, false, true, false, a_on_top},
      {"a under b, where it is", true, false, false, false,
       rows({"aaaaaa##", "aabbbbbb", "aabbbbbb", "##bbbbbb"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs the starting order with b above a, so the screen is set up again each time.
    screen_init();
    Window* a = open(0, 0, 6, 3);
    Window* b = open(2, 1, 6, 3);
    fill(a, "a");
    fill(b, "b");
    screen_refresh();
    Window* w = c.raise_a ? a : b;
    Window* over = c.over_desktop ? desktop() : (c.raise_a ? b : a);
    window_raise(w, over);
    EXPECT_EQ(a->dirty, c.a_dirty);
    EXPECT_EQ(b->dirty, c.b_dirty);
    // A raise that marks a window also leaves a flush hold of 1; one that changes nothing leaves
    // it at 0.
    EXPECT_EQ(flush_hold(), c.a_dirty || c.b_dirty ? 1 : 0);
    screen_refresh();
    EXPECT_EQ(shown(0, 0, 8, 4), c.picture);
  }
}

// The override is applied while drawing and does not touch the stored attributes. 0x70 covers the
// content, frame, bar and attached window, and 0xFF takes it away again, so the cell with 0x4F
// comes back as 'R'.
TEST_F(WindowTest, AttributeOverrideCoversContentFrameAndAttachedWindows) {
  Window* w = open(2, 1, 3, 1, Frame::box, 3, 10);
  Window* x = open(2, 4, 3, 1);
  window_attach(w, x);
  window_add_scrollbar(w, ScrollBarSide::vertical);
  fill(w, "abc");
  fill(x, "xyz");
  w->attrs[1] = 0x4F;
  window_set_attr(w, 0x70);
  screen_refresh();
  EXPECT_EQ(grid::plane_attrs(1, 0, 6, 5, kAttrs),
            rows({"oooooo", "oooooo", "oooooo", "......", ".ooo.."}));
  EXPECT_EQ(w->attrs[1], 0x4F);
  window_set_attr(w, 0xFF);
  screen_refresh();
  EXPECT_EQ(grid::plane_attrs(1, 0, 6, 5, kAttrs),
            rows({"wwwwww", "wwRwww", "wwwwww", "......", ".www.."}));
}

// The window would end at column 88, but the planes end at 79. Of its 79 columns 70 remain, and
// neither the right side nor its corners may appear.
TEST_F(WindowTest, WindowRunningOffTheRightEdgeIsClippedWithoutItsRightSide) {
  Window* w = open(10, 1, 79, 1, Frame::box);
  fill(w, "0123456789");
  screen_refresh();
  EXPECT_EQ(shown(8, 0, 72, 1), "#1" + std::string(70, '='));
  EXPECT_EQ(shown(8, 1, 4, 1), "#!01");
  // Column 76 shows the window's cell 66, and the text repeats every 10 characters, so it starts
  // with '6'.
  EXPECT_EQ(shown(76, 1, 4, 1), "6789");
  EXPECT_EQ(shown(76, 2, 4, 1), "====");
}

// Two columns and one row lie outside, so the first cell shown is 1 * 6 + 2 = 8, the letter 'I'. A
// window that was shifted into view would start with 'A'.
TEST_F(WindowTest, WindowsPartlyOffThePlanesAreClippedNotShifted) {
  Window* w = open(0, 0, 6, 4);
  ASSERT_NE(w, nullptr);
  w->col = -2;   // a negative column in the definition asks for cascading
  w->row = -1;
  fill(w, "ABCDEFGHIJKLMNOPQRSTUVWX");
  screen_refresh();
  EXPECT_EQ(grid::plane_text(0, 0, 5, 4), rows({"IJKL#", "OPQR#", "UVWX#", "#####"}));
}

// Counts the plane cells that differ from the desktop and compares them with the visible part of
// the window and its frame. Any stray write inside the planes would raise the count.
TEST_F(WindowTest, NoPositionWritesOutsideThePlanes) {
  struct Case {
    int col, row, width, height;
    Frame frame;
  };
  const Case cases[] = {{-3, -2, 6, 4, Frame::box},          {77, 23, 6, 4, Frame::box},
                        {200, 100, 5, 5, Frame::box},        {5, 100, 5, 5, Frame::box},
                        {100, 5, 5, 5, Frame::unused_14},    {-50, 10, 60, 5, Frame::corner},
                        {10, -20, 5, 30, Frame::unused_1},   {-1, -1, 200, 60, Frame::box},
                        {79, 24, 1, 1, Frame::box},          {3000, 3000, 10, 10, Frame::table_heading}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    screen_init();
    Window* w = open(0, 0, c.width, c.height, c.frame);
    ASSERT_NE(w, nullptr);
    w->col = static_cast<int16_t>(c.col);
    w->row = static_cast<int16_t>(c.row);
    fill(w, "x");
    screen_refresh();
    const FrameSpec& f = *w->frame;
    // The outer rectangle cut to the 80 x 25 planes. For the 6 x 4 box at (77, 23) it runs from
    // column 76 to 79 and row 22 to 24, which is 4 * 3 = 12 cells.
    const int x0 = std::max(c.col - f.left, 0), y0 = std::max(c.row - f.top, 0);
    const int x1 = std::min(c.col + c.width + f.right - 1, 79);
    const int y1 = std::min(c.row + c.height + f.bottom - 1, 24);
    // Both differences are negative for a window beyond the lower right corner, and their product
    // would be positive. The area is therefore set to 0 before multiplying.
    const int area = x1 < x0 || y1 < y0 ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1);
    int changed = 0;
    for (int i = 0; i < 80 * 25; ++i)
      changed += screen_planes().screen_chars[i] != 0xDB || screen_planes().screen_attrs[i] != 0x08 ? 1 : 0;
    EXPECT_EQ(changed, area);
    window_close(w);
    screen_refresh();
    EXPECT_EQ(grid::plane_text(0, 0, 80, 25),
              grid::text([](int, int) -> uint8_t { return 0xDB; }, 0, 0, 80, 25));
  }
}

// The hold keeps the redrawn parts back until flush_pending joins them. Row 3 and rows 7 to 8
// become one update of the 6 rows from 3 to 8. Its columns run from 2 to 42, so column 5 shows the
// desktop although no window changed there.
TEST_F(WindowTest, HeldFlushesGatherIntoOneUpdateOfWholeRows) {
  Window* a = open(2, 3, 3, 1);
  Window* b = open(40, 7, 3, 2);
  fill(a, "a");
  fill(b, "b");
  fake.display.set_size(80, 25);   // a blank display again
  fake.display.updates.clear();
  flush_hold_set(5);
  redraw_dirty(0, 0, 80, 25);
  EXPECT_TRUE(fake.display.updates.empty());
  flush_pending();
  ASSERT_EQ(fake.display.updates.size(), 1u);
  EXPECT_EQ(fake.display.updates[0].first_row, 3);
  EXPECT_EQ(fake.display.updates[0].row_count, 6);
  EXPECT_EQ(shown(1, 3, 5, 1), " aaa#");   // column 1 lies outside the rectangle
  EXPECT_EQ(shown(40, 8, 3, 1), "bbb");
  EXPECT_EQ(text_attr(), 0x0F);

  // After console output: the next flush writes every row again.
  fake.display.updates.clear();
  pending_rect_whole_screen();
  flush_pending();
  ASSERT_EQ(fake.display.updates.size(), 1u);
  EXPECT_EQ(fake.display.updates[0].first_row, 0);
  EXPECT_EQ(fake.display.updates[0].row_count, 25);
  EXPECT_EQ(shown(0, 0, 80, 1), std::string(80, '#'));
}

// The rectangle covers columns -5 to 4 and rows -2 to 2, so 5 columns and 3 rows are left.
// Clipping must cut off the outside part and not move the rectangle.
TEST_F(WindowTest, FlushIsClippedToTheDisplayAndThePlanes) {
  fake.display.set_size(80, 25);   // a blank display again
  fake.display.updates.clear();
  flush_rect(-5, -2, 10, 5);
  ASSERT_EQ(fake.display.updates.size(), 1u);
  EXPECT_EQ(fake.display.updates[0].first_row, 0);
  EXPECT_EQ(fake.display.updates[0].row_count, 3);
  EXPECT_EQ(shown(0, 0, 6, 3), rows({"##### ", "##### ", "##### "}));
  EXPECT_EQ(shown(0, 3, 6, 1), "      ");

  fake.display.updates.clear();
  // Rectangles wholly outside must not even cause an empty update.
  flush_rect(90, 0, 5, 5);
  flush_rect(0, 30, 5, 5);
  EXPECT_TRUE(fake.display.updates.empty());
}

// The planes stop at column 127. The flush asks for all 132 columns, but the last four stay blank,
// as there is nothing in the planes to copy.
TEST(FlushWide, DisplayWiderThanThePlanesShowsNothingBeyondThem) {
  platform::FakePlatform fake;
  fake.display.set_size(132, 43);
  screen_init();
  flush_rect(0, 0, 132, 43);
  EXPECT_EQ(grid::shown_text(fake.display, 124, 0, 8, 1), "####    ");
  EXPECT_EQ(grid::shown_text(fake.display, 124, 42, 8, 1), "####    ");
}

// The attached window and the bar keep their distance from the owner: 3 rows below puts the first
// at row 8, and 3 columns to the right puts the bar at column 13.
TEST_F(WindowTest, MoveTakesAttachedWindowAndBarsAlong) {
  Window* w = open(2, 1, 3, 2, Frame::none, 3, 10);
  Window* x = open(2, 4, 3, 1);
  window_attach(w, x);
  window_add_scrollbar(w, ScrollBarSide::vertical);
  fill(w, "w");
  fill(x, "x");
  screen_refresh();
  EXPECT_EQ(shown(2, 1, 4, 4), rows({"www#", "www ", "####", "xxx#"}));
  window_move(w, 10, 5);
  screen_refresh();
  EXPECT_EQ(shown(2, 1, 4, 4), rows({"####", "####", "####", "####"}));
  EXPECT_EQ(shown(10, 5, 4, 4), rows({"www#", "www ", "####", "xxx#"}));
  EXPECT_EQ(x->col, 10);
  EXPECT_EQ(x->row, 8);
  ASSERT_NE(w->vbar, nullptr);
  EXPECT_EQ(w->vbar->col, 13);
  EXPECT_EQ(w->vbar->row, 5);
  // Moving must not leave a second bar behind: the window, its attached window and one bar make 3.
  EXPECT_EQ(open_records(), 3);
}

// Direction 0 moves the lines up and blanks the last one, and 1 moves them down and blanks the
// first. Characters and attributes shift together, while the cursor stays at its cell.
TEST_F(WindowTest, ScrollLinesShiftsBothBuffersAndBlanksInTheDefaultAttribute) {
  Window* w = open(0, 0, 3, 3);
  fill(w, "abcdefghi");
  // Each attribute holds its own index, so after a shift of one row of 3 cells the value 3 is
  // found in cell 0.
  for (int i = 0; i < 9; ++i) w->attrs[i] = static_cast<uint8_t>(i);
  w->cursor = 4;
  window_scroll_lines(w, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w->chars), 9), "defghi   ");
  EXPECT_EQ(w->attrs[0], 3);
  EXPECT_EQ(w->attrs[8], 0x1E);
  window_scroll_lines(w, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w->chars), 9), "   defghi");
  EXPECT_EQ(w->attrs[0], 0x1E);
  EXPECT_EQ(w->attrs[3], 3);
  EXPECT_EQ(w->cursor, 4);
  EXPECT_TRUE(w->dirty);
}

// Edges belong to the rectangles, so sharing a single column is an overlap. A framed cell at
// column 14 reaches from 13 to 15 and touches the outer edge at 13, while a frameless one at 14
// does not. Both argument orders must agree.
TEST_F(WindowTest, OverlapUsesInclusiveOuterRectangles) {
  struct Case {
    int col, row;
    Frame frame;
    bool overlap;
  };
  // Against a 3 x 3 window at (10, 10) with a double frame: outer 9..13.
  const Case cases[] = {{14, 10, Frame::none, false}, {13, 10, Frame::none, true},
                        {14, 10, Frame::box, true},   {15, 10, Frame::box, false},
                        {10, 5, Frame::none, false},  {10, 8, Frame::box, true},
                        {10, 7, Frame::box, false},   {10, 10, Frame::none, true}};
  Window* a = open(10, 10, 3, 3, Frame::box);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    Window* b = open(c.col, c.row, 1, 1, c.frame);
    EXPECT_EQ(windows_overlap(a, b), c.overlap);
    EXPECT_EQ(windows_overlap(b, a), c.overlap);
    window_close(b);
  }
}

TEST_F(WindowTest, ClosingNothingOrTheDesktopChangesNothing) {
  Window* none = nullptr;
  window_close(none);
  Window* d = desktop();
  window_close(d);
  // The desktop cannot be closed, and the caller's pointer to it is not set to null as it is for a
  // window.
  EXPECT_EQ(d, desktop());
  EXPECT_EQ(desktop()->width, 1);
  Window* w = open(0, 0, 2, 2);
  // window_close sets only the pointer it is given to null, so this copy still points at the freed
  // record. Closing it again must not release the buffer a second time or disturb the ring.
  Window* stale = w;
  window_close(w);
  window_close(stale);   // a free record
  EXPECT_EQ(window_engine().buffer_pool_used, 1);
  EXPECT_EQ(desktop()->below, desktop());
}

}  // namespace
