/*
 * Feeds the field editor scripted keys and checks the text it returns, the cursor position and
 * shape seen at each key, and the cells left in the window. The fixture installs the script
 * keyboard; edit loads the keys, runs one edit_field call and checks that it used exactly those
 * keys. The later tests look at what goes on around an edit: background rendering, which has to
 * leave the edited row alone, and edit_cell, which finds the field from the sheet's cursor.
 */
#include "support/settings_edit.h"
#include "sheets/text_entry.h"

#include "text/char_allowed.h"
#include "support/sheets_fixture.h"

namespace {

using Step = ScriptKeyboard::Step;
constexpr uint8_t SHIFT = platform::SHIFT_LEFT;
constexpr uint8_t ALT = platform::SHIFT_ALT;

class TextEntry : public SheetsTest {
 protected:
  // The resource text is a parameter so that a derived fixture can start the same setup with other
  // settings.
  explicit TextEntry(const char* resources = kResources) : SheetsTest(80, 25, resources) {
    use_script_keyboard();
  }

  // Runs one edit and checks that it ended with the script.
  std::string edit(Sheet* s, int16_t x, int16_t y, int16_t max_len, int16_t start, CharClass cls,
                   const char* extra, const char* initial, uint16_t first, std::vector<Step> keys) {
    // The recorded keys are emptied first, so seen.back() afterwards belongs to this edit even
    // when a test runs several.
    script.seen.clear();
    script.script(std::move(keys));
    const std::string result = edit_field(s, x, y, max_len, start, cls, extra, initial, first).text;
    // Both directions count: keys left over mean that the edit stopped early, and running out
    // means that it missed the key meant to end it.
    EXPECT_TRUE(script.done()) << "the edit ended before its keys did";
    EXPECT_FALSE(script.ran_out) << "the edit outlived its keys";
    return result;
  }
};

// One edit of an eight-cell field. first_key is handled before the scripted keys: an accepted
// character empties the field and is typed into it, while any other key keeps the old text. The
// result is padded with blanks to the field width, and a cancelled edit has an escape character in
// place of its first character.
struct Session {
  const char* what;
  const char* initial;
  uint16_t first_key;
  int16_t start;
  bool insert;
  CharClass char_class;
  const char* extra;
  std::vector<Step> keys;
  const char* result;
  // Positions run from 0 to 8, where 8 is just after the last cell. Nothing can be typed there,
  // but the cursor may stand on it.
  int cursor;  // field position of the cursor when the last key came
};

// clang-format off
const Session kSessions[] = {
    {"a typed first key replaces the old value", "ABCDE", 'X', 0, 1, CharClass::alnum, "", {{KEY_ENTER, 0}},
     "X       ", 1},
    {"Enter first keeps the old value at the start position", "ABCDE", KEY_ENTER, 2, 1, CharClass::alnum, "",
     {{'Z', 0}, {KEY_ENTER, 0}}, "ABZCDE  ", 3},
    {"insert into a full field drops the last character", "ABCDEFGH", KEY_ENTER, 2, 1, CharClass::alnum, "",
     {{'Z', 0}, {KEY_ENTER, 0}}, "ABZCDEFG", 3},
    {"overwrite replaces the character under the cursor", "ABCDEFGH", KEY_ENTER, 2, 0, CharClass::alnum, "",
     {{'Z', 0}, {KEY_ENTER, 0}}, "ABZDEFGH", 3},
    {"Backspace at the start does nothing", "ABC", KEY_ENTER, 0, 1, CharClass::alnum, "",
     {{KEY_BACKSPACE, 0}, {KEY_ENTER, 0}}, "ABC     ", 0},
    {"Backspace deletes before the cursor", "ABC", KEY_ENTER, 2, 1, CharClass::alnum, "",
     {{KEY_BACKSPACE, 0}, {KEY_ENTER, 0}}, "AC      ", 1},
    {"Delete at the end of the field does nothing", "ABC", KEY_ENTER, 8, 1, CharClass::alnum, "",
     {{KEY_DEL, 0}, {KEY_ENTER, 0}}, "ABC     ", 8},
    {"Delete removes the character under the cursor", "ABC", KEY_ENTER, 1, 1, CharClass::alnum, "",
     {{KEY_DEL, 0}, {KEY_ENTER, 0}}, "AC      ", 1},
    {"Home empties the field", "ABC", KEY_ENTER, 2, 1, CharClass::alnum, "",
     {{KEY_HOME, 0}, {'Q', 0}, {KEY_ENTER, 0}}, "Q       ", 1},
    {"Shift+Right goes after the last non-blank", "AB", KEY_ENTER, 0, 1, CharClass::alnum, "",
     {{KEY_RIGHT, SHIFT}, {'Z', 0}, {KEY_ENTER, 0}}, "ABZ     ", 3},
    {"Shift+Left goes to the start", "AB", KEY_ENTER, 2, 1, CharClass::alnum, "",
     {{KEY_LEFT, SHIFT}, {'Z', 0}, {KEY_ENTER, 0}}, "ZAB     ", 1},
    {"Left moves back one", "ABC", KEY_ENTER, 2, 1, CharClass::alnum, "",
     {{KEY_LEFT, 0}, {'Z', 0}, {KEY_ENTER, 0}}, "AZBC    ", 2},
    {"Right stops at the end of the field", "ABC", KEY_ENTER, 7, 1, CharClass::alnum, "",
     {{KEY_RIGHT, 0}, {KEY_RIGHT, 0}, {KEY_ENTER, 0}}, "ABC     ", 8},
    {"Esc cancels", "ABC", KEY_ENTER, 0, 1, CharClass::alnum, "", {{'Z', 0}, {KEY_ESC, 0}},
     "\x1b" "ABC    ", 1},
    {"Alt cancels like Esc", "ABC", KEY_ENTER, 0, 1, CharClass::alnum, "", {{0, ALT}}, "\x1b" "BC     ", 0},
    {"digits and the extra point, and the blank", "", 0, 0, 1, CharClass::digits, ".",
     {{'1', 0}, {'a', 0}, {'.', 0}, {' ', 0}, {'2', 0}, {KEY_ENTER, 0}}, "1. 2    ", 4},
    {"only the extra set, lower case counts as upper", "", 0, 0, 1, CharClass::none, "XY",
     {{'x', 0}, {'a', 0}, {'Y', 0}, {KEY_ENTER, 0}}, "xY      ", 2},
    {"a character at the end of the field is ignored", "ABC", KEY_ENTER, 8, 1, CharClass::alnum, "",
     {{'Z', 0}, {KEY_ENTER, 0}}, "ABC     ", 8},
    {"a blank at the end of the field is dropped", "ABCDEFGH", KEY_ENTER, 8, 1, CharClass::alnum, "",
     {{' ', 0}, {KEY_ENTER, 0}}, "ABCDEFGH", 8},
    {"Insert switches to overwrite", "ABC", KEY_ENTER, 0, 1, CharClass::alnum, "",
     {{KEY_INS, 0}, {'Z', 0}, {KEY_ENTER, 0}}, "ZBC     ", 1},
    {"a key that is not accepted first is dropped", "ABC", KEY_F1, 1, 1, CharClass::alnum, "",
     {{KEY_ENTER, 0}}, "ABC     ", 1},
    {"an initial text longer than the field is cut", "ABCDEFGHIJK", KEY_ENTER, 0, 1, CharClass::alnum, "",
     {{KEY_ENTER, 0}}, "ABCDEFGH", 0},
};
// clang-format on

TEST_F(TextEntry, EditSessions) {
  Sheet* s = open_current(SheetId::clone_menu);  // field at screen column 17, row 2
  for (const Session& session : kSessions) {
    SCOPED_TRACE(session.what);
    // The mode is kept outside the single edit and the Ins key changes it, so it is set again for
    // every session.
    text_entry_set_inserts(session.insert);
    const std::string result = edit(s, 0, 0, 8, session.start, session.char_class, session.extra,
                                    session.initial, session.first_key, session.keys);
    EXPECT_EQ(result, session.result);
    ASSERT_FALSE(script.seen.empty());
    // The keyboard records the cursor when a key is read, before that key takes effect. The field
    // starts at screen column 17, so position 3 is column 20.
    EXPECT_EQ(script.seen.back().col, 17 + session.cursor);
    EXPECT_EQ(script.seen.back().row, 2);
    EXPECT_EQ(fake.display.cursor_shape, platform::CursorShape::hidden);
  }
}

TEST_F(TextEntry, FieldShowsInTheBarColourWithControlsVisible) {
  struct Case {
    uint8_t background, field;
  };
  // The field has the background of the cursor bar: grey on the blue window, but black on the grey
  // one, where a grey field could not be told apart.
  for (const Case c : {Case{1, 0x70}, Case{7, 0x07}}) {
    SCOPED_TRACE(static_cast<int>(c.background));
    testsupport::edit_settings([&](Settings& s) { s.palette_0 = make_palette(c.background, 14); });
    Sheet* s = open_current(SheetId::clone_menu);
    const std::map<uint8_t, char> legend = {{c.field, 'F'}};
    // A key that is not typed leaves the old text, shown as it is stored.
    edit(s, 0, 1, 6, 0, CharClass::alnum, "", "A`B", KEY_ENTER, {{KEY_ENTER, 0}});
    // In cell text a backquote starts a colour code; in the field it has to appear as a character
    // of its own, because it is part of the value being edited.
    EXPECT_EQ(buffer_text(s->window, 0, 1, 7, 1), "A`B    ");
    EXPECT_EQ(buffer_attrs(s->window, 0, 1, 6, 1, legend), "FFFFFF");
    // A typed first key starts on an empty field.
    edit(s, 0, 1, 6, 0, CharClass::alnum, "", "A`B", 'Q', {{KEY_ENTER, 0}});
    EXPECT_EQ(buffer_text(s->window, 0, 1, 6, 1), "Q     ");
    sheet_set_state(s, SheetState::closed);
  }
}

TEST_F(TextEntry, CursorShapeFollowsTheMode) {
  Sheet* s = open_current(SheetId::clone_menu);
  text_entry_set_inserts(true);
  // The shape is recorded as each key is read, so the effect of an Ins shows at the key after it:
  // inserting, overwriting, inserting again.
  edit(s, 0, 0, 4, 0, CharClass::alnum, "", "", 0, {{KEY_INS, 0}, {KEY_INS, 0}, {KEY_ENTER, 0}});
  ASSERT_EQ(script.seen.size(), 3u);
  EXPECT_EQ(script.seen[0].shape, platform::CursorShape::underline);
  EXPECT_EQ(script.seen[1].shape, platform::CursorShape::block);
  EXPECT_EQ(script.seen[2].shape, platform::CursorShape::underline);
}

class OddCursorShapes : public TextEntry {
 protected:
  static std::string resources() {
    std::string text = kResources;
    // The 12 characters replaced are the section name, the line break and "1,2". The first digit
    // gives the shape for inserting and the second the one for overwriting. If the section were
    // not found, replace would throw.
    text.replace(text.find("#Bcursor\n1,2"), 12, "#Bcursor\n9,0");
    return text;
  }
  OddCursorShapes() : TextEntry(text_.c_str()) {}
  // The text is static because the base constructor already needs it: an ordinary member would not
  // exist yet at that point.
  inline static const std::string text_ = resources();
};

TEST_F(OddCursorShapes, DigitsOutsideTheRangeGiveTheNearestShape) {
  Sheet* s = open_current(SheetId::clone_menu);
  text_entry_set_inserts(true);
  edit(s, 0, 0, 4, 0, CharClass::alnum, "", "", 0, {{KEY_INS, 0}, {KEY_ENTER, 0}});
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[0].shape, platform::CursorShape::block);      // 9 -> 2
  EXPECT_EQ(script.seen[1].shape, platform::CursorShape::underline);  // 0 -> 1
}

std::vector<int> rows_of(SheetId id) {
  std::vector<int> rows;
  // Unlike a list of distinct rows, this has an entry for every call, so a row rendered twice
  // would show up. The mode table has one cell per row, which makes it one entry per row.
  for (const CellCall& c : cell_calls)
    if (c.sheet == id) rows.push_back(c.row);
  return rows;
}

TEST_F(TextEntry, RowRefreshAndPanelsGoOnButSpareTheEditedRow) {
  Sheet* s = open_current(SheetId::mode_table);  // a table: its rows are queued
  s->cur_row = 3;
  version_calls = keyhelp_calls = 0;
  // Steps without a key give the editor idle time in which the queued rows can be rendered before
  // Enter ends the edit.
  std::vector<Step> idle(5, Step{0, 0});
  idle.push_back({KEY_ENTER, 0});
  edit(s, 16, 3, 16, 0, CharClass::printable, "", "", 0, idle);
  std::vector<int> expected;
  for (int r = 0; r < 16; ++r)
    if (r != 3) expected.push_back(r);
  EXPECT_EQ(rows_of(SheetId::mode_table), expected);
  // The panel handlers run along with the row rendering, at least once for each of the 16 rows,
  // and equally often.
  EXPECT_GE(version_calls, 16);
  EXPECT_EQ(keyhelp_calls, version_calls);
  EXPECT_LT(script.polls, 100);  // waited for keys instead of spinning
}

TEST_F(TextEntry, EditCellTakesItsTextsBeforeRedrawingTheRow) {
  // The initial text lives in the renderer's buffer, which the redraw
  // of the row overwrites.
  cell_text_hook = [](Sheet*, ColumnKind kind, int16_t, uint16_t) -> std::string {
    // The other cells of the row come out as "k". If the initial text were read only after the
    // redraw, the buffer would no longer hold "ABCDE" and the result would differ.
    return kind == ColumnKind::channel_name ? "ABCDE" : "k";
  };
  Sheet* pane = open_current(SheetId::left_pane);
  pane->cur_col = 2;
  pane->cur_row = 4;
  const char* initial = rendered_cell(pane, ColumnKind::channel_name, 4, 0);
  script.script({{KEY_ENTER, 0}});
  const std::string result = edit_cell(pane, 5, 0, CharClass::alnum, "", initial, KEY_ENTER).text;
  EXPECT_EQ(result, "ABCDE");
  ASSERT_FALSE(script.seen.empty());
  // The pane's cells start at column 7 and the name cell 10 further on, after the frequency and
  // its gap.
  EXPECT_EQ(script.seen.back().col, 7 + 10);  // the name cell of row 4
  EXPECT_EQ(script.seen.back().row, 8 + 4);
}

}  // namespace
