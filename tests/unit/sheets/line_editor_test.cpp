/*
 * Runs key sequences from a table through a fresh line editor and compares the final text, cursor
 * position and last step. An edit has two stages, which the loop reproduces: line_editor_open
 * judges the key that opened the edit and leaves it in first_key if it still has to be applied,
 * then line_editor_apply takes that key and the later ones in turn. Text, position and insert mode
 * carry over from key to key. A second test gives widths and starts beyond the limits and checks
 * that edits keep the text length.
 */
#include "sheets/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "screen/main_loop.h"
#include "text/char_allowed.h"

// GoogleTest finds this through the argument type, so it has to stay in the namespace of EditStep,
// outside the unnamed one below. The names are indexed by enum value: they must keep the enum's
// order, and a new step needs a name here.
void PrintTo(EditStep step, std::ostream* os) {
  static const char* const names[] = {"none",      "moved",     "changed",
                                      "confirmed", "cancelled", "insert_toggled"};
  *os << names[static_cast<int>(step)];
}

namespace {

struct Key {
  uint16_t code;
  bool shift;
};

struct Row {
  const char* what;
  const char* initial;
  int16_t max_len, start;
  bool insert;
  CharClass char_class;
  const char* extra;
  // 0 means no opening key. Otherwise opening decides: 'X' on ABCDE at position 3 blanks the old
  // value and lands at 3, while Enter or Esc on an old value is dropped, so those rows expect none
  // and not confirmed or cancelled.
  uint16_t first_key;
  std::vector<Key> keys;
  // After the first key and the keys, as an edit loop applies them.
  const char* text;
  // May equal max_len, one past the last character: in a field of 8 the cursor can stand at 8,
  // where a letter is refused.
  int16_t pos;
  // The result of the last key alone: Ins followed by Z ends as changed. A row in which no key is
  // applied ends as none.
  EditStep last_step;
};

constexpr bool INS = true, OVR = false;
constexpr CharClass ALNUM = CharClass::alnum;

// clang-format off
const Row kRows[] = {
    // The key that opens the edit.
    {"an accepted first key replaces the old value", "ABCDE", 8, 3, INS, ALNUM, "", 'X', {},
     "   X    ", 4, EditStep::changed},
    {"Enter first keeps the old value", "ABCDE", 8, 2, INS, ALNUM, "", KEY_ENTER, {},
     "ABCDE   ", 2, EditStep::none},
    {"Right first keeps the old value", "ABCDE", 8, 2, INS, ALNUM, "", KEY_RIGHT, {{'Z', false}},
     "ABZCDE  ", 3, EditStep::changed},
    {"a first key the field refuses is dropped on an old value", "ABC", 8, 0, INS, ALNUM, "",
     KEY_ESC, {}, "ABC     ", 0, EditStep::none},
    {"any first key counts on an empty field", "", 8, 0, INS, ALNUM, "", KEY_ESC, {},
     "\x1b       ", 0, EditStep::cancelled},
    // Typing.
    {"insert into a full field drops the last character", "ABCDEFGH", 8, 2, INS, ALNUM, "", 0,
     {{'Z', false}}, "ABZCDEFG", 3, EditStep::changed},
    {"overwrite replaces the character under the cursor", "ABCDEFGH", 8, 2, OVR, ALNUM, "", 0,
     {{'Z', false}}, "ABZDEFGH", 3, EditStep::changed},
    {"the class, the extra set and the blank", "", 8, 0, INS, CharClass::digits, ".", 0,
     {{'1', false}, {'.', false}, {' ', false}, {'2', false}}, "1. 2    ", 4, EditStep::changed},
    {"a refused character does nothing", "", 8, 0, INS, CharClass::digits, ".", 0, {{'a', false}},
     "        ", 0, EditStep::none},
    {"a character at the end of the field is refused", "ABC", 8, 8, INS, ALNUM, "", 0,
     {{'Z', false}}, "ABC     ", 8, EditStep::none},
    {"a blank at the end of a full field is dropped", "ABCDEFGH", 8, 8, OVR, ALNUM, "", 0,
     {{' ', false}}, "ABCDEFGH", 8, EditStep::changed},
    // Deleting: the field keeps its width.
    {"Backspace deletes before the cursor", "ABC", 8, 2, INS, ALNUM, "", 0,
     {{KEY_BACKSPACE, false}}, "AC      ", 1, EditStep::changed},
    {"Backspace at the start does nothing", "ABC", 8, 0, INS, ALNUM, "", 0,
     {{KEY_BACKSPACE, false}}, "ABC     ", 0, EditStep::none},
    {"Delete removes the character under the cursor", "ABCDEFGH", 8, 1, INS, ALNUM, "", 0,
     {{KEY_DEL, false}}, "ACDEFGH ", 1, EditStep::changed},
    {"Delete at the end does nothing", "ABC", 8, 8, INS, ALNUM, "", 0, {{KEY_DEL, false}},
     "ABC     ", 8, EditStep::none},
    {"Home empties the field", "ABC", 8, 2, INS, ALNUM, "", 0, {{KEY_HOME, false}},
     "        ", 0, EditStep::changed},
    // Moving.
    {"Left moves back one", "ABC", 8, 2, INS, ALNUM, "", 0, {{KEY_LEFT, false}},
     "ABC     ", 1, EditStep::moved},
    {"Left at the start stays", "ABC", 8, 0, INS, ALNUM, "", 0, {{KEY_LEFT, false}},
     "ABC     ", 0, EditStep::none},
    {"Right at the end stays", "ABC", 8, 8, INS, ALNUM, "", 0, {{KEY_RIGHT, false}},
     "ABC     ", 8, EditStep::none},
    {"Shift+Left goes to the start", "AB", 8, 2, INS, ALNUM, "", 0, {{KEY_LEFT, true}},
     "AB      ", 0, EditStep::moved},
    {"Shift+Right goes after the last non-blank", "A B", 8, 0, INS, ALNUM, "", 0,
     {{KEY_RIGHT, true}}, "A B     ", 3, EditStep::moved},
    {"Shift+Right on a blank field goes to the start", "", 8, 5, INS, ALNUM, "", 0,
     {{KEY_RIGHT, true}}, "        ", 0, EditStep::moved},
    // Mode and ends.
    {"Ins switches to overwrite", "ABC", 8, 0, INS, ALNUM, "", 0, {{KEY_INS, false}},
     "ABC     ", 0, EditStep::insert_toggled},
    {"after Ins a character writes over", "ABC", 8, 0, INS, ALNUM, "", 0,
     {{KEY_INS, false}, {'Z', false}}, "ZBC     ", 1, EditStep::changed},
    {"Enter confirms", "ABC", 8, 1, INS, ALNUM, "", 0, {{KEY_ENTER, false}},
     "ABC     ", 1, EditStep::confirmed},
    {"Esc marks the first character", "ABC", 8, 1, INS, ALNUM, "", 0, {{KEY_ESC, false}},
     "\x1b" "BC     ", 1, EditStep::cancelled},
    // Sizes.
    {"an initial text longer than the field is cut", "ABCDEFGHIJK", 8, 0, INS, ALNUM, "", 0, {},
     "ABCDEFGH", 0, EditStep::none},
    {"a start outside the field is taken to its ends", "ABC", 8, 40, INS, ALNUM, "", 0, {},
     "ABC     ", 8, EditStep::none},
    {"a zero-width field takes no character", "", 0, 0, INS, ALNUM, "", 0, {{'A', false}},
     "", 0, EditStep::none},
    {"a zero-width field can be cancelled", "", 0, 0, INS, ALNUM, "", 0, {{KEY_ESC, false}},
     "\x1b", 0, EditStep::cancelled},
};
// clang-format on

TEST(LineEditor, KeysChangeTextAndPosition) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    LineEditor editor = line_editor_open(row.initial, row.max_len, row.start, row.char_class,
                                         row.extra, row.first_key, row.insert);
    EditStep step = EditStep::none;
    // first_key is 0 here when the opening key is not to be used. std::exchange empties it before
    // the call starts, so the key is applied once.
    if (editor.first_key != 0)
      step = line_editor_apply(editor, std::exchange(editor.first_key, 0), false);
    for (const Key& key : row.keys) step = line_editor_apply(editor, key.code, key.shift);
    // The text carries its padding, so this checks the width too: ABC in a field of 8 must come
    // back with five blanks.
    EXPECT_EQ(std::string(editor.text), row.text);
    EXPECT_EQ(editor.pos, row.pos);
    EXPECT_EQ(step, row.last_step);
  }
}

TEST(LineEditor, FieldWidthIsKeptWithinTheBuffer) {
  const std::string full(EDIT_MAX_LEN, 'A');
  for (const int16_t max_len : {int16_t{-3}, int16_t{300}}) {
    SCOPED_TRACE(max_len);
    LineEditor editor = line_editor_open(full.c_str(), max_len, 300, CharClass::alnum, nullptr, 0, true);
    // -3 becomes a field of width 0 and 300 one of EDIT_MAX_LEN; the start of 300 is taken to the
    // end of either.
    const size_t width = max_len < 0 ? 0 : EDIT_MAX_LEN;
    EXPECT_EQ(std::strlen(editor.text), width);
    EXPECT_EQ(editor.pos, static_cast<int16_t>(width));
    // A blank past the end and an insert at the last place stay inside.
    line_editor_apply(editor, ' ', false);
    line_editor_apply(editor, KEY_LEFT, false);
    // Left has put the cursor on the last place, so in insert mode the B pushes the last A out and
    // the length stays. At width 0 Left has nowhere to go and the B is refused.
    line_editor_apply(editor, 'B', false);
    EXPECT_EQ(std::strlen(editor.text), width);
  }
}

}  // namespace
