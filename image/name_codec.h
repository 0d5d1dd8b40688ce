// Channel names: five bytes of characters 0x20..0x7F and the radio's 16
// glyphs 0x10..0x1F (typed as 0x80..0x8F); five zero bytes mean no name.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int NAME_BYTES = 5;
// Longest display text of one stored byte ("`k%c`Z"), and of a whole name.
constexpr int NAME_DISPLAY_UNIT = 5;
constexpr int NAME_DISPLAY_SIZE = NAME_BYTES * NAME_DISPLAY_UNIT + 1;

// Display text (with attribute codes) of `count` name bytes: a backquote
// doubled, 0x00..0x0F as an asterisk in colour g, glyphs 0x10..0x1F as the
// letters A..P in colour k. A byte whose text does not fit is left out.
char* name_display(char* out, size_t out_size, const uint8_t* name, int16_t count);

// The cell text of a name: its display, or blanks when there is none,
// padded to 5 characters.
char* name_cell_text(char* text, size_t size, const uint8_t* name, bool has_name);
// Stores what the text entry field returned for a name: unless the edit
// was cancelled (Esc first), the 5 characters padded with blanks, upper
// case, keyboard glyphs 0x80..0x8F as the radio's 0x10..0x1F; has_name
// then tells whether anything but blanks is left, and changed is set.
// The text gets the stored characters, or the cancelled result.
char* name_store_edit(char* text, size_t size, const char* result, uint8_t* name,
                      bool& has_name, bool& changed);
