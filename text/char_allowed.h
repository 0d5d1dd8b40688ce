// Which keys a text entry field takes: character classes and extra sets.
#pragma once
#include <cstdint>

constexpr int16_t CHARS_ALNUM = 0;       // ASCII digits and letters
constexpr int16_t CHARS_DIGITS = 1;      // ASCII digits
constexpr int16_t CHARS_PATH = 2;        // digits, letters and  : . \ _
constexpr int16_t CHARS_NONE = 3;        // only the extra set
constexpr int16_t CHARS_DECIMAL = 4;     // digits and the full stop
constexpr int16_t CHARS_IDENT = 5;       // digits, letters and the underscore
constexpr int16_t CHARS_PRINTABLE = 6;   // 0x20..0x7F
constexpr int16_t KEYS_CONTROL = 99;     // Enter, Esc, Right, Left, Home

// Non-zero when `key` (a BIOS key word; the class tests look at its low
// byte) may be typed in a field of `char_class`, or when the upper-case
// form of its character occurs in `extra` (upper case; null or "" for
// none). For KEYS_CONTROL the result counts the control keys matched.
int16_t char_allowed(uint16_t key, int16_t char_class, const char* extra);
