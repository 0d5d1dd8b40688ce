// Code page 437 as the display shows it: every byte has a glyph, including
// the control range, which text mode draws as symbols.
#pragma once
#include <cstdint>

namespace platform::term {

// The Unicode code point drawn for a byte (0x00 and 0xFF draw as a space).
uint32_t cp437_to_unicode(uint8_t byte);

// The glyph of a byte in UTF-8; returns the number of bytes written (1..3)
// into out, which holds at least 4 bytes. Never a control byte.
int cp437_utf8(uint8_t byte, char* out);

// The code page 437 byte that stands for a typed character, or -1 when the
// code page lacks it. Only printable characters map: ASCII 0x20..0x7E and
// the upper half (the control-range glyphs are display-only).
int unicode_to_cp437(uint32_t code_point);

}  // namespace platform::term
