// The channel and mode table cells: keys against the bytes they leave in
// the image and the texts the cells show.
#include "files/settings.h"
#include "support/settings_edit.h"
#include "editor_fixture.h"
#include "image/freq_codec.h"
#include "image/document.h"

using namespace editor_test;

namespace {

// Drives a running editor through its tables: a fixture starts it, a helper puts the cursor on a
// cell, and the keys sent are worked off before the checks. Each edit is judged twice, by the
// radio memory and by the text the cell then shows. Channels are numbered from 1 in the helpers,
// while rows of a sheet and offsets in memory count from 0. A message on show takes the next key,
// so the tests close it before they go on.
std::string bytes(const uint8_t* p, int n) {
  std::string s;
  char hex[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", p[i]);
    s += hex;
  }
  return s;
}

uint8_t flags(int channel) { return document().main->radio_memory[ADDR_FLAGS + channel - 1]; }
// A channel takes 8 bytes, 3 of frequency and then 5 of name: channel 5 starts at offset 32 and
// its name at 35.
const uint8_t* freq(int channel) { return document().main->radio_memory + 8 * (channel - 1); }

}  // namespace

class ChannelCells : public EditorTest {
 protected:
  void SetUp() override {
    start();
    // Channel 5 in use, at 136.975 MHz, named "TWR".
    uint8_t* ch5 = memory() + 8 * 4;
    freq_field(ch5, std::strcpy(text, "136.975"), sizeof text, 0);
    std::memcpy(ch5 + 3, "TWR  ", 5);
    // Clears the top three bits: 0x80 for blank, 0x40 and 0x20 for the two flags shown in the
    // table.
    memory()[ADDR_FLAGS + 4] &= 0x1F;
    // The saved image is made equal too, so the two differ only by what a test types.
    std::memcpy(document().saved, document().main, sizeof(CloneImage));
    // The bytes were changed without the editor's knowledge, so every sheet has to be drawn again.
    sheets_queue_all();
    settle();
  }
  // The left pane holds channels 1 to 10, the right one those from 11: channel 12 is row 1 on the
  // right. Keys go to the current sheet, so the pane is brought up first if it is not current, and
  // two passes let that take effect.
  void at(int channel, int col) {
    const SheetId pane = channel <= 10 ? SheetId::left_pane : SheetId::right_pane;
    if (current_sheet() != sheet(pane)) {
      sheet_post(sheet(pane), PostMode::home, SheetState::shown);
      passes(2);
    }
    sheet_move_cursor(sheet(pane), static_cast<int16_t>(col), static_cast<int16_t>((channel - 1) % 10));
  }
  char text[32];
};

TEST_F(ChannelCells, FrequencyTypedOnABlankChannelBringsItIntoUse) {
  at(2, 0);
  edit_text("121.5");
  EXPECT_EQ(bytes(freq(2), 3), "364500");
  EXPECT_EQ(flags(2) & 0xE0, 0) << "blank cleared, flags of the reference channel";
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_freq, 1), "121.50000");
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_name, 1), "     ") << "the reference channel has no name";
  // Channel 2 is on screen row 9, below channel 1 on row 8.
  EXPECT_NE(row_text(9).find("  2 121.50000"), std::string::npos) << row_text(9);
  EXPECT_TRUE(document().modified);
}

TEST_F(ChannelCells, FrequencyKeys) {
  struct Case {
    int channel;
    uint16_t first;      // the key that starts the edit
    const char* typed;   // then typed, then Enter
    const char* shown;   // the cell afterwards
    bool refused;        // with the rule on the message line
  };
  // Nine filler characters, as many as "118.10000" has, and a blank, between the markup of the
  // cell text.
  const char* blank = "`f\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 `Z";
  // The order matters, as each case starts from the value the one before left: ".025" becomes
  // 118.02500 only because the first case stored 118.10000, and the refused entries fall back to
  // that 118.02500.
  const Case cases[] = {
      {5, '1', "18.1", "118.10000", false},     // digits start a new value
      {5, '.', "025", "118.02500", false},      // the point keeps the megahertz
      {5, KEY_ENTER, "", "118.02500", false},   // Enter edits the value shown
      {5, '1', "18.0083", "118.02500", true},   // 8.33 kHz only where the radio takes it
      {5, '1', "18.0125", "118.02500", true},   // off the raster
      {5, '2', "50", "118.02500", true},        // above the range
      {5, '1', "18.05", "118.05000", false},
      {3, '.', "5", blank, true},               // below the range: still blank
  };
  for (const Case& c : cases) {
    at(c.channel, 0);
    // Otherwise a refusal in an earlier case would still be found as the last message.
    message_forget();
    // Queued ahead, so that this key opens the entry and the typed text follows it.
    keys.queue(c.first);
    edit_text(c.typed);
    EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_freq, static_cast<int16_t>(c.channel - 1)), c.shown) << c.typed;
    EXPECT_EQ(std::string(last_message()), c.refused ? text_line("Rfrq25") : "") << c.typed;
  }
  at(5, 0);
  // The two digits open an entry that Esc then has to drop.
  keys.queue('1');
  keys.queue('2');
  edit({KEY_ESC});
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_freq, 4), "118.05000") << "Esc keeps the value";
}

TEST_F(ChannelCells, SpaceOnTheFrequencyAsksBeforeBlankingExceptOnChannelOne) {
  at(5, 0);
  type({KEY_SPACE});
  // Stops the test if no question is open, since the 'Y' would then go to the table.
  ASSERT_EQ(current_sheet(), sheet(SheetId::question));
  type({'Y'});
  EXPECT_EQ(flags(5) & 0x80, 0x80);
  EXPECT_EQ(bytes(freq(5), 3), "410925") << "the frequency stays in the image";
  EXPECT_NE(cell(SheetId::left_pane, ColumnKind::channel_freq, 4).find("\xB0\xB0\xB0"), std::string::npos);
  // Channel 1 is never blank: Space starts the entry field instead.
  at(1, 0);
  edit({KEY_SPACE, '1', '3', '0', KEY_ENTER});
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_freq, 0), "130.00000");
  // Backspace would ask on another channel; on channel 1 it opens no question and changes nothing.
  type({KEY_BACKSPACE});
  EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_freq, 0), "130.00000");
}

TEST_F(ChannelCells, BlankChannelsShowFillerAndOnlyTakeAFrequency) {
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_freq, 1), "`f\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 `Z");
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_name, 1), "`f\xB0\xB0\xB0\xB0\xB0 `Z");
  // Under colour scheme 1 a blank channel's cell shows blanks in place of the filler. The scheme
  // is put back before the keys are tried.
  testsupport::edit_settings([&](Settings& s) { s.colour_scheme = 1; });
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_tinh, 1), "`Z        `Z");
  testsupport::edit_settings([&](Settings& s) { s.colour_scheme = 0; });
  at(2, 2);
  const CloneImage before = *document().main;
  for (uint16_t key : {KEY_SPACE, KEY_ENTER, KEY_BACKSPACE}) {
    type({key});
    EXPECT_STREQ(last_message(), text_line("Rchinh"));
    // Closes the message, so that the next key reaches the cell.
    type({KEY_F2});
  }
  type({'A'});
  EXPECT_EQ(std::memcmp(&before, document().main, sizeof before), 0);
  type({KEY_F1});
  EXPECT_NE(text_box_window(), nullptr) << "help still works";
}

TEST_F(ChannelCells, NameIsStoredInUpperCaseWithTheRadiosGlyphs) {
  at(5, 2);
  edit_text("ab");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(freq(5) + 3), 5), "AB   ");
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_name, 4), "AB   ");
  // The second argument is the key that starts the entry. Code 0x80 is stored as 0x10, the z as
  // 0x5A in upper case, and blanks (0x20) fill the five bytes.
  edit_text("z", 0x80);  // a glyph typed as its keyboard code
  EXPECT_EQ(bytes(freq(5) + 3, 5), "105A202020");
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_name, 4), "`kA`ZZ   ");
  // An empty name is stored as five zero bytes, not as blanks, though the cell looks the same.
  edit_text("", KEY_SPACE);  // only blanks: no name
  EXPECT_EQ(bytes(freq(5) + 3, 5), "0000000000");
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_name, 4), "     ");
}

TEST_F(ChannelCells, FlagsFlipWithSpaceAndBackspaceAndChooseWithEnter) {
  at(5, 4);
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_tinh, 4), "   -   ");
  type({KEY_SPACE});
  // The mask takes in both flags, so the check also shows that the other one stays clear.
  EXPECT_EQ(flags(5) & 0x60, 0x40);
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_tinh, 4), "Inhibit");
  type({KEY_BACKSPACE});
  EXPECT_EQ(flags(5) & 0x60, 0x00);
  at(5, 6);
  type({KEY_ENTER});
  ASSERT_EQ(current_sheet(), sheet(SheetId::popup));
  // The popup opens on the line of the present value, so one Down reaches the other choice.
  EXPECT_EQ(sheet(SheetId::popup)->cur_row, 0) << "on the current value";
  type({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(current_sheet(), sheet(SheetId::left_pane));
  EXPECT_EQ(flags(5) & 0x60, 0x20);
  EXPECT_EQ(cell(SheetId::left_pane, ColumnKind::channel_tskip, 4), " Skip  ");
}

class ModeCells : public EditorTest {
 protected:
  void SetUp() override {
    start();
    type({KEY_PGDN}, SHIFT);
    ASSERT_EQ(current_sheet(), sheet(SheetId::mode_table));
  }
  // Column 1 holds the values.
  void row(int r) { sheet_move_cursor(sheet(SheetId::mode_table), 1, static_cast<int16_t>(r)); }
};

TEST_F(ModeCells, CommentIsStoredBlankPaddedAndShownWithItsBackquote) {
  row(0);
  edit_text("HELLO`WORL", 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory() + ADDR_COMMENT), 16), "HELLO`WORL      ");
  // A backquote starts markup in cell texts, so a real one is doubled for display; memory holds it
  // once.
  EXPECT_EQ(cell(SheetId::mode_table, ColumnKind::mode_comment, 0), "HELLO``WORL      ");
  keys.queue('X');
  edit({KEY_ESC});
  EXPECT_EQ(memory()[ADDR_COMMENT], 'H') << "Esc keeps it";
}

TEST_F(ModeCells, OnOffSettingsFlipAndChoose) {
  struct Case {
    int row;
    int address;
    const char* off;
    const char* on;
  };
  // Row 11 is the other way round: its byte is 0 for On and 1 for Off.
  const Case cases[] = {{2, 0xA0, " Display mode 0 ", " Display mode 1 "},
                        {3, 0xA1, " Off            ", " On             "},
                        {11, 0xA4, " On             ", " Off            "},
                        {12, 0xA3, " Disabled       ", " Enabled        "}};
  for (const Case& c : cases) {
    row(c.row);
    // Written directly, so that every case starts from its "off" text whatever the image held.
    memory()[c.address] = 0;
    EXPECT_EQ(cell(SheetId::mode_table, ColumnKind::mode_comment, c.row), c.off);
    type({KEY_SPACE});
    EXPECT_EQ(memory()[c.address], 1);
    EXPECT_EQ(cell(SheetId::mode_table, ColumnKind::mode_comment, c.row), c.on);
    type({KEY_ENTER});
    ASSERT_EQ(current_sheet(), sheet(SheetId::popup));
    EXPECT_EQ(sheet(SheetId::popup)->cur_row, 1);
    type({KEY_UP, KEY_ENTER});
    EXPECT_EQ(memory()[c.address], 0);
  }
  for (int empty : {1, 5, 10, 14}) EXPECT_EQ(cell(SheetId::mode_table, ColumnKind::mode_comment, empty), "");
}

TEST_F(ModeCells, BandEdgesAreReadOnlyUnlessTheRadioAllowsThem) {
  row(7);
  EXPECT_EQ(cell(SheetId::mode_table, ColumnKind::mode_comment, 7), "`f136.97500`Z");
  // The whole image is compared, so a change anywhere by the two keys would show.
  const CloneImage before = *document().main;
  type({'1'});
  type({KEY_ENTER});
  EXPECT_EQ(std::memcmp(&before, document().main, sizeof before), 0);
  type({KEY_F1});
  EXPECT_NE(text_box_window(), nullptr) << "the help of band 1 (012)";
}

TEST_F(ModeCells, BandEdgeNarrowerThan25kHzIsRefused) {
  testsupport::edit_settings([&](Settings& s) { s.edges_settable = 1; });
  row(7);
  EXPECT_EQ(cell(SheetId::mode_table, ColumnKind::mode_comment, 7), "136.97500");
  // The entry reads 118, the lower edge itself, so the width would be zero. The refused value is
  // dropped and the cell keeps 136.97500.
  edit_text("18", '1');  // the upper edge onto the lower one: no band left
  EXPECT_STREQ(last_message(), text_line("Redge"));
  EXPECT_EQ(cell(SheetId::mode_table, ColumnKind::mode_comment, 7), "136.97500");
  type({KEY_F2});
  row(6);
  edit_text("37", '1');  // the lower edge above the upper one
  EXPECT_STREQ(last_message(), text_line("Redge"));
  type({KEY_F2});
  // 136.975 - 136.950 = 0.025 MHz: the smallest width that is still accepted.
  edit_text("36.95", '1');  // exactly 25 kHz below the upper edge
  EXPECT_EQ(last_message()[0], '\0');
  EXPECT_EQ(cell(SheetId::mode_table, ColumnKind::mode_comment, 6), "136.95000");
  // With 8.33 kHz channels an edge one channel (8.33 kHz) away is refused too.
  testsupport::edit_settings([&](Settings& s) { s.spacing_833 = 1; });
  row(7);
  // Builds on the lower edge of 136.950 stored above: 136.958 is only about 8 kHz away.
  edit_text("36.958", '1');
  EXPECT_STREQ(last_message(), text_line("Redge"));
}
