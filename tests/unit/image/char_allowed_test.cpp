/*
 * Checks char_allowed, which decides whether a key belongs to a character class or to an extra set
 * given as a string. The first test goes through the classes without a set, and the second shows
 * what a set adds.
 */
#include <gtest/gtest.h>

#include "support/keys.h"
#include "text/char_allowed.h"

namespace {

TEST(CharAllowed, EachClassTakesItsCharacters) {
  const struct {
    uint16_t key;
    int16_t char_class;
    int16_t allowed;
  } cases[] = {
      {'a', CHARS_ALNUM, 1},         {'Z', CHARS_ALNUM, 1},       {'5', CHARS_ALNUM, 1},
      {'_', CHARS_ALNUM, 0},         {' ', CHARS_ALNUM, 0},       {KEY_LETTER_A, CHARS_ALNUM, 1},  // scan code ignored
      {0x85, CHARS_ALNUM, 0},        {'7', CHARS_DIGITS, 1},      {'a', CHARS_DIGITS, 0},
      {'.', CHARS_DIGITS, 0},        {'\\', CHARS_PATH, 1},       {':', CHARS_PATH, 1},
      {'.', CHARS_PATH, 1},          {'_', CHARS_PATH, 1},        {'/', CHARS_PATH, 0},
      {'x', CHARS_PATH, 1},          {'a', CHARS_NONE, 0},        {'.', CHARS_DECIMAL, 1},
      {'9', CHARS_DECIMAL, 1},       {',', CHARS_DECIMAL, 0},     {'_', CHARS_IDENT, 1},
      {'.', CHARS_IDENT, 0},         {0x20, CHARS_PRINTABLE, 1},  {0x7F, CHARS_PRINTABLE, 1},
      {0x1F, CHARS_PRINTABLE, 0},    {0x80, CHARS_PRINTABLE, 0},  {'a', 7, 0},
      {KEY_ENTER, KEYS_CONTROL, 1},         {KEY_ENTER_WORD, KEYS_CONTROL, 1},   {KEY_ESC, KEYS_CONTROL, 1},
      {KEY_RIGHT, KEYS_CONTROL, 1},     {KEY_LEFT, KEYS_CONTROL, 1},   {KEY_HOME, KEYS_CONTROL, 1},
      {KEY_UP, KEYS_CONTROL, 0},     {'a', KEYS_CONTROL, 0},      {KEY_LEFT, CHARS_ALNUM, 0},
  };
  for (const auto& c : cases) {
    // Only zero or not zero is compared, since the answer for an allowed key need not be 1.
    EXPECT_EQ(char_allowed(c.key, c.char_class, nullptr) != 0, c.allowed != 0)
        << "key " << c.key << " class " << c.char_class;
    // An empty set must behave exactly like no set.
    EXPECT_EQ(char_allowed(c.key, c.char_class, ""), char_allowed(c.key, c.char_class, nullptr));
  }
}

// The key is turned to upper case but the set is not: x becomes X, which is found in "XY" and not
// in "xy".
TEST(CharAllowed, ExtraSetMatchesTheUpperCaseForm) {
  EXPECT_NE(char_allowed('.', CHARS_DIGITS, "."), 0);
  EXPECT_NE(char_allowed('x', CHARS_NONE, "XY"), 0);   // lower case counts as upper case
  EXPECT_NE(char_allowed('X', CHARS_NONE, "XY"), 0);
  EXPECT_EQ(char_allowed('x', CHARS_NONE, "xy"), 0);   // sets are written in upper case
  EXPECT_EQ(char_allowed('z', CHARS_NONE, "XY"), 0);
  // Where char is signed, the set's \x85 is -123 and the key's character is 133, so the two match
  // only if they are compared as unsigned bytes.
  EXPECT_NE(char_allowed(0x85, CHARS_ALNUM, "-\x85"), 0);
  EXPECT_NE(char_allowed(KEY_SPACE_WORD, CHARS_DECIMAL, " "), 0);
  // A key without a character never matches (the set's terminator is no member).
  EXPECT_EQ(char_allowed(KEY_LEFT, CHARS_NONE, "AB"), 0);
  EXPECT_EQ(char_allowed(0, CHARS_NONE, "AB"), 0);
}

}  // namespace
