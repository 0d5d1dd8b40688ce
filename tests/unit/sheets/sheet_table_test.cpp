#include <algorithm>
#include <cstring>

#include "sheets/prompts.h"
#include "sheets_fixture.h"

namespace {

struct Geometry {
  int sheet, col, row, width, height;
  bool heading, footer, gutter, vbar;
};

// Where every start-up sheet lands on an 80 x 25 display, and what is
// built around it.
// clang-format off
const Geometry kStartupGeometry[] = {
    {0, 0, 0, 80, 1, false, false, false, false},
    {1, 1, 2, 12, 8, false, false, false, false},
    {2, 8, 2, 16, 2, false, false, false, false},
    {3, 17, 2, 15, 3, false, false, false, false},
    {4, 25, 2, 13, 3, false, false, false, false},
    {5, 33, 2, 10, 1, false, false, false, false},
    {6, 41, 2, 26, 3, false, false, false, false},
    {7, 7, 8, 32, 10, true, false, true, true},
    {8, 45, 8, 32, 10, true, false, true, true},
    {9, 22, 7, 32, 16, true, true, false, false},
    {10, 22, 12, 36, 1, true, false, false, false},
    {11, 1, 6, 78, 1, true, true, false, false},
    {12, 8, 9, 28, 14, false, false, false, true},   // 100 rows, shortened to the screen
};
// clang-format on

class SheetTable : public SheetsTest {};

TEST_F(SheetTable, StartupSheetsOpenAtTheirPlaces) {
  for (const Geometry& g : kStartupGeometry) {
    SCOPED_TRACE(g.sheet);
    Sheet* s = sheet(g.sheet);
    sheet_set_state(s, SHEET_SHOWN);
    ASSERT_NE(s->window, nullptr);
    const Window* w = s->window;
    EXPECT_EQ(w->col, g.col);
    EXPECT_EQ(w->row, g.row);
    EXPECT_EQ(w->width, g.width);
    EXPECT_EQ(w->height, g.height);
    EXPECT_EQ(s->heading_window != nullptr, g.heading);
    EXPECT_EQ(s->footer_window != nullptr, g.footer);
    EXPECT_EQ(s->gutter_window != nullptr, g.gutter);
    EXPECT_EQ(w->vbar != nullptr, g.vbar);
    // The question box has the message boxes' colours, every other sheet the sheets'.
    EXPECT_EQ(s->palette, g.sheet == SHEET_QUESTION ? &settings().palette_1 : &settings().palette_0);
    sheet_set_state(s, SHEET_CLOSED);
  }
  EXPECT_EQ(open_windows(), 0);
  EXPECT_EQ(sheet(8)->left_link, sheet(7));
  EXPECT_EQ(sheet(7)->right_link, sheet(8));
  for (int i = 13; i <= 16; ++i) EXPECT_EQ(sheet(i)->columns, nullptr) << i;
}

TEST_F(SheetTable, ChannelPanesGetTheirColumnsAndScrollBarOnTheLeft) {
  sheet_set_state(sheet(7), SHEET_SHOWN);
  sheet_set_state(sheet(8), SHEET_SHOWN);
  const int16_t expected[] = {1, -1, 2, -1, 3, -1, 4, -1};
  for (int i : {7, 8}) {
    ASSERT_EQ(column_count(sheet(i)), 8);
    for (int16_t c = 0; c < 8; ++c) EXPECT_EQ(column_code(sheet(i), c), expected[c]);
  }
  // Left of the row-number corner's frame, from the first cell row down.
  EXPECT_EQ(sheet(7)->window->vbar->col, 2);
  EXPECT_EQ(sheet(7)->window->vbar->row, 8);
  EXPECT_EQ(sheet(8)->window->vbar->col, 40);
}

TEST_F(SheetTable, DefiningPastTheLastSheetIsFatal) {
  EXPECT_NE(sheet_define(16, sheet_templates[16], 1, 1, &settings().palette_0, 4), nullptr);
  EXPECT_FATAL(sheet_define(17, sheet_templates[16], 1, 1, &settings().palette_0, 4),
               "too many sheet defined\\.");
}

TEST_F(SheetTable, OperationsOnASheetWithoutWindowAreFatal) {
  EXPECT_FATAL(sheet_move_cursor(sheet(3), 0, 1), "Sheet without window\\.");
  EXPECT_FATAL(sheet_render_rows(sheet(3), 0, 1), "Sheet without window\\.");
}

TEST_F(SheetTable, SettingTheSameStateChangesNothing) {
  Sheet* s = sheet(3);
  sheet_set_state(s, SHEET_ACTIVE);
  redraw_dirty(0, 0, plane_cols(), plane_rows());
  Window* w = s->window;
  cell_calls.clear();
  sheet_set_state(s, SHEET_ACTIVE);
  EXPECT_EQ(s->window, w);
  EXPECT_EQ(w->dirty, 0);
  EXPECT_TRUE(cell_calls.empty());
}

TEST_F(SheetTable, StatesDrawTheBarDimAndClose) {
  const int before = open_windows();
  Sheet* s = sheet(3);  // Clone menu: 15 wide, 3 rows, boxed
  s->cur_row = 1;
  sheet_set_state(s, SHEET_ACTIVE);
  Window* w = s->window;
  const std::map<uint8_t, char> legend = {{0x1E, '.'}, {0x71, '#'}};
  // The grey bar takes the window's foreground XORed with 0xF.
  EXPECT_EQ(buffer_attrs(w, 0, 0, 15, 3, legend),
            "...............\n"
            "###############\n"
            "...............");
  sheet_set_state(s, SHEET_SHOWN);
  EXPECT_EQ(w->attr_override, 0xFF);
  EXPECT_EQ(buffer_attrs(w, 0, 1, 15, 1, legend), "...............");
  window_move(w, 30, 4);
  sheet_set_state(s, SHEET_DIMMED);
  EXPECT_EQ(w->attr_override, 0x87);  // palette entry 0 x 16 + entry 2
  EXPECT_EQ(s->screen_x, 30);
  sheet_set_state(s, SHEET_CLOSED);
  EXPECT_EQ(s->window, nullptr);
  EXPECT_EQ(open_windows(), before);
  sheet_set_state(s, SHEET_ACTIVE);
  EXPECT_EQ(s->window->col, 30);
  EXPECT_EQ(s->window->row, 4);
  EXPECT_EQ(s->cur_row, 1);
}

TEST_F(SheetTable, ReopenedListKeepsItsScrollOrigin) {
  Sheet* s = sheet(12);
  sheet_set_state(s, SHEET_ACTIVE);
  sheet_move_cursor(s, 0, 50);
  const int16_t origin = s->window->origin_row;
  EXPECT_GT(origin, 30);
  sheet_set_state(s, SHEET_CLOSED);
  sheet_set_state(s, SHEET_ACTIVE);
  EXPECT_EQ(s->window->origin_row, origin);
  EXPECT_EQ(s->cur_row, 50);
}

TEST_F(SheetTable, TooWideWindowEndsAtTheScreenEdge) {
  sheets_set_popup_size(2, 40);
  Sheet* s =
      sheet_define(SHEET_POPUP, sheet_templates[SHEET_POPUP], 60, 1, &settings().palette_0, 4);
  sheet_set_state(s, SHEET_SHOWN);
  EXPECT_EQ(s->window->width, 80 - 1 - 60);  // screen width - right frame side - column
  EXPECT_EQ(s->window->buf_cols, 40);
}

TEST_F(SheetTable, RequestsAdjustParentLinks) {
  Sheet* screen = sheet(7);
  Sheet* bar = sheet(0);
  Sheet* menu = sheet(1);
  sheets_set_current(screen);
  sheet_post(bar, POST_CHILD, 1);
  EXPECT_EQ(bar->parent, screen);
  sheets_set_current(bar);
  sheet_post(menu, POST_CHILD, 3);
  sheets_set_current(menu);
  sheet_post(sheet(2), POST_REPLACE, 0);  // another menu takes this one's place
  EXPECT_EQ(sheet(2)->parent, bar);
  EXPECT_EQ(menu->parent, nullptr);
  sheets_set_current(sheet(2));
  sheet_post(sheet(2), POST_REPLACE, 0);  // onto itself: links stay
  EXPECT_EQ(sheet(2)->parent, bar);
  sheet_post(nullptr, POST_BACK, 0);
  EXPECT_EQ(sheet_request().target, bar);
  EXPECT_EQ(sheet_request().mode, POST_BACK);
  EXPECT_EQ(sheet(2)->parent, nullptr);
  EXPECT_FATAL(sheet_post(nullptr, POST_BACK, 0), "no parent sheet\\.");
  sheets_set_current(bar);
  sheet_post(screen, POST_HOME, 2);
  EXPECT_EQ(root_sheet(), screen);
  EXPECT_EQ(sheet_request().leave_as, 2);
  EXPECT_EQ(bar->parent, screen);  // only the target's link changes
}

TEST_F(SheetTable, CursorGoingToTheOtherPaneTakesTheScreensParentAlong) {
  Sheet* left = sheet(7);
  Sheet* right = sheet(8);
  Sheet* menu = sheet(2);
  sheets_set_root(sheet(9));
  left->parent = menu;  // the channel list chosen in the View menu
  sheets_set_current(left);
  sheet_post(right, POST_HOME, 2);
  EXPECT_EQ(right->parent, menu);
  EXPECT_EQ(left->parent, nullptr);
  EXPECT_EQ(root_sheet(), sheet(9)) << "the root screen stays the root";
  sheets_set_current(right);
  sheets_set_root(right);
  sheet_post(left, POST_HOME, 2);
  EXPECT_EQ(left->parent, menu);
  EXPECT_EQ(root_sheet(), left) << "the root follows the cursor within its screen";
}

TEST_F(SheetTable, KindStateClosesTablesButTheCurrentOne) {
  for (int i : {7, 8, 9, 1}) sheet_set_state(sheet(i), SHEET_SHOWN);
  sheets_set_current(sheet(8));
  sheets_set_kind_state(KIND_TABLE, SHEET_CLOSED);
  EXPECT_EQ(sheet(7)->state, SHEET_CLOSED);
  EXPECT_EQ(sheet(9)->state, SHEET_CLOSED);
  EXPECT_EQ(sheet(8)->state, SHEET_SHOWN);
  EXPECT_EQ(sheet(1)->state, SHEET_SHOWN);
  sheets_set_kind_state(KIND_TABLE, SHEET_DIMMED);
  EXPECT_EQ(sheet(8)->state, SHEET_DIMMED);
  EXPECT_EQ(sheet(7)->state, SHEET_CLOSED);  // closed sheets are left alone
}

TEST_F(SheetTable, CloseOthersSparesCurrentPostedRootAndMenuBar) {
  for (int i : {0, 1, 3, 7, 8, 9}) sheet_set_state(sheet(i), SHEET_SHOWN);
  sheets_set_current(sheet(3));
  sheets_set_root(sheet(7));
  sheet_post(sheet(9), POST_CHILD, 2);
  sheets_close_others();
  for (int i : {0, 3, 7, 9}) EXPECT_NE(sheet(i)->window, nullptr) << i;
  for (int i : {1, 8}) EXPECT_EQ(sheet(i)->window, nullptr) << i;
}

TEST_F(SheetTable, RebuiltTablesKeepTheirPlaceInTheStack) {
  sheet_set_state(sheet(7), SHEET_SHOWN);
  sheet_set_state(sheet(3), SHEET_SHOWN);  // a menu opened over the table
  sheets_set_current(sheet(3));
  sheets_rebuild_tables();
  ASSERT_NE(sheet(7)->window, nullptr);
  EXPECT_EQ(sheet(7)->state, SHEET_SHOWN);
  EXPECT_EQ(column_count(sheet(7)), 8);
  std::vector<const Window*> top_down;
  for (const Window* w = desktop()->below; w != desktop(); w = w->below) top_down.push_back(w);
  auto depth = [&](const Window* w) {
    return std::find(top_down.begin(), top_down.end(), w) - top_down.begin();
  };
  for (const Window* w = sheet(7)->window; w; w = w->attached)
    EXPECT_LT(depth(sheet(3)->window), depth(w));
}

TEST_F(SheetTable, GutterNumbersTheChannelRows) {
  sheet_set_state(sheet(7), SHEET_SHOWN);
  sheet_set_state(sheet(8), SHEET_SHOWN);
  const Window* left = sheet(7)->gutter_window;
  const Window* right = sheet(8)->gutter_window;
  EXPECT_EQ(buffer_text(left, 0, 0, 3, 10), "  1\n  2\n  3\n  4\n  5\n  6\n  7\n  8\n  9\n 10");
  EXPECT_EQ(buffer_text(right, 0, 0, 3, 10), " 11\n 12\n 13\n 14\n 15\n 16\n 17\n 18\n 19\n --");
  EXPECT_EQ(buffer_text(left->attached, 0, 0, 3, 2), "CH \nNo.");
}

TEST_F(SheetTable, FileNameLineNamesTheMenuEntry) {
  cell_text_hook = [](Sheet*, int16_t kind, int16_t row, uint16_t) -> std::string {
    if (kind != 28) return "";
    const char* rows[] = {" Load", "  Save\t ", " Delete"};
    return row < 3 ? rows[row] : "";
  };
  Sheet* menu = open_current(1);
  sheet_move_cursor(menu, 0, 1);
  sheet_set_state(sheet(11), SHEET_ACTIVE);
  const Window* heading = sheet(11)->heading_window;
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(buffer_text(heading, 0, 0, 18, 1), " File Name (Save) ");
}

TEST_F(SheetTable, PopupIsPlacedBesideTheCell) {
  struct Case {
    int cell_col, cell_row;  // the parent cell's screen position (sheet 12 moved there)
    int x, y;
  };
  // The pop-up is 5 wide and 2 high; the parent cell 28 wide.
  const Case cases[] = {
      {2, 5, 32, 5},     // to the right, beyond the list's frame
      {50, 5, 43, 5},    // no room right: to the left (+1 without a scroll bar)
      {50, 22, 43, 21},  // the row is pulled up so the box ends above the status lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell_col);
    Sheet* parent = sheet(12);
    sheet_set_state(parent, SHEET_ACTIVE);
    window_move(parent->window, static_cast<int16_t>(c.cell_col), static_cast<int16_t>(c.cell_row));
    sheets_set_popup_size(2, 5);
    Sheet* pop =
        sheet_define(SHEET_POPUP, sheet_templates[SHEET_POPUP], 1, 1, &settings().palette_0, 4);
    sheet_set_state(pop, SHEET_ACTIVE);
    sheet_place_beside(pop, parent);
    EXPECT_EQ(pop->window->col, c.x);
    EXPECT_EQ(pop->window->row, c.y);
    sheet_set_state(pop, SHEET_CLOSED);
    sheet_set_state(parent, SHEET_CLOSED);
  }
}

// ---- refresh queue ----

std::vector<int> rows_rendered(int sheet_index) {
  std::vector<int> rows;
  for (const CellCall& c : cell_calls)
    if (c.sheet == sheet_index && (rows.empty() || rows.back() != c.row)) rows.push_back(c.row);
  return rows;
}

TEST_F(SheetTable, TablesAreRenderedRowByRowInIdlePasses) {
  Sheet* s = sheet(9);
  sheet_set_state(s, SHEET_SHOWN);
  EXPECT_TRUE(rows_rendered(9).empty());
  EXPECT_TRUE(on_stack(sheet_refresh_idle));
  passes(3);
  EXPECT_EQ(rows_rendered(9), (std::vector<int>{0, 1, 2}));
  sheet_post(nullptr, POST_CHILD, 3);  // a pending request holds the queue
  passes(2);
  EXPECT_EQ(rows_rendered(9).size(), 3u);
  sheet_request_clear();
  passes(16);
  EXPECT_EQ(rows_rendered(9).size(), 16u);
  EXPECT_FALSE(on_stack(sheet_refresh_idle));
  EXPECT_FALSE(sheet_refresh_installed());
}

TEST_F(SheetTable, RequeuedSheetStartsOverAndAFifthWaitsForASlot) {
  for (int i : {7, 8, 9}) sheet_set_state(sheet(i), SHEET_SHOWN);
  sheet_set_state(sheet(5), SHEET_SHOWN);  // a one-row menu, rendered at once
  sheet_queue_refresh(sheet(5));
  EXPECT_EQ(sheet_refresh_step(nullptr, 0), 0);  // row 0 of sheet 7
  cell_calls.clear();
  sheet_queue_refresh(sheet(7));  // already queued: starts over
  sheet_set_state(sheet(1), SHEET_SHOWN);
  cell_calls.clear();
  // Four slots are taken: queuing a fifth works rows off until one is free.
  sheet_queue_refresh(sheet(1));
  EXPECT_EQ(rows_rendered(5), (std::vector<int>{0}));
  EXPECT_TRUE(rows_rendered(1).empty());
  cell_calls.clear();
  int steps = 0;
  while (sheet_refresh_step(nullptr, 0) == 0 && steps < 100) ++steps;
  // Sheet 7 does all of its rows once more from the restart.
  EXPECT_EQ(rows_rendered(7).size(), 10u);
  EXPECT_EQ(rows_rendered(1).size(), 8u);
}

TEST_F(SheetTable, SheetClosedWhileQueuedIsDropped) {
  sheet_set_state(sheet(7), SHEET_SHOWN);
  sheet_set_state(sheet(9), SHEET_SHOWN);
  passes(2);
  sheet_set_state(sheet(7), SHEET_CLOSED);
  passes(30);
  EXPECT_EQ(rows_rendered(9).size(), 16u);
  EXPECT_FALSE(on_stack(sheet_refresh_idle));
}

TEST_F(SheetTable, RefreshNowRendersTheVisibleRows) {
  sheet_set_state(sheet(12), SHEET_SHOWN);
  sheet_queue_refresh(sheet(12));
  cell_calls.clear();
  sheet_refresh_now();
  EXPECT_EQ(rows_rendered(12).size(), 14u);  // its visible height
  EXPECT_TRUE(sheet_refresh_installed());
}

TEST_F(SheetTable, SheetThatCannotGetAWindowEndsTheProgram) {
  WindowDef def;
  window_define(def, 0, 0, 1, 1, 0, 0, 1, 1, 2);
  while (window_open(def, &settings().palette_0)) {
  }
  EXPECT_FATAL(sheet_set_state(sheet(3), SHEET_ACTIVE), "Cannot make sheet window\\.");
}

}  // namespace
