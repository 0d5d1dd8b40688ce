// Small text functions shared by the whole program: fields of an
// at-sign separated line, padding, trimming, bounded copies.
//
// Every function that writes into a caller's buffer takes that buffer's
// full size in bytes (pass sizeof) and never writes past it; a size of 0
// writes nothing.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr char FIELD_SEPARATOR = '@';

// Field n (0-based) of `text` into `out`; fields end at the separator, a
// NUL or a line feed. Empty when the text has fewer than n separators.
char* text_field(const char* text, int16_t n, char* out, size_t out_size, char separator);
// Appends `c` until the text is `width` characters long (or fills the
// buffer); never shortens.
char* pad_text(char* text, size_t size, char c, int16_t width);
// Leading tabs and blanks, trailing blanks, tabs and line feeds go.
char* trim_text(char* text);
// trim_text, then every blank anywhere goes (tabs inside stay).
char* strip_blanks(char* text);
// At most n characters of `text` (it need not be terminated within them),
// then a terminator.
char* copy_limited(char* out, size_t out_size, const char* text, int16_t n);
