/*
 * Cuts, pads and copies short texts in buffers the caller owns. Each function returns the buffer
 * it was given, so calls can be nested. The bounded ones keep one byte back for the terminator,
 * while the trimming ones only ever shorten the text in place.
 */
#include "text/text_fields.h"

#include <cstring>

char* text_field(const char* text, int16_t n, char* out, size_t out_size, char separator) {
  if (out_size == 0) return out;
  out[0] = '\0';
  const char* p = text;
  for (int16_t skipped = 0; skipped < n; ++skipped) {
    while (*p != '\0' && *p != separator) ++p;
    // The text ended before field n began: "A@B" has fields 0 and 1, so field 2 stays empty.
    if (*p == '\0') return out;
    ++p;
  }
  size_t len = 0;
  while (p[len] != '\0' && p[len] != separator && p[len] != '\n' && len + 1 < out_size) {
    out[len] = p[len];
    ++len;
  }
  out[len] = '\0';
  return out;
}

char* pad_text(char* text, size_t size, char c, int16_t width) {
  if (size == 0) return text;
  size_t len = 0;
  while (len + 1 < size && text[len] != '\0') ++len;
  // Terminates a text that filled the whole buffer without a NUL, losing its last byte.
  text[len] = '\0';
  while (static_cast<long>(len) < width && len + 1 < size) text[len++] = c;
  text[len] = '\0';
  return text;
}

char* trim_text(char* text) {
  size_t start = 0;
  while (text[start] == ' ' || text[start] == '\t') ++start;
  size_t len = std::strlen(text + start);
  // Source and destination overlap, hence memmove; the extra byte carries the terminator along.
  std::memmove(text, text + start, len + 1);
  while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\t' || text[len - 1] == '\n')) {
    text[--len] = '\0';
  }
  return text;
}

char* strip_blanks(char* text) {
  trim_text(text);
  char* to = text;
  for (const char* from = text; *from != '\0'; ++from) {
    if (*from != ' ') *to++ = *from;
  }
  *to = '\0';
  return text;
}

char* copy_limited(char* out, size_t out_size, const char* text, int16_t n) {
  if (out_size == 0) return out;
  size_t len = 0;
  // The count is tested before the character is read, so an unterminated source is not read beyond
  // n.
  while (static_cast<long>(len) < n && len + 1 < out_size && text[len] != '\0') {
    out[len] = text[len];
    ++len;
  }
  out[len] = '\0';
  return out;
}
