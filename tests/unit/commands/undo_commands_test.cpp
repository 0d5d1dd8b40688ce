// Undo and redo on the screens: every kind of change is one step, named on
// the message line, with the cursor taken to the changed cell on its
// screen; `modified` follows the content; a new change ends what could be
// redone.
#include <functional>

#include "commands/undo_commands.h"
#include "editor_fixture.h"
#include "commands/file_line.h"
#include "commands/load_save.h"
#include "files/settings.h"
#include "image/undo_history.h"
#include "image/document.h"
#include "support/settings_edit.h"

using namespace editor_test;

namespace {

// Moves the cursor, makes changes by typed keys and compares whole snapshots of the radio memory.
// The helpers assert that the expected sheet is current, since a key sent to another sheet would
// test something else.
class UndoTest : public EditorTest {
 protected:
  void SetUp() override { start(); }

  // The cursor on a channel's cell (column 0 frequency .. 3 skip).
  void at(int channel, int col) {
    // Channels 1 to 10 are on the left pane and later ones on the right: channel 13 is row (13 -
    // 1) % 10 = 2 of the right pane.
    Sheet* pane = sheet(channel <= 10 ? SheetId::left_pane : SheetId::right_pane);
    type({KEY_F2});  // a message shown goes
    if (current_sheet() != pane) {
      sheet_post(pane, PostMode::home, SheetState::shown);
      passes(2);
    }
    ASSERT_EQ(current_sheet(), pane);
    // The four cells sit on every second sheet column, so col 3 (skip) is sheet column 6.
    sheet_move_cursor(pane, static_cast<int16_t>(2 * col), static_cast<int16_t>((channel - 1) % 10));
  }
  void mode_row(int row) {
    // Shift+PgDn switches between the two screens, so it is pressed when the table is not current;
    // pressed on the table it would leave it.
    if (current_sheet() != sheet(SheetId::mode_table)) type({KEY_PGDN}, SHIFT);
    ASSERT_EQ(current_sheet(), sheet(SheetId::mode_table));
    sheet_move_cursor(sheet(SheetId::mode_table), 1, static_cast<int16_t>(row));
  }
  void other_screen() { type({KEY_PGDN}, SHIFT); }
  static std::string radio_memory() {
    return std::string(reinterpret_cast<const char*>(memory()), RADIO_MEMORY_SIZE);
  }
  static std::string message() { return last_message(); }
};

struct Change {
  const char* what;
  std::function<void()> make;
  const char* label;
  SheetId sheet;   // where the cursor goes back to
  // Both count from 0, so channel 2's frequency is row 1, col 0. For the mode table col is not
  // used.
  int row, col;
};

}  // namespace

TEST_F(UndoTest, EveryKindOfChangeIsOneStepNamedWithTheCursorOnItsCell) {
  testsupport::edit_settings([](Settings& s) { s.edges_settable = 1; });
  const Change changes[] = {
      {"frequency on a blank channel", [this] { at(2, 0); edit_text("121.5"); },
       " Undo: channel 2", SheetId::left_pane, 1, 0},
      {"frequency typed", [this] { at(2, 0); edit_text("130"); },
       " Undo: channel 2 frequency", SheetId::left_pane, 1, 0},
      {"name", [this] { at(1, 1); edit_text("twr"); }, " Undo: channel 1 name", SheetId::left_pane, 0, 1},
      {"flag switched", [this] { at(1, 2); type({KEY_SPACE}); },
       " Undo: channel 1 inhibit flag", SheetId::left_pane, 0, 2},
      {"flag chosen from the list", [this] { at(1, 3); type({KEY_ENTER, KEY_DOWN, KEY_ENTER}); },
       " Undo: channel 1 skip flag", SheetId::left_pane, 0, 3},
      {"paste", [this] { at(1, 0); type({KEY_F8}); at(13, 0); type({KEY_F9}); },
       " Undo: channel 13", SheetId::right_pane, 2, 0},
      {"channel made blank, asked first", [this] { at(13, 0); type({KEY_SPACE, 'y'}); },
       " Undo: channel 13", SheetId::right_pane, 2, 0},
      {"insert", [this] { at(2, 3); type({KEY_INS}); }, " Undo: channels 2 to 14", SheetId::left_pane, 1, 0},
      {"delete, asked first", [this] { at(3, 1); type({KEY_DEL, 'y'}); },
       " Undo: channels 3 to 14", SheetId::left_pane, 2, 0},
      {"comment", [this] { mode_row(0); edit_text("HELLO", 0); }, " Undo: Comment",
       SheetId::mode_table, 0, 0},
      {"setting", [this] { mode_row(3); type({KEY_SPACE}); }, " Undo: Setting A1h",
       SheetId::mode_table, 3, 0},
      {"band edge", [this] { mode_row(7); edit_text("37", '1'); }, " Undo: Band 1 upper",
       SheetId::mode_table, 7, 0},
  };
  // The list is one running story: each change is undone and then redone, so the next starts from
  // its result. Channel 2 is blank for the first entry, which is named as a whole channel, and in
  // use for the second, which is named by its frequency alone.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const std::string before = radio_memory();
    c.make();
    const std::string after = radio_memory();
    ASSERT_NE(before, after) << "the change was made";
    other_screen();  // the cursor has to come back from the other screen
    type({KEY_CTRL_Z});
    EXPECT_EQ(radio_memory(), before) << "one step undoes the whole change";
    EXPECT_EQ(message(), c.label);
    EXPECT_EQ(current_sheet(), sheet(c.sheet));
    EXPECT_TRUE(same_screen(root_sheet(), current_sheet())) << "the cell's screen is the screen shown";
    EXPECT_EQ(current_sheet()->cur_row, c.row);
    // Indexed by Change::col. On the mode table the comment, the setting and the band edge share
    // one column, so its kind is the same for all three.
    const ColumnKind channel_columns[] = {ColumnKind::channel_freq, ColumnKind::channel_name,
                                          ColumnKind::channel_tinh, ColumnKind::channel_tskip};
    EXPECT_EQ(column_kind_at(current_sheet(), current_sheet()->cur_col),
              c.sheet == SheetId::mode_table ? ColumnKind::mode_comment : channel_columns[c.col]);
    EXPECT_EQ(current_sheet()->state, SheetState::active);
    type({KEY_CTRL_Y});
    EXPECT_EQ(radio_memory(), after) << "and redone";
    // Skips the six characters of " Undo:" so that " Undo: channel 2" gives " Redo: channel 2".
    EXPECT_EQ(message(), std::string(" Redo:") + (c.label + 6));
    type({KEY_F2});
  }
}

TEST_F(UndoTest, ModifiedFollowsTheContentBackToTheSavedImage) {
  at(2, 0);
  edit_text("121.5");
  ASSERT_TRUE(document().modified);
  type({KEY_CTRL_Z});
  EXPECT_FALSE(document().modified) << "back to the image that needed no saving";
  type({KEY_CTRL_Y});
  EXPECT_TRUE(document().modified);

  file_set_target("SAVED.ICF");
  save_file();
  ASSERT_FALSE(document().modified);
  // The cursor is still on channel 2, so this is a second step on top of the saved 121.5.
  edit_text("130");
  ASSERT_TRUE(document().modified);
  type({KEY_CTRL_Z});
  EXPECT_FALSE(document().modified) << "back to the saved image";
  // Undoes the 121.5 as well, giving the image from before the first change, which needed no
  // saving then but differs from SAVED.ICF now.
  type({KEY_CTRL_Z});
  EXPECT_TRUE(document().modified) << "past the save: the file holds something else";
  type({KEY_CTRL_Y});
  EXPECT_FALSE(document().modified);

  // A radio write makes the saved image the one written, which is in no
  // file: it takes nothing away from what needs saving.
  type({KEY_CTRL_Y});
  ASSERT_TRUE(document().modified);
  document_remember_saved();
  passes(2);
  // Leaves the remembered image and comes back to it, so the flag has to be worked out again and
  // not just kept.
  type({KEY_CTRL_Z, KEY_CTRL_Y});
  EXPECT_TRUE(document().modified);

  // Undone to the saved image, the program ends without asking.
  type({KEY_CTRL_Z});
  ASSERT_FALSE(document().modified);
  type({KEY_ALT_F4});
  EXPECT_EQ(handler_stack().handler_count, 0);
}

TEST_F(UndoTest, ANewChangeEndsWhatCouldBeRedone) {
  at(1, 2);
  type({KEY_SPACE});
  const std::string first = radio_memory();
  at(1, 3);
  type({KEY_SPACE});
  type({KEY_CTRL_Z});
  EXPECT_EQ(radio_memory(), first);
  EXPECT_EQ(undo_steps_to_redo(), 1);
  // A third change made while the second waits to be redone takes the second's place, so the
  // history is then first, third.
  at(1, 1);
  edit_text("abc");
  const std::string third = radio_memory();
  EXPECT_EQ(undo_steps_to_redo(), 0);
  type({KEY_CTRL_Y});
  EXPECT_EQ(message(), " Nothing to redo.");
  EXPECT_EQ(radio_memory(), third);
  type({KEY_CTRL_Z});
  EXPECT_EQ(radio_memory(), first);
  // One step is left, so the first key undoes it and the second finds nothing.
  type({KEY_CTRL_Z, KEY_CTRL_Z});
  EXPECT_EQ(message(), " Nothing to undo.");
  EXPECT_FALSE(document().modified);
}

TEST_F(UndoTest, HundredsOfStepsUndoOneByOneAndTheOldestGo) {
  mode_row(2);
  const uint8_t start = memory()[0xA0] & 1;
  // Each Space flips bit 0 of byte 0xA0, so the bit tells whether an odd or an even number of
  // switches is in effect. The expectations need UNDO_STEPS to be even: the total is then odd and
  // leaves the bit flipped, and the eleven switches that drop out of the history leave it flipped
  // too.
  const int changes = UNDO_STEPS + 11;
  for (int i = 0; i < changes; ++i) keys.queue(KEY_SPACE);
  settle();
  ASSERT_EQ(memory()[0xA0] & 1, start ^ 1);
  EXPECT_EQ(undo_steps_done(), UNDO_STEPS);
  type({KEY_CTRL_Z});
  EXPECT_EQ(memory()[0xA0] & 1, start);
  for (int i = 1; i < UNDO_STEPS; ++i) keys.queue(KEY_CTRL_Z);
  settle();
  EXPECT_EQ(undo_steps_done(), 0);
  EXPECT_EQ(memory()[0xA0] & 1, start ^ 1) << "eleven switches are beyond the history";
  EXPECT_TRUE(document().modified);
  type({KEY_CTRL_Z});
  EXPECT_EQ(message(), " Nothing to undo.");
  for (int i = 0; i < UNDO_STEPS; ++i) keys.queue(KEY_CTRL_Y);
  settle();
  EXPECT_EQ(undo_steps_to_redo(), 0);
  EXPECT_EQ(memory()[0xA0] & 1, start ^ 1);
}

TEST_F(UndoTest, OnlyTheScreensUndoAndAltBackspaceComesBackFromTheMenuBar) {
  at(1, 2);
  type({KEY_SPACE});
  const std::string changed = radio_memory();
  type({KEY_ESC});
  ASSERT_EQ(current_sheet(), sheet(SheetId::menu_bar));
  type({KEY_CTRL_Z});
  EXPECT_EQ(radio_memory(), changed) << "not on the menu bar";
  type({KEY_ESC});
  ASSERT_EQ(current_sheet(), sheet(SheetId::left_pane));
  at(1, 0);
  keys.queue('1');
  keys.queue(KEY_CTRL_Z);  // inside the entry field: no undo
  keys.queue(KEY_ESC);
  settle();
  // Equal memory shows both that nothing was undone and that the 1 typed into the abandoned field
  // was not stored.
  EXPECT_EQ(radio_memory(), changed);

  // Alt goes down first and opens the menu bar; the Backspace belongs to
  // the screen.
  keys.queue(KEY_ALT_BACKSPACE, ALT);
  // No key and no shift state: Alt is let go.
  keys.queue(0, 0);
  settle();
  EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
  EXPECT_NE(radio_memory(), changed);
  EXPECT_EQ(message(), " Undo: channel 1 inhibit flag");
}

TEST_F(UndoTest, TheCursorGoesToThePaneOfTheChangeOnTheSameScreen) {
  at(1, 0);
  type({KEY_F8});
  // Channel 14 is row (14 - 1) % 10 = 3 of the right pane, while the cursor then waits on the left
  // one.
  at(14, 0);
  type({KEY_F9});
  at(4, 2);
  type({KEY_CTRL_Z});
  EXPECT_EQ(current_sheet(), sheet(SheetId::right_pane));
  EXPECT_EQ(sheet(SheetId::right_pane)->cur_row, 3);
  EXPECT_EQ(sheet(SheetId::right_pane)->state, SheetState::active);
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::shown);
  at(4, 2);
  type({KEY_CTRL_Y});
  EXPECT_EQ(current_sheet(), sheet(SheetId::right_pane)) << "from the other pane back again";
  EXPECT_EQ(sheet(SheetId::right_pane)->cur_row, 3);
}
