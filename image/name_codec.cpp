/*
 * Converts channel names between stored bytes and text. name_cell_text builds on name_display for
 * showing, while name_store_edit goes the other way and changes the name and its two flags
 * together, or none of them when the edit was cancelled.
 */
#include "image/name_codec.h"

#include <cstdio>
#include <cstring>

#include "text/text_utils.h"
#include "text/text_fields.h"

char* name_display(char* out, size_t out_size, const uint8_t* name, int16_t count) {
  if (out_size == 0) return out;
  size_t len = 0;
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t b = name[i];
    char unit[NAME_DISPLAY_UNIT + 1];
    if (b == '`') {
      std::memcpy(unit, "``", 3);
    } else if (b < 0x10) {
      std::memcpy(unit, "`g*`Z", 6);
    } else if (b < 0x20) {
      std::snprintf(unit, sizeof unit, "`k%c`Z", 'A' + (b - 0x10));
    } else {
      unit[0] = static_cast<char>(b);
      unit[1] = '\0';
    }
    const size_t n = std::strlen(unit);
    // Stops at the first unit that does not fit whole, so an attribute code is never cut in half.
    if (len + n + 1 > out_size) break;
    std::memcpy(out + len, unit, n);
    len += n;
  }
  out[len] = '\0';
  return out;
}

char* name_cell_text(char* text, size_t size, const uint8_t* name, bool has_name) {
  if (size == 0) return text;
  text[0] = '\0';
  if (has_name) name_display(text, size, name, NAME_BYTES);
  return pad_text(text, size, ' ', NAME_BYTES);
}

char* name_store_edit(char* text, size_t size, const char* result, uint8_t* name,
                      bool& has_name, bool& changed) {
  copy_limited(text, size, result, NAME_BYTES);
  if (result[0] == EDIT_CANCELLED) return text;
  char typed[NAME_BYTES + 1];
  copy_limited(typed, sizeof typed, result, NAME_BYTES);
  pad_text(typed, sizeof typed, ' ', NAME_BYTES);
  for (int i = 0; i < NAME_BYTES; ++i) {
    const uint8_t c = static_cast<uint8_t>(upcase_char(typed[i]));
    // Keyboard glyph 0x83 becomes 0x13.
    typed[i] = static_cast<char>(c >= 0x80 && c <= 0x8F ? c - 0x70 : c);
  }
  std::memcpy(name, typed, NAME_BYTES);
  copy_limited(text, size, typed, NAME_BYTES);
  // Trimming comes after the copies above, so the stored name keeps its padding.
  has_name = trim_text(typed)[0] != '\0';
  changed = true;
  return text;
}
