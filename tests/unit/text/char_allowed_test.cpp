/*
 * Asks char_allowed whether a key may be entered, first by character class alone and then with an
 * extra set of characters beside the class. The table runs each key and class twice, once with a
 * null set and once with an empty one. The second test picks keys whose acceptance has to come
 * from the set. Expectations treat the answer as zero or nonzero, not as a particular number.
 */
#include <gtest/gtest.h>

#include "support/keys.h"
#include "text/char_allowed.h"

namespace {

TEST(CharAllowed, EachClassTakesItsCharacters) {
  const struct {
    uint16_t key;
    CharClass char_class;
    int16_t allowed;
  } cases[] = {
      {'a', CharClass::alnum, 1},         {'Z', CharClass::alnum, 1},       {'5', CharClass::alnum, 1},
      {'_', CharClass::alnum, 0},         {' ', CharClass::alnum, 0},       {KEY_LETTER_A, CharClass::alnum, 1},  // scan code ignored
      {0x85, CharClass::alnum, 0},        {'7', CharClass::digits, 1},      {'a', CharClass::digits, 0},
      {'.', CharClass::digits, 0},        {'\\', CharClass::path, 1},       {':', CharClass::path, 1},
      {'.', CharClass::path, 1},          {'_', CharClass::path, 1},        {'/', CharClass::path, 0},
      {'x', CharClass::path, 1},          {'a', CharClass::none, 0},        {'.', CharClass::decimal, 1},
      {'9', CharClass::decimal, 1},       {',', CharClass::decimal, 0},     {'_', CharClass::ident, 1},
      {'.', CharClass::ident, 0},         {0x20, CharClass::printable, 1},  {0x7F, CharClass::printable, 1},
      {0x1F, CharClass::printable, 0},    {0x80, CharClass::printable, 0},  {'a', static_cast<CharClass>(7), 0},
      {KEY_ENTER, CharClass::control_keys, 1},         {KEY_ENTER_WORD, CharClass::control_keys, 1},   {KEY_ESC, CharClass::control_keys, 1},
      {KEY_RIGHT, CharClass::control_keys, 1},     {KEY_LEFT, CharClass::control_keys, 1},   {KEY_HOME, CharClass::control_keys, 1},
      {KEY_UP, CharClass::control_keys, 0},     {'a', CharClass::control_keys, 0},      {KEY_LEFT, CharClass::alnum, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(char_allowed(c.key, c.char_class, nullptr) != 0, c.allowed != 0)
        << "key " << c.key << " class " << static_cast<int>(c.char_class);
    // Both calls must return the same number here, not merely agree on zero or nonzero.
    EXPECT_EQ(char_allowed(c.key, c.char_class, ""), char_allowed(c.key, c.char_class, nullptr));
  }
}

TEST(CharAllowed, ExtraSetMatchesTheUpperCaseForm) {
  // The digits class refuses '.' in the table above, so this acceptance can only come from the
  // set.
  EXPECT_NE(char_allowed('.', CharClass::digits, "."), 0);
  EXPECT_NE(char_allowed('x', CharClass::none, "XY"), 0);   // lower case counts as upper case
  EXPECT_NE(char_allowed('X', CharClass::none, "XY"), 0);
  EXPECT_EQ(char_allowed('x', CharClass::none, "xy"), 0);   // sets are written in upper case
  EXPECT_EQ(char_allowed('z', CharClass::none, "XY"), 0);
  // Where char is signed, \x85 in the set is negative while the key is 0x85, so the two must be
  // compared as bytes to match.
  EXPECT_NE(char_allowed(0x85, CharClass::alnum, "-\x85"), 0);
  EXPECT_NE(char_allowed(KEY_SPACE_WORD, CharClass::decimal, " "), 0);
  // A key without a character never matches (the set's terminator is no member).
  EXPECT_EQ(char_allowed(KEY_LEFT, CharClass::none, "AB"), 0);
  // A lookup with strchr would find the terminator for character 0, so this key needs to be ruled
  // out separately.
  EXPECT_EQ(char_allowed(0, CharClass::none, "AB"), 0);
}

}  // namespace
