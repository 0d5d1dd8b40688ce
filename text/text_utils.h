// Small character and text helpers of the application shell.
#pragma once
#include <cstddef>
#include <cstdint>

// The first character of a cancelled edit's result (the Esc that ended it).
constexpr char EDIT_CANCELLED = 0x1B;

char upcase_char(char c);
void upcase_text(char* text);
int16_t char_pos(const char* text, char c);
// Length of the text, but at most `max` (the text need not be terminated
// within those bytes).
size_t text_length_within(const char* text, size_t max);
// Copies the text into out (size bytes with the terminator); false, and
// out left empty, when it does not fit.
bool copy_text_fitting(char* out, size_t size, const char* text);
// The format (resource text) with each "%d" replaced by the next of the
// `count` values (0 once they run out) and "%%" by "%"; anything else is
// copied as it stands. The text is cut to fit.
void format_numbers(char* out, size_t size, const char* format, const int32_t* values, int count);
// The format (resource text) with its first "%s" replaced by the text and
// "%%" by "%"; anything else is copied as it stands. The text is cut to fit.
void format_text(char* out, size_t size, const char* format, const char* text);
// Copies `text` into `destination` (at most size - 1 characters and the
// terminator), every backquote written twice, so that user data shows as
// it is instead of being read as attribute codes. A backquote pair is never
// split at the end.
char* escape_backquotes(char* destination, size_t size, const char* text);
