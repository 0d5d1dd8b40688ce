// Which keys a text entry field takes: character classes and extra sets.
#pragma once
#include <cstdint>

enum class CharClass : int16_t {
  alnum = 0,         // ASCII digits and letters
  digits = 1,        // ASCII digits
  path = 2,          // digits, letters and  : . \ _
  none = 3,          // only the extra set
  decimal = 4,       // digits and the full stop
  ident = 5,         // digits, letters and the underscore
  printable = 6,     // 0x20..0x7F
  control_keys = 99, // Enter, Esc, Right, Left, Home
};

// Non-zero when `key` (a BIOS key word; the class tests look at its low
// byte) may be typed in a field of `char_class`, or when the upper-case
// form of its character occurs in `extra` (upper case; null or "" for
// none). For the control keys the result counts the keys matched.
int16_t char_allowed(uint16_t key, CharClass char_class, const char* extra);
