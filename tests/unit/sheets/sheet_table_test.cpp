/*
 * Checks the life of a sheet: where it opens, what each state does to its window, how posted
 * requests change the parent and root links, and how queued rows get rendered. sheet_set_state
 * creates and removes the window with its attached parts, while the sheet itself keeps cursor,
 * scroll origin and position for the next opening. sheet_post records a request and adjusts links
 * but does not switch sheets, so the tests call sheets_set_current themselves. The last group
 * steps the refresh queue, through idle passes or directly, and reads the rendered rows from
 * cell_calls.
 */
#include <algorithm>
#include <cstring>

#include "sheets/prompts.h"
#include "support/sheets_fixture.h"

namespace {

// Column, row and size describe the window of the cells alone. Heading, footer and gutter are
// further windows around it, so the flags just say whether each of them exists.
struct Geometry {
  SheetId sheet;
  int col, row, width, height;
  bool heading, footer, gutter, vbar;
};

// Where every start-up sheet lands on an 80 x 25 display, and what is
// built around it.
// clang-format off
const Geometry kStartupGeometry[] = {
    {SheetId::menu_bar, 0, 0, 80, 1, false, false, false, false},
    {SheetId::file_menu, 1, 2, 12, 8, false, false, false, false},
    {SheetId::screen_menu, 8, 2, 16, 2, false, false, false, false},
    {SheetId::clone_menu, 17, 2, 15, 3, false, false, false, false},
    {SheetId::print_menu, 25, 2, 13, 3, false, false, false, false},
    {SheetId::help_menu, 33, 2, 10, 1, false, false, false, false},
    {SheetId::setup_menu, 41, 2, 26, 4, false, false, false, false},
    {SheetId::left_pane, 7, 8, 32, 10, true, false, true, true},
    {SheetId::right_pane, 45, 8, 32, 10, true, false, true, true},
    {SheetId::mode_table, 22, 7, 32, 16, true, true, false, false},
    {SheetId::question, 22, 12, 36, 1, true, false, false, false},
    {SheetId::file_line, 1, 6, 78, 1, true, true, false, false},
    {SheetId::file_list, 8, 9, 28, 14, false, false, false, true},   // 100 rows, shortened to the screen
};
// clang-format on

class SheetTable : public SheetsTest {};

TEST_F(SheetTable, StartupSheetsOpenAtTheirPlaces) {
  for (const Geometry& g : kStartupGeometry) {
    SCOPED_TRACE(g.sheet);
    Sheet* s = sheet(g.sheet);
    sheet_set_state(s, SheetState::shown);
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
    EXPECT_EQ(s->palette, g.sheet == SheetId::question ? &settings().palette_1 : &settings().palette_0);
    sheet_set_state(s, SheetState::closed);
  }
  // A sheet's heading, footer and gutter have to go with it: one window left behind by any of the
  // sheets above would show in this count.
  EXPECT_EQ(open_windows(), 0);
  EXPECT_EQ(sheet(SheetId::right_pane)->left_link, sheet(SheetId::left_pane));
  EXPECT_EQ(sheet(SheetId::left_pane)->right_link, sheet(SheetId::right_pane));
  // These sheets have no columns after start-up. The pop-up gets its own later, when a test calls
  // sheet_define for it.
  for (SheetId id : {SheetId::spare_13, SheetId::spare_14, SheetId::placeholder_15, SheetId::popup})
    EXPECT_EQ(sheet(id)->columns, nullptr) << id;
}

TEST_F(SheetTable, ChannelPanesGetTheirColumnsAndScrollBarOnTheLeft) {
  sheet_set_state(sheet(SheetId::left_pane), SheetState::shown);
  sheet_set_state(sheet(SheetId::right_pane), SheetState::shown);
  // Four cell columns, each followed by a gap, make the eight entries, so cells have even indexes
  // and gaps odd ones. Both panes share this layout.
  const int16_t expected[] = {col(ColumnKind::channel_freq), gap(1), col(ColumnKind::channel_name),
                              gap(1), col(ColumnKind::channel_tinh), gap(1),
                              col(ColumnKind::channel_tskip), gap(1)};
  for (SheetId id : {SheetId::left_pane, SheetId::right_pane}) {
    ASSERT_EQ(column_count(sheet(id)), 8);
    for (int16_t c = 0; c < 8; ++c) EXPECT_EQ(column_code(sheet(id), c), expected[c]);
  }
  // Left of the row-number corner's frame, from the first cell row down.
  EXPECT_EQ(sheet(SheetId::left_pane)->window->vbar->col, 2);
  EXPECT_EQ(sheet(SheetId::left_pane)->window->vbar->row, 8);
  // Both bars are five columns left of their cells, 45 - 5 = 40 here and 7 - 5 = 2 above, which
  // leaves room for the row numbers in between.
  EXPECT_EQ(sheet(SheetId::right_pane)->window->vbar->col, 40);
}

TEST_F(SheetTable, DefiningPastTheLastSheetIsFatal) {
  const SheetTemplate& popup = sheet_template(SheetId::popup);
  const Palette* palette = &settings().palette_0;
  // The same arguments succeed with a valid id, so the fatal end below is due to the id alone.
  EXPECT_NE(sheet_define(SheetId::popup, popup, 1, 1, palette, KeyHelpPanel::lists), nullptr);
  const SheetId past_the_last = static_cast<SheetId>(SHEET_COUNT);
  EXPECT_FATAL(sheet_define(past_the_last, popup, 1, 1, palette, KeyHelpPanel::lists),
               "too many sheet defined\\.");
}

TEST_F(SheetTable, OperationsOnASheetWithoutWindowAreFatal) {
  // This sheet is defined but has not been opened, so its window is null. Moving the cursor and
  // rendering both need a sheet in a state other than closed.
  EXPECT_FATAL(sheet_move_cursor(sheet(SheetId::clone_menu), 0, 1), "Sheet without window\\.");
  EXPECT_FATAL(sheet_render_rows(sheet(SheetId::clone_menu), 0, 1), "Sheet without window\\.");
}

TEST_F(SheetTable, SettingTheSameStateChangesNothing) {
  Sheet* s = sheet(SheetId::clone_menu);
  sheet_set_state(s, SheetState::active);
  // Redrawing clears the dirty flag of the window just opened, and the recorded cell calls are
  // emptied below. Whatever shows up afterwards must come from the second, identical call.
  redraw_dirty(0, 0, plane_cols(), plane_rows());
  Window* w = s->window;
  cell_calls.clear();
  sheet_set_state(s, SheetState::active);
  EXPECT_EQ(s->window, w);
  EXPECT_FALSE(w->dirty);
  EXPECT_TRUE(cell_calls.empty());
}

TEST_F(SheetTable, StatesDrawTheBarDimAndClose) {
  const int before = open_windows();
  Sheet* s = sheet(SheetId::clone_menu);  // Clone menu: 15 wide, 3 rows, boxed
  // The cursor row can be set while the sheet is closed; opening it as active then draws the bar
  // there.
  s->cur_row = 1;
  sheet_set_state(s, SheetState::active);
  Window* w = s->window;
  const std::map<uint8_t, char> legend = {{0x1E, '.'}, {0x71, '#'}};
  // The grey bar takes the window's foreground XORed with 0xF.
  EXPECT_EQ(buffer_attrs(w, 0, 0, 15, 3, legend),
            "...............\n"
            "###############\n"
            "...............");
  sheet_set_state(s, SheetState::shown);
  // 0xFF is the value without an override: the cells show their own attributes again, and the bar
  // is gone.
  EXPECT_EQ(w->attr_override, 0xFF);
  EXPECT_EQ(buffer_attrs(w, 0, 1, 15, 1, legend), "...............");
  // Moving the window does not go through the sheet. The next checks show that the sheet takes
  // over the new position, so that it reopens at (30, 4) and not at its start-up place (17, 2).
  window_move(w, 30, 4);
  sheet_set_state(s, SheetState::dimmed);
  EXPECT_EQ(w->attr_override, 0x87);  // palette entry 0 x 16 + entry 2
  EXPECT_EQ(s->screen_x, 30);
  sheet_set_state(s, SheetState::closed);
  EXPECT_EQ(s->window, nullptr);
  EXPECT_EQ(open_windows(), before);
  sheet_set_state(s, SheetState::active);
  EXPECT_EQ(s->window->col, 30);
  EXPECT_EQ(s->window->row, 4);
  EXPECT_EQ(s->cur_row, 1);
}

TEST_F(SheetTable, ReopenedListKeepsItsScrollOrigin) {
  Sheet* s = sheet(SheetId::file_list);
  sheet_set_state(s, SheetState::active);
  sheet_move_cursor(s, 0, 50);
  const int16_t origin = s->window->origin_row;
  // Only 14 rows are visible, so row 50 needs an origin of at least 37 to be in view. This makes
  // sure that there is a scrolled position to preserve.
  EXPECT_GT(origin, 30);
  sheet_set_state(s, SheetState::closed);
  sheet_set_state(s, SheetState::active);
  EXPECT_EQ(s->window->origin_row, origin);
  EXPECT_EQ(s->cur_row, 50);
}

TEST_F(SheetTable, TooWideWindowEndsAtTheScreenEdge) {
  // The size is set before sheet_define, with rows first: 2 rows of 40 columns.
  sheets_set_popup_size(2, 40);
  Sheet* s =
      sheet_define(SheetId::popup, sheet_template(SheetId::popup), 60, 1, &settings().palette_0,
                   KeyHelpPanel::lists);
  sheet_set_state(s, SheetState::shown);
  // From column 60 the window can take 19 columns, 60 to 78, and column 79 is left for the frame.
  // The buffer keeps all 40, so no cell text is lost by the cut.
  EXPECT_EQ(s->window->width, 80 - 1 - 60);  // screen width - right frame side - column
  EXPECT_EQ(s->window->buf_cols, 40);
}

// The mode decides the links. With child, the target's parent becomes the current sheet; with
// replace, the target takes over the current sheet's parent; with back, the target is that parent;
// with home, the target becomes the root. Where a parent link is handed on or followed, the
// current sheet loses it. The last argument is the state in which the current sheet is to be left.
TEST_F(SheetTable, RequestsAdjustParentLinks) {
  Sheet* screen = sheet(SheetId::left_pane);
  Sheet* bar = sheet(SheetId::menu_bar);
  Sheet* menu = sheet(SheetId::file_menu);
  sheets_set_current(screen);
  sheet_post(bar, PostMode::child, SheetState::dimmed);
  EXPECT_EQ(bar->parent, screen);
  sheets_set_current(bar);
  sheet_post(menu, PostMode::child, SheetState::active);
  sheets_set_current(menu);
  // Another menu takes this one's place.
  sheet_post(sheet(SheetId::screen_menu), PostMode::replace, SheetState::closed);
  EXPECT_EQ(sheet(SheetId::screen_menu)->parent, bar);
  EXPECT_EQ(menu->parent, nullptr);
  sheets_set_current(sheet(SheetId::screen_menu));
  sheet_post(sheet(SheetId::screen_menu), PostMode::replace, SheetState::closed);  // onto itself: links stay
  EXPECT_EQ(sheet(SheetId::screen_menu)->parent, bar);
  // Going back needs no target, since it is found through the parent link. That link is used up by
  // the call, so a second one has nowhere to go and is fatal.
  sheet_post(nullptr, PostMode::back, SheetState::closed);
  EXPECT_EQ(sheet_request().target, bar);
  EXPECT_EQ(sheet_request().mode, PostMode::back);
  EXPECT_EQ(sheet(SheetId::screen_menu)->parent, nullptr);
  EXPECT_FATAL(sheet_post(nullptr, PostMode::back, SheetState::closed), "no parent sheet\\.");
  sheets_set_current(bar);
  sheet_post(screen, PostMode::home, SheetState::shown);
  EXPECT_EQ(root_sheet(), screen);
  EXPECT_EQ(sheet_request().leave_as, SheetState::shown);
  EXPECT_EQ(bar->parent, screen);  // only the target's link changes
}

TEST_F(SheetTable, CursorGoingToTheOtherPaneTakesTheScreensParentAlong) {
  Sheet* left = sheet(SheetId::left_pane);
  Sheet* right = sheet(SheetId::right_pane);
  Sheet* menu = sheet(SheetId::screen_menu);
  // The root is neither of the two panes here. The first half shows that moving between them
  // leaves such a root alone.
  sheets_set_root(sheet(SheetId::mode_table));
  left->parent = menu;  // the channel list chosen in the View menu
  sheets_set_current(left);
  // The two panes form one screen, so the way back to the menu has to move along with the cursor.
  // If it stayed on the left pane, leaving from the right one would find no parent.
  sheet_post(right, PostMode::home, SheetState::shown);
  EXPECT_EQ(right->parent, menu);
  EXPECT_EQ(left->parent, nullptr);
  EXPECT_EQ(root_sheet(), sheet(SheetId::mode_table)) << "the root screen stays the root";
  sheets_set_current(right);
  // Now the root is the pane being left, so it has to move to the other one.
  sheets_set_root(right);
  sheet_post(left, PostMode::home, SheetState::shown);
  EXPECT_EQ(left->parent, menu);
  EXPECT_EQ(root_sheet(), left) << "the root follows the cursor within its screen";
}

TEST_F(SheetTable, KindStateClosesTablesButTheCurrentOne) {
  for (SheetId id : {SheetId::left_pane, SheetId::right_pane, SheetId::mode_table,
                     SheetId::file_menu})
    sheet_set_state(sheet(id), SheetState::shown);
  sheets_set_current(sheet(SheetId::right_pane));
  // The current table is spared, and file_menu is untouched because it is of another kind.
  sheets_set_kind_state(SheetKind::table, SheetState::closed);
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::closed);
  EXPECT_EQ(sheet(SheetId::mode_table)->state, SheetState::closed);
  EXPECT_EQ(sheet(SheetId::right_pane)->state, SheetState::shown);
  EXPECT_EQ(sheet(SheetId::file_menu)->state, SheetState::shown);
  sheets_set_kind_state(SheetKind::table, SheetState::dimmed);
  // The exemption of the current sheet holds for closing; dimming does reach it.
  EXPECT_EQ(sheet(SheetId::right_pane)->state, SheetState::dimmed);
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::closed);  // closed sheets are left alone
}

TEST_F(SheetTable, CloseOthersSparesCurrentPostedRootAndMenuBar) {
  for (SheetId id : {SheetId::menu_bar, SheetId::file_menu, SheetId::clone_menu, SheetId::left_pane,
                     SheetId::right_pane, SheetId::mode_table})
    sheet_set_state(sheet(id), SheetState::shown);
  sheets_set_current(sheet(SheetId::clone_menu));
  sheets_set_root(sheet(SheetId::left_pane));
  // Once posted, mode_table is the sheet to be entered next. Closing it now would take away the
  // window that was just opened for it.
  sheet_post(sheet(SheetId::mode_table), PostMode::child, SheetState::shown);
  sheets_close_others();
  for (SheetId id : {SheetId::menu_bar, SheetId::clone_menu, SheetId::left_pane,
                     SheetId::mode_table})
    EXPECT_NE(sheet(id)->window, nullptr) << id;
  // Neither of these is current, posted or root. The right pane goes even though its partner, the
  // left pane, is the root.
  for (SheetId id : {SheetId::file_menu, SheetId::right_pane})
    EXPECT_EQ(sheet(id)->window, nullptr) << id;
}

TEST_F(SheetTable, RebuiltTablesKeepTheirPlaceInTheStack) {
  sheet_set_state(sheet(SheetId::left_pane), SheetState::shown);
  sheet_set_state(sheet(SheetId::clone_menu), SheetState::shown);  // a menu opened over the table
  sheets_set_current(sheet(SheetId::clone_menu));
  // Rebuilding replaces the windows of the table. Opened in the normal way they would come out on
  // top and cover the menu, so their old depth has to be restored.
  sheets_rebuild_tables();
  ASSERT_NE(sheet(SheetId::left_pane)->window, nullptr);
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::shown);
  EXPECT_EQ(column_count(sheet(SheetId::left_pane)), 8);
  std::vector<const Window*> top_down;
  // The window stack is a ring through the desktop: the window below the desktop is the topmost
  // one, and the walk ends on coming round to the desktop again.
  for (const Window* w = desktop()->below; w != desktop(); w = w->below) top_down.push_back(w);
  auto depth = [&](const Window* w) {
    // A smaller number is nearer the top. A window missing from the stack gets the length of the
    // list, as if it were lowest of all.
    return std::find(top_down.begin(), top_down.end(), w) - top_down.begin();
  };
  // The heading and the other attached parts are separate windows in the stack, so each one has to
  // be under the menu.
  for (const Window* w = sheet(SheetId::left_pane)->window; w; w = w->attached)
    EXPECT_LT(depth(sheet(SheetId::clone_menu)->window), depth(w));
}

TEST_F(SheetTable, GutterNumbersTheChannelRows) {
  sheet_set_state(sheet(SheetId::left_pane), SheetState::shown);
  sheet_set_state(sheet(SheetId::right_pane), SheetState::shown);
  const Window* left = sheet(SheetId::left_pane)->gutter_window;
  const Window* right = sheet(SheetId::right_pane)->gutter_window;
  EXPECT_EQ(buffer_text(left, 0, 0, 3, 10), "  1\n  2\n  3\n  4\n  5\n  6\n  7\n  8\n  9\n 10");
  // The right pane goes on counting where the ten rows of the left one stop. Its last row has no
  // number and shows two dashes.
  EXPECT_EQ(buffer_text(right, 0, 0, 3, 10), " 11\n 12\n 13\n 14\n 15\n 16\n 17\n 18\n 19\n --");
  EXPECT_EQ(buffer_text(left->attached, 0, 0, 3, 2), "CH \nNo.");
}

TEST_F(SheetTable, FileNameLineNamesTheMenuEntry) {
  cell_text_hook = [](Sheet*, ColumnKind kind, int16_t row, uint16_t) -> std::string {
    if (kind != ColumnKind::file_menu) return "";
    // Blanks and a tab surround the entries on purpose: the heading has to show the bare word, so
    // "  Save\t " becomes (Save).
    const char* rows[] = {" Load", "  Save\t ", " Delete"};
    return row < 3 ? rows[row] : "";
  };
  Sheet* menu = open_current(SheetId::file_menu);
  // The cursor is moved before the line is opened, because the heading is made from the menu row
  // it stands on at that moment.
  sheet_move_cursor(menu, 0, 1);
  sheet_set_state(sheet(SheetId::file_line), SheetState::active);
  const Window* heading = sheet(SheetId::file_line)->heading_window;
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(buffer_text(heading, 0, 0, 18, 1), " File Name (Save) ");
}

TEST_F(SheetTable, PopupIsPlacedBesideTheCell) {
  struct Case {
    int cell_col, cell_row;  // the parent cell's screen position (the file list moved there)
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
    Sheet* parent = sheet(SheetId::file_list);
    sheet_set_state(parent, SheetState::active);
    window_move(parent->window, static_cast<int16_t>(c.cell_col), static_cast<int16_t>(c.cell_row));
    sheets_set_popup_size(2, 5);
    Sheet* pop =
        sheet_define(SheetId::popup, sheet_template(SheetId::popup), 1, 1, &settings().palette_0,
                     KeyHelpPanel::lists);
    sheet_set_state(pop, SheetState::active);
    // The (1, 1) given in the definition is only provisional. Placing comes after both sheets are
    // open, since it works from the windows' actual positions and sizes.
    sheet_place_beside(pop, parent);
    EXPECT_EQ(pop->window->col, c.x);
    EXPECT_EQ(pop->window->row, c.y);
    sheet_set_state(pop, SheetState::closed);
    sheet_set_state(parent, SheetState::closed);
  }
}

// ---- refresh queue ----

std::vector<int> rows_rendered(SheetId id) {
  std::vector<int> rows;
  // The renderer is called once per cell, so neighbouring calls for the same row count as one. A
  // row that comes up again after another row is listed a second time.
  for (const CellCall& c : cell_calls)
    if (c.sheet == id && (rows.empty() || rows.back() != c.row)) rows.push_back(c.row);
  return rows;
}

TEST_F(SheetTable, TablesAreRenderedRowByRowInIdlePasses) {
  Sheet* s = sheet(SheetId::mode_table);
  sheet_set_state(s, SheetState::shown);
  // Opening a table only queues it, and each idle pass then renders one row. Three passes
  // therefore give rows 0 to 2.
  EXPECT_TRUE(rows_rendered(SheetId::mode_table).empty());
  EXPECT_TRUE(on_stack(sheet_refresh_idle));
  passes(3);
  EXPECT_EQ(rows_rendered(SheetId::mode_table), (std::vector<int>{0, 1, 2}));
  sheet_post(nullptr, PostMode::child, SheetState::active);  // a pending request holds the queue
  passes(2);
  EXPECT_EQ(rows_rendered(SheetId::mode_table).size(), 3u);
  sheet_request_clear();
  // Thirteen rows are left, so 16 passes finish them with some to spare, in which the idle handler
  // takes itself off the stack.
  passes(16);
  EXPECT_EQ(rows_rendered(SheetId::mode_table).size(), 16u);
  EXPECT_FALSE(on_stack(sheet_refresh_idle));
  EXPECT_FALSE(sheet_refresh_installed());
}

TEST_F(SheetTable, RequeuedSheetStartsOverAndAFifthWaitsForASlot) {
  for (SheetId id : {SheetId::left_pane, SheetId::right_pane, SheetId::mode_table})
    sheet_set_state(sheet(id), SheetState::shown);
  sheet_set_state(sheet(SheetId::help_menu), SheetState::shown);  // a one-row menu, rendered at once
  // Together with the three tables, which queued themselves on opening, this fills the fourth and
  // last slot.
  sheet_queue_refresh(sheet(SheetId::help_menu));
  EXPECT_TRUE(sheet_refresh_step(nullptr, false));  // row 0 of the left pane
  cell_calls.clear();
  sheet_queue_refresh(sheet(SheetId::left_pane));  // already queued: starts over
  sheet_set_state(sheet(SheetId::file_menu), SheetState::shown);
  // Opening a menu renders its rows at once. Those calls are discarded so that they are not taken
  // for work done by the queue.
  cell_calls.clear();
  // Four slots are taken: queuing a fifth works rows off until one is free.
  sheet_queue_refresh(sheet(SheetId::file_menu));
  EXPECT_EQ(rows_rendered(SheetId::help_menu), (std::vector<int>{0}));
  // The one-row help menu was finished first and gave up its slot. The new sheet has merely been
  // queued in it and has not had a row rendered yet.
  EXPECT_TRUE(rows_rendered(SheetId::file_menu).empty());
  cell_calls.clear();
  // At most 10 + 10 + 16 + 8 = 44 rows remain, so the limit of 100 is reached only if the queue
  // does not run empty, and the test then fails instead of hanging.
  int steps = 0;
  while (sheet_refresh_step(nullptr, false) && steps < 100) ++steps;
  // The left pane does all of its rows once more from the restart.
  EXPECT_EQ(rows_rendered(SheetId::left_pane).size(), 10u);
  EXPECT_EQ(rows_rendered(SheetId::file_menu).size(), 8u);
}

TEST_F(SheetTable, SheetClosedWhileQueuedIsDropped) {
  sheet_set_state(sheet(SheetId::left_pane), SheetState::shown);
  sheet_set_state(sheet(SheetId::mode_table), SheetState::shown);
  passes(2);
  sheet_set_state(sheet(SheetId::left_pane), SheetState::closed);
  // The closed pane is still queued but has no window, and rendering rows without one is fatal. It
  // must be dropped while the other table still gets all its 16 rows.
  passes(30);
  EXPECT_EQ(rows_rendered(SheetId::mode_table).size(), 16u);
  EXPECT_FALSE(on_stack(sheet_refresh_idle));
}

TEST_F(SheetTable, RefreshNowRendersTheVisibleRows) {
  sheet_set_state(sheet(SheetId::file_list), SheetState::shown);
  sheet_queue_refresh(sheet(SheetId::file_list));
  cell_calls.clear();
  sheet_refresh_now();
  EXPECT_EQ(rows_rendered(SheetId::file_list).size(), 14u);  // its visible height
  // The rows are done without a single idle pass, but the handler stays installed.
  EXPECT_TRUE(sheet_refresh_installed());
}

TEST_F(SheetTable, SheetThatCannotGetAWindowEndsTheProgram) {
  WindowDef def;
  window_define(def, 0, 0, 1, 1, 0, 0, 1, 1, Frame::none);
  // One-cell windows without a frame are opened until window_open returns null. After that the
  // menu cannot get a window either.
  while (window_open(def, &settings().palette_0)) {
  }
  EXPECT_FATAL(sheet_set_state(sheet(SheetId::clone_menu), SheetState::active),
               "Cannot make sheet window\\.");
}

}  // namespace
