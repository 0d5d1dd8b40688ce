// The dispatcher's rules: the two panes as one column, the inert tenth
// row, Insert and Delete, help, the menus and the question box.
#include "commands/menus.h"
#include "editor_fixture.h"
#include "image/channel_ops.h"
#include "image/document.h"

using namespace editor_test;

namespace {

SheetId current() { return sheet_number(current_sheet()); }

std::string box_text() {
  const Window* box = text_box_window();
  if (!box) return "";
  std::string s;
  for (int i = 0; i < box->buf_cols * box->buf_rows; ++i) s += static_cast<char>(box->chars[i]);
  return s;
}

}  // namespace

TEST_F(EditorTest, PanesActAsOneColumnOfChannels) {
  start();
  // Down off the last row of the left pane: row 0 of the right pane, same column.
  sheet_move_cursor(sheet(SheetId::left_pane), 2, 9);
  type({KEY_DOWN});
  EXPECT_EQ(current(), SheetId::right_pane);
  EXPECT_EQ(sheet(SheetId::right_pane)->cur_col, 2);
  EXPECT_EQ(sheet(SheetId::right_pane)->cur_row, 0);
  // Up off row 0 of the right pane: the last row of the left pane.
  type({KEY_UP});
  EXPECT_EQ(current(), SheetId::left_pane);
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_col, 2);
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_row, 9);
  // Right off the last cell: the first cell of the same row on the right.
  sheet_move_cursor(sheet(SheetId::left_pane), 6, 4);
  type({KEY_RIGHT});
  EXPECT_EQ(current(), SheetId::right_pane);
  EXPECT_EQ(sheet(SheetId::right_pane)->cur_col, 0);
  EXPECT_EQ(sheet(SheetId::right_pane)->cur_row, 4);
  // Left off the first cell: the last cell of the same row on the left.
  type({KEY_LEFT});
  EXPECT_EQ(current(), SheetId::left_pane);
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_col, 6);
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_row, 4);
  // The screen switch finds the pane that had the cursor last.
  type({KEY_RIGHT});
  type({KEY_PGDN}, SHIFT);
  type({KEY_PGDN}, SHIFT);
  EXPECT_EQ(current(), SheetId::right_pane);
}

TEST_F(EditorTest, TenthRowOfTheRightPaneIsInert) {
  start();
  sheet_move_cursor(sheet(SheetId::left_pane), 0, 9);
  type({KEY_DOWN});
  sheet_move_cursor(sheet(SheetId::right_pane), 0, 9);
  const CloneImage before = *document().main;
  for (uint16_t key : {uint16_t{'1'}, KEY_SPACE, KEY_ENTER, KEY_INS, KEY_DEL, KEY_F8, KEY_F9, KEY_F1}) {
    type({key});
    EXPECT_EQ(current(), SheetId::right_pane) << std::hex << key;
    EXPECT_EQ(text_box_window(), nullptr) << "no help there";
    EXPECT_EQ(last_message()[0], '\0');
  }
  EXPECT_EQ(std::memcmp(&before, document().main, sizeof before), 0);
  for (ColumnKind kind : {ColumnKind::channel_freq, ColumnKind::channel_name, ColumnKind::channel_tinh,
                          ColumnKind::channel_tskip})
    EXPECT_EQ(cell(SheetId::right_pane, kind, 9), "") << kind;
}

TEST_F(EditorTest, HelpOfTheCellAndHelpOfTheMenuAbove) {
  start();
  type({KEY_RIGHT, KEY_RIGHT});  // the third cell of channel 1: kind 3
  type({KEY_F1});
  EXPECT_NE(box_text().find("Inhibit"), std::string::npos) << "section 003";
  type({KEY_F2});  // any key closes the box and is used up
  EXPECT_EQ(text_box_window(), nullptr);
  EXPECT_EQ(sheet(SheetId::left_pane)->cur_col, 4);

  type({KEY_ESC, KEY_ENTER});  // the File menu
  ASSERT_EQ(current(), SheetId::file_menu);
  type({KEY_DOWN, KEY_F1});  // on its second row: the help of the menu bar's entry
  EXPECT_NE(box_text().find("File menu"), std::string::npos) << "section 022";
  type({KEY_F2});
  EXPECT_EQ(current(), SheetId::file_menu) << "the key that closed the box did nothing else";
}

TEST_F(EditorTest, InsertAndDeleteOnTheChannelList) {
  start();
  type({KEY_INS});
  EXPECT_STREQ(last_message(), text_line("Rchins2"));
  type({KEY_F2});
  type({KEY_DEL});
  EXPECT_STREQ(last_message(), text_line("Rchins2"));
  type({KEY_F2});
  EXPECT_EQ(memory()[ADDR_FLAGS] & 0x80, 0) << "channel 1 stays";

  // Channel 2 takes channel 1's values; inserting at 2 blanks it and asks nothing.
  type({KEY_F8, KEY_F2, KEY_DOWN, KEY_F9, KEY_F2});
  type({KEY_INS});
  EXPECT_STREQ(last_message(), " Insert CH");
  type({KEY_F2});
  EXPECT_EQ(memory()[ADDR_FLAGS + 1] & 0x80, 0x80);
  EXPECT_EQ(memory()[ADDR_FLAGS + 2] & 0x80, 0) << "channel 3 has the old channel 2";
  // Delete at 2 (blank): no question.
  type({KEY_DEL});
  EXPECT_STREQ(last_message(), " Delete CH");
  type({KEY_F2});
  EXPECT_EQ(memory()[ADDR_FLAGS + 1] & 0x80, 0);
  // Delete of a channel in use asks; No keeps it.
  type({KEY_DEL});
  EXPECT_EQ(current(), SheetId::question);
  type({'N'});
  EXPECT_EQ(current(), SheetId::left_pane);
  EXPECT_EQ(memory()[ADDR_FLAGS + 1] & 0x80, 0);
  // Insert while channel 19 is in use asks; Yes inserts.
  memory()[ADDR_FLAGS + 18] &= 0x7F;
  type({KEY_INS});
  EXPECT_EQ(current(), SheetId::question);
  type({'Y'});
  EXPECT_EQ(current(), SheetId::left_pane);
  EXPECT_EQ(memory()[ADDR_FLAGS + 1] & 0x80, 0x80);
  EXPECT_TRUE(document().modified);
}

TEST_F(EditorTest, QuestionButtonsAnswerByLetterOrByTheButtonUnderTheCursor) {
  struct Case {
    uint16_t key;
    int16_t cursor_col;  // 1 yes, 3 no
    bool yes;
  };
  const Case cases[] = {{'y', 3, true}, {'N', 1, false}, {KEY_ENTER, 1, true}, {KEY_ENTER, 3, false}};
  start();
  for (const Case& c : cases) {
    memory()[ADDR_FLAGS + 5] &= 0x7F;  // channel 6 in use
    sheet_move_cursor(sheet(SheetId::left_pane), 0, 5);
    type({KEY_DEL});
    ASSERT_EQ(current(), SheetId::question);
    sheet_move_cursor(sheet(SheetId::question), c.cursor_col, 0);
    type({c.key});
    EXPECT_EQ(current(), SheetId::left_pane);
    EXPECT_EQ(memory()[ADDR_FLAGS + 5] & 0x80, c.yes ? 0x80 : 0) << c.key << " on " << c.cursor_col;
    if (c.yes) type({KEY_F2});
  }
}

TEST_F(EditorTest, MenusOpenByShortcutAndMoveToTheirNeighboursWrappingAround) {
  start();
  type({KEY_ESC, 'S'});
  EXPECT_EQ(current(), SheetId::setup_menu);
  type({KEY_RIGHT});
  EXPECT_EQ(current(), SheetId::file_menu) << "the menu after Setup is File";
  EXPECT_EQ(sheet(SheetId::setup_menu)->state, SheetState::closed);
  type({KEY_LEFT});
  EXPECT_EQ(current(), SheetId::setup_menu);
  type({KEY_ESC});
  EXPECT_EQ(current(), SheetId::menu_bar);
  EXPECT_EQ(cell(SheetId::menu_bar, ColumnKind::bar_file, 0), " `eF`Zile");
  type({'q'});
  EXPECT_EQ(current(), SheetId::menu_bar) << "not a shortcut";
}

TEST_F(EditorTest, FileMenuExitAnsweredNoClosesTheMenus) {
  start();
  edit({KEY_SPACE, '1', '3', '0', KEY_ENTER});  // Space starts the entry on channel 1
  ASSERT_TRUE(document().modified);
  type({KEY_ESC, 'F'});
  type({KEY_SPACE});
  EXPECT_EQ(current(), SheetId::file_menu) << "Space selects nothing";
  type({'x'});
  ASSERT_EQ(current(), SheetId::question);
  type({'N'});
  EXPECT_EQ(current(), SheetId::left_pane);
  EXPECT_EQ(sheet(SheetId::file_menu)->state, SheetState::closed);
  EXPECT_EQ(sheet(SheetId::menu_bar)->state, SheetState::dimmed);
  type({KEY_ESC, 'F', 'X', 'Y'});
  EXPECT_EQ(handler_stack().handler_count, 0);
}

TEST_F(EditorTest, ScreenMenuPutsTheChosenScreenBelowIt) {
  start();
  type({KEY_ESC, 'V'});
  ASSERT_EQ(current(), SheetId::screen_menu);
  EXPECT_EQ(sheet(SheetId::screen_menu)->cur_row, 0) << "on the screen shown";
  EXPECT_EQ(cell(SheetId::screen_menu, ColumnKind::screen_menu, 1), " `eM`Zode table");
  type({'M'});
  EXPECT_EQ(current(), SheetId::mode_table);
  EXPECT_EQ(sheet(SheetId::mode_table)->parent, sheet(SheetId::screen_menu));
  EXPECT_EQ(sheet(SheetId::mode_table)->cur_row, 0) << "the channel list is the root";
  type({KEY_ESC});
  EXPECT_EQ(current(), SheetId::screen_menu);
}

TEST_F(EditorTest, HiddenPhraseOfTheHelpMenu) {
  start();
  type({KEY_ESC, 'H'});
  ASSERT_EQ(current(), SheetId::help_menu);
  // Only the newest 15 letters and digits count: a longer run ending in
  // the phrase shows the text, Alt+letter counting as the letter.
  type_text("XYSQUELCHOPEN20");
  EXPECT_EQ(last_message()[0], '\0');
  type({'2'});
  type({KEY_ALT_S});
  EXPECT_EQ(last_message()[0], '\0');
  type_text("squelchopen2024");
  EXPECT_STREQ(last_message(), " Squelch is open!");
  EXPECT_EQ(help_menu_typed_phrase()[0], '\0') << "the last key is forgotten: the phrase must be typed again";
  type({KEY_F2});
  type({'4'});
  EXPECT_EQ(last_message()[0], '\0');
  type({KEY_ENTER});
  EXPECT_EQ(current(), SheetId::left_pane) << "Enter closes the menus";
}

TEST(AltToChar, LettersAndDigitsOnly) {
  EXPECT_EQ(alt_to_char(KEY_ALT_A), 'A');
  EXPECT_EQ(alt_to_char(KEY_ALT_B), 'B');
  EXPECT_EQ(alt_to_char(KEY_ALT_Z), 'Z');
  EXPECT_EQ(alt_to_char(KEY_ALT_1), '1');
  EXPECT_EQ(alt_to_char(KEY_ALT_9), '9');
  EXPECT_EQ(alt_to_char(KEY_ALT_0), '0');
  EXPECT_EQ(alt_to_char(KEY_F1), KEY_F1);
  EXPECT_EQ(alt_to_char('a'), 'a');
  EXPECT_EQ(alt_to_char(KEY_ALT_F4), KEY_ALT_F4);
}

TEST_F(EditorTest, ScreenChosenInTheScreenMenuLiesAboveTheOldScreen) {
  start();
  type({KEY_ESC, 'V', 'M'});
  ASSERT_EQ(current(), SheetId::mode_table);
  passes(40);
  EXPECT_NE(row_text(14).find(" Band 1 upper"), std::string::npos) << row_text(14);
  EXPECT_NE(row_text(9).find("Setting A0h"), std::string::npos)
      << "over the channel list's rows: " << row_text(9);
}
