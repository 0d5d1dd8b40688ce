/*
 * Copies text with each backquote doubled, stopping before a character or pair that would not fit,
 * so a pair is never split.
 */
#include "sheets/file_selector.h"

char* escape_backquotes(char* destination, size_t size, const char* text) {
  if (destination == nullptr || size == 0) return destination;
  size_t out = 0;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    const size_t need = *c == '`' ? 2 : 1;
    if (out + need > size - 1) break;
    destination[out++] = *c;
    if (*c == '`') destination[out++] = '`';
  }
  destination[out] = '\0';
  return destination;
}
