// Kept apart from the display codec: editing needs the text entry field.
#include <cstring>

#include "app/text_utils.h"
#include "image/name_codec.h"
#include "image/text_fields.h"
#include "sheets/char_allowed.h"
#include "text/text_resources.h"

// The text entry field of the sheets (sheets/text_entry.h).
char* edit_cell(Sheet* sheet, int16_t max_len, int16_t start, int16_t char_class, const char* extra,
                const char* initial, uint16_t first_key);

char* name_field(Sheet* sheet, char* text, size_t size, uint8_t* name, int16_t& has_name,
                 int16_t& changed, uint16_t key) {
  if (size == 0) return text;
  text[0] = '\0';
  if (has_name != 0) name_display(text, size, name, NAME_BYTES);
  pad_text(text, size, ' ', NAME_BYTES);
  if (key == 0) return text;

  char extra[TEXT_RESULT_SIZE];
  copy_limited(extra, sizeof extra, text_line("Dchr"), TEXT_RESULT_SIZE - 1);
  if (key != 13 && char_allowed(key, CHARS_ALNUM, extra) == 0) return text;

  // The initial text as the editor gets it: the raw bytes when there is a
  // name (the editor shows them itself), else the blank display.
  char initial[NAME_DISPLAY_SIZE];
  if (has_name != 0) {
    copy_limited(initial, sizeof initial, reinterpret_cast<const char*>(name), NAME_BYTES);
  } else {
    copy_limited(initial, sizeof initial, text, NAME_DISPLAY_SIZE - 1);
  }
  const char* result = edit_cell(sheet, NAME_BYTES, 0, CHARS_ALNUM, extra, initial, key);
  copy_limited(text, size, result, NAME_BYTES);
  if (static_cast<uint8_t>(result[0]) == 27) return text;

  char typed[NAME_BYTES + 1];
  copy_limited(typed, sizeof typed, result, NAME_BYTES);
  pad_text(typed, sizeof typed, ' ', NAME_BYTES);
  for (int i = 0; i < NAME_BYTES; ++i) {
    const uint8_t c = static_cast<uint8_t>(upcase_char(typed[i]));
    typed[i] = static_cast<char>(c >= 0x80 && c <= 0x8F ? c - 0x70 : c);
  }
  std::memcpy(name, typed, NAME_BYTES);
  copy_limited(text, size, typed, NAME_BYTES);
  has_name = trim_text(typed)[0] != '\0' ? 1 : 0;
  changed = 1;
  return text;
}
