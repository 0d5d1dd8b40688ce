/*
 * Works on caller-owned C strings: changes case in place, searches, copies with a limit, and fills
 * small templates. The functions that write to a sized buffer do nothing when it is null or its
 * size is zero, and otherwise leave it terminated; a null source or format counts as empty text.
 * The copy refuses what does not fit, while the formatters and the escaper cut it.
 */
#include "text/text_utils.h"

#include <cstdio>
#include <cstring>

char upcase_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void upcase_text(char* text) {
  if (text == nullptr) return;
  for (; *text != '\0'; ++text) *text = upcase_char(*text);
}

int16_t char_pos(const char* text, char c) {
  if (text == nullptr) return -1;
  // The terminator ends the loop before the comparison, so searching for '\0' gives -1.
  for (int16_t i = 0; text[i] != '\0' && i < INT16_MAX; ++i)
    if (text[i] == c) return i;
  return -1;
}

size_t text_length_within(const char* text, size_t max) {
  if (text == nullptr) return 0;
  size_t length = 0;
  while (length < max && text[length] != '\0') ++length;
  return length;
}

bool copy_text_fitting(char* out, size_t size, const char* text) {
  if (out == nullptr || size == 0) return false;
  // The scan stops at size, so a length equal to size already proves there is no room for the
  // terminator: with size 4, "abc" fits and "abcd" is refused.
  const size_t length = text_length_within(text, size);
  if (length >= size) {
    out[0] = '\0';
    return false;
  }
  if (length > 0) std::memcpy(out, text, length);
  out[length] = '\0';
  return true;
}

void format_numbers(char* out, size_t size, const char* format, const int32_t* values, int count) {
  if (out == nullptr || size == 0) return;
  size_t n = 0;
  const auto put = [&](char c) {
    // Stops at size - 1 to keep the terminator's byte; later characters are dropped while the
    // format is still read to its end.
    if (n + 1 < size) out[n++] = c;
  };
  int used = 0;
  for (const char* p = format ? format : ""; *p != '\0'; ++p) {
    if (p[0] == '%' && (p[1] == '%' || p[1] == 'd')) {
      if (p[1] == '%') {
        put('%');
      } else {
        char number[16];
        std::snprintf(number, sizeof number, "%ld",
                      static_cast<long>(used < count && values ? values[used] : 0));
        ++used;
        for (const char* d = number; *d != '\0'; ++d) put(*d);
      }
      ++p;
    } else {
      put(*p);
    }
  }
  out[n] = '\0';
}

void format_text(char* out, size_t size, const char* format, const char* text) {
  if (out == nullptr || size == 0) return;
  size_t n = 0;
  const auto put = [&](char c) {
    if (n + 1 < size) out[n++] = c;
  };
  bool used = false;
  for (const char* p = format ? format : ""; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      put('%');
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && !used) {
      // The inserted text is copied without being scanned, so a "%" inside it stays as it is.
      for (const char* t = text ? text : ""; *t != '\0'; ++t) put(*t);
      used = true;
      ++p;
    } else {
      put(*p);
    }
  }
  out[n] = '\0';
}

char* escape_backquotes(char* destination, size_t size, const char* text) {
  if (destination == nullptr || size == 0) return destination;
  size_t out = 0;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    const size_t need = *c == '`' ? 2 : 1;
    // With size 4, "a`b" becomes "a``" and the b is dropped.
    if (out + need > size - 1) break;
    destination[out++] = *c;
    if (*c == '`') destination[out++] = '`';
  }
  destination[out] = '\0';
  return destination;
}
