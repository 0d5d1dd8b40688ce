/*
 * Decides whether a key may enter a text field: the character class is tried first, and the extra
 * set is consulted when the class yields 0.
 */
#include "text/char_allowed.h"

#include "screen/keys.h"
#include "text/text_utils.h"

namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_one_of(uint8_t c, const char* set) {
  for (; *set != '\0'; ++set) {
    if (static_cast<uint8_t>(*set) == c) return true;
  }
  return false;
}

int16_t class_test(uint16_t key, CharClass char_class) {
  const uint8_t c = char_of(key);
  switch (char_class) {
    case CharClass::alnum: return is_digit(c) || is_letter(c);
    case CharClass::digits: return is_digit(c);
    case CharClass::path: return is_digit(c) || is_letter(c) || is_one_of(c, ":.\\_");
    case CharClass::none: return 0;
    case CharClass::decimal: return is_digit(c) || c == '.';
    case CharClass::ident: return is_digit(c) || is_letter(c) || c == '_';
    case CharClass::printable: return c >= 0x20 && c <= 0x7F;
    case CharClass::control_keys:
      // The cursor keys are compared as whole key words, because their low byte alone does not
      // identify them; Enter and Esc are matched by character.
      return static_cast<int16_t>((c == KEY_ENTER) + (c == KEY_ESC) + (key == KEY_RIGHT) +
                                  (key == KEY_LEFT) + (key == KEY_HOME));
    default: return 0;
  }
}

}  // namespace

int16_t char_allowed(uint16_t key, CharClass char_class, const char* extra) {
  const int16_t result = class_test(key, char_class);
  if (result != 0) return result;
  const uint8_t c = char_of(key);
  // A key without a character (low byte 0) cannot match the extra set.
  if (extra == nullptr || extra[0] == '\0' || c == 0) return 0;
  // The typed character alone is folded: a typed "a" matches "A" in the set, while a lower-case
  // letter in the set would not match.
  const uint8_t upper = static_cast<uint8_t>(upcase_char(static_cast<char>(c)));
  return is_one_of(upper, extra) ? 1 : 0;
}
