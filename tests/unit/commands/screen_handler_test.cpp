// The screen handler's key loop: paging, the change check, the menu bar
// opened and closed by Alt and Esc, screen switching, copy and paste.
#include "editor_fixture.h"
#include "image/document.h"

using namespace editor_test;

// The list starts at screen row 8, so row 17 is its tenth line, the last of the left pane, and
// shows an unused channel. The saved copy already equals the image, so a fresh start has nothing
// to save.
TEST_F(EditorTest, StartUpShowsTheChannelListWithTheLeftPaneCurrent) {
  start();
  EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
  EXPECT_EQ(root_sheet(), sheet(SheetId::left_pane));
  EXPECT_EQ(sheet(SheetId::right_pane)->state, SheetState::shown);
  EXPECT_EQ(sheet(SheetId::menu_bar)->state, SheetState::dimmed) << "the menu bar stays in sight";
  EXPECT_STREQ(document().file_name, "NONAME.ICF");
  EXPECT_EQ(std::memcmp(document().saved, document().main, sizeof(CloneImage)), 0);
  EXPECT_NE(row_text(8).find("  1 121.50000"), std::string::npos) << row_text(8);
  EXPECT_NE(row_text(17).find(" --"), std::string::npos) << row_text(17);
  EXPECT_EQ(last_message()[0], '\0');
}

// The key has two effects: it closes the opening screen and then moves the cursor from row 0 to
// row 1. A key swallowed by the opening screen would leave the cursor on row 0.
TEST_F(EditorTest, OpeningScreenClosesOnAKeyThatThenActsOnTheScreen) {
  passes(6);
  ASSERT_TRUE(opening_shown());
  keys.queue(KEY_DOWN);
  settle();
  EXPECT_FALSE(opening_shown());
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_row, 1) << "the key stayed for the channel list";
}

// The left pane has rows 0 to 9. Page Down from row 3 stops at 9, and at an edge a further page
// key neither moves the cursor nor leaves the pane.
TEST_F(EditorTest, PagingStopsAtThePaneEdges) {
  start();
  struct Case {
    int16_t from;
    uint16_t key;
    int16_t to;
  };
  const Case cases[] = {{3, KEY_PGDN, 9}, {9, KEY_PGDN, 9}, {4, KEY_PGUP, 0},
                        {0, KEY_PGUP, 0}, {5, KEY_UP, 4},   {5, KEY_DOWN, 6}};
  for (const Case& c : cases) {
    // Places the cursor directly, so each case is independent of where the one before ended.
    sheet_move_cursor(sheet(SheetId::left_pane), 0, c.from);
    type({c.key});
    EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
    EXPECT_EQ(sheet(SheetId::left_pane)->cur_row, c.to)
        << "from row " << c.from << " key " << std::hex << c.key;
  }
}

// The second Space restores the bytes, and the memory equals the saved copy again. The modified
// flag still stays set: it records that a change was made, not that a difference exists now.
TEST_F(EditorTest, FirstChangeSetsModifiedAndUndoingItDoesNotClearIt) {
  start();
  type({KEY_RIGHT, KEY_RIGHT});  // the tinh flag of channel 1
  EXPECT_FALSE(document().modified);
  type({KEY_SPACE});
  EXPECT_TRUE(document().modified);
  type({KEY_SPACE});
  EXPECT_EQ(std::memcmp(document().saved->radio_memory, memory(), RADIO_MEMORY_SIZE), 0);
  EXPECT_TRUE(document().modified);
}

// A queued key of 0 carries just the state of the shift keys. The bar opens when Alt goes down but
// closes when it comes up, so the release belonging to the opening press must not count as the
// closing one.
TEST_F(EditorTest, AltOpensTheMenuBarAndAltAgainClosesItWhenLetGo) {
  start();
  keys.queue(0, ALT);  // Alt alone, held
  settle(4);
  EXPECT_EQ(current_sheet(), sheet(SheetId::menu_bar));
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::dimmed);
  keys.queue(0, 0);  // let go: the menu stays
  settle(4);
  EXPECT_EQ(current_sheet(), sheet(SheetId::menu_bar));
  keys.queue(0, ALT);  // pressed again on the menu bar: nothing yet
  settle(4);
  EXPECT_EQ(current_sheet(), sheet(SheetId::menu_bar));
  keys.queue(0, 0);  // closes when let go
  settle(4);
  EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::active);
}

// From the file menu it takes two presses to get back to the screen, one to the menu bar and one
// more to the channel list. The menu left behind is closed, not dimmed.
TEST_F(EditorTest, EscStepsBackOneLevelFromEverySheet) {
  start();
  type({KEY_ESC});
  EXPECT_EQ(current_sheet(), sheet(SheetId::menu_bar)) << "a screen without parent opens the menu bar";
  type({'F'});
  EXPECT_EQ(current_sheet(), sheet(SheetId::file_menu));
  type({KEY_ESC});
  EXPECT_EQ(current_sheet(), sheet(SheetId::menu_bar)) << "a menu goes back to the menu bar";
  EXPECT_EQ(sheet(SheetId::file_menu)->state, SheetState::closed);
  type({KEY_ESC});
  EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
}

TEST_F(EditorTest, AltLetterOpensItsMenuInOneStroke) {
  start();
  // As a terminal that tells no Alt alone delivers Alt+V: Alt down, the key, Alt up.
  keys.queue(0, ALT);
  keys.queue(KEY_ALT_V, ALT);
  keys.queue(0, 0);
  // The three entries are handled together, so the Alt press that opens the bar and the release
  // that could close it must not take away the menu chosen in between.
  settle();
  EXPECT_EQ(current_sheet(), sheet(SheetId::screen_menu));
  EXPECT_EQ(sheet(SheetId::menu_bar)->cur_col, 1);
}

// There are two screens here, so a second press comes back to the first. Leaving the channel list
// closes both of its panes, and coming back must show the right pane again as well as make the
// left one current.
TEST_F(EditorTest, ShiftPageDownSwitchesScreensAndBack) {
  start();
  type({KEY_PGDN}, SHIFT);
  EXPECT_EQ(current_sheet(), sheet(SheetId::mode_table));
  EXPECT_EQ(root_sheet(), sheet(SheetId::mode_table));
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::closed);
  EXPECT_EQ(sheet(SheetId::right_pane)->state, SheetState::closed);
  type({KEY_PGDN}, SHIFT);
  EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
  EXPECT_EQ(sheet(SheetId::mode_table)->state, SheetState::closed);
  EXPECT_EQ(sheet(SheetId::right_pane)->state, SheetState::shown);
  // On a menu it does nothing.
  type({KEY_ESC});
  type({KEY_PGDN}, SHIFT);
  EXPECT_EQ(current_sheet(), sheet(SheetId::menu_bar));
}

// The key switches the screen first, and Shift still held on its own then brings up the selector,
// which is the screen menu with its cursor on the screen just reached. Letting go of Shift closes
// it again.
TEST_F(EditorTest, ScreenSelectorShowsWhileShiftIsHeld) {
  start();
  keys.queue(KEY_PGDN, SHIFT);
  keys.queue(0, SHIFT);
  settle(6);
  EXPECT_TRUE(selector_shown());
  EXPECT_EQ(sheet(SheetId::screen_menu)->state, SheetState::active);
  EXPECT_EQ(sheet(SheetId::screen_menu)->cur_row, 1) << "on the mode table's row";
  type({'C'}, SHIFT);
  EXPECT_EQ(current_sheet(), sheet(SheetId::mode_table)) << "only PgUp and PgDn count while it is up";
  keys.queue(0, 0);
  settle(6);
  EXPECT_FALSE(selector_shown());
  EXPECT_EQ(sheet(SheetId::screen_menu)->state, SheetState::closed);
}

// Pasting before anything was copied gives a message and changes nothing else. Afterwards the
// pasted channel must have the same 8 byte record as its source.
TEST_F(EditorTest, CopyAndPasteWorkOnChannelRowsOnly) {
  start();
  type({KEY_F9});
  EXPECT_STREQ(last_message(), text_line("Rc_emp"));
  type({KEY_F2});  // the message waits for a key
  type({KEY_F8});
  EXPECT_STREQ(last_message(), text_line("Rcopy"));
  type({KEY_DOWN});
  type({KEY_F9});
  EXPECT_STREQ(last_message(), text_line("Rpaste"));
  EXPECT_EQ(std::memcmp(memory(), memory() + 8, 8), 0) << "channel 2 holds channel 1";
  // Bit 0x80 of a channel's flag byte marks it as unused, so a pasted channel must have it clear.
  EXPECT_EQ(memory()[ADDR_FLAGS + 1] & 0x80, 0);
  EXPECT_TRUE(document().modified);
  type({KEY_F2});
  // The right pane's tenth row holds no channel.
  sheet_post(sheet(SheetId::right_pane), PostMode::home, SheetState::shown);
  passes(2);
  sheet_move_cursor(sheet(SheetId::right_pane), 0, 9);
  // Makes the saved copy equal to the image first, so that the comparison below notices a paste of
  // even one byte.
  std::memcpy(document().saved, document().main, sizeof(CloneImage));
  type({KEY_F9});
  EXPECT_EQ(last_message()[0], '\0');
  EXPECT_EQ(std::memcmp(document().saved, document().main, sizeof(CloneImage)), 0);
}

TEST_F(EditorTest, AltF4QuitsAtOnceUnlessModified) {
  start();
  type({KEY_ALT_F4});
  // No handlers left on the stack is how the main loop's end shows here.
  EXPECT_EQ(handler_stack().handler_count, 0) << "nothing changed: the program ends";
}

// After No the document is still modified, so the next Alt+F4 asks again; the program ends only on
// Yes. The answers are typed as a capital N and a small y.
TEST_F(EditorTest, AltF4AsksWhenModifiedAndNoKeepsEverything) {
  start();
  type({KEY_RIGHT, KEY_RIGHT, KEY_SPACE});
  ASSERT_TRUE(document().modified);
  type({KEY_ALT_F4});
  EXPECT_EQ(current_sheet(), sheet(SheetId::question));
  type({KEY_ALT_F4});
  EXPECT_EQ(current_sheet(), sheet(SheetId::question)) << "ignored while the question is up";
  type({'N'});
  EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
  EXPECT_GT(handler_stack().handler_count, 0);
  type({KEY_ALT_F4});
  type({'y'});
  EXPECT_EQ(handler_stack().handler_count, 0);
}

// Entries without a key but with Shift still down stand for ticks on which the last move is
// repeated. The repeats take the cursor to the end of the row, and releasing Shift must not move
// it again.
TEST_F(EditorTest, ShiftHeldRepeatsTheLastMoveOncePerTick) {
  start();
  sheet_move_cursor(sheet(SheetId::left_pane), 0, 0);
  keys.queue(KEY_RIGHT, SHIFT);
  for (int i = 0; i < 3; ++i) keys.queue(0, SHIFT);  // three more ticks
  settle(0);
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_col, 6) << "the last cell of the row";
  keys.queue(0, 0);
  settle();
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_col, 6);
}

TEST_F(EditorTest, ShiftCarriedByEachKeyIsOneMovePerKey) {
  start();
  // Tells the fake that Shift is not held between keys and merely comes with each of them. Three
  // keys from row 0 must then end on row 3; a repeat on a tick in between would carry the cursor
  // further.
  keys.held_shift = false;
  sheet_move_cursor(sheet(SheetId::left_pane), 1, 0);
  for (int i = 0; i < 3; ++i) keys.queue(KEY_DOWN, SHIFT);  // each read on a new tick
  settle();
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_row, 3);
}

