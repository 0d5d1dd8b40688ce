// Editing a channel name: the name codec driven through the text entry field.
#include "commands/cells.h"

#include "text/text_utils.h"
#include "image/name_codec.h"
#include "text/text_fields.h"
#include "text/char_allowed.h"
#include "screen/keys.h"
#include "sheets/text_entry.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"


char* name_field(Sheet* sheet, char* text, size_t size, uint8_t* name, bool& has_name,
                 bool& changed, uint16_t key) {
  name_cell_text(text, size, name, has_name);
  if (key == 0 || size == 0) return text;

  char extra[TEXT_RESULT_SIZE];
  copy_limited(extra, sizeof extra, text_line(keys::name_chars), TEXT_RESULT_SIZE - 1);
  if (key != KEY_ENTER && char_allowed(key, CharClass::alnum, extra) == 0) return text;

  // The editor gets the raw bytes when there is a name (it shows them
  // itself), else the blank cell.
  char initial[NAME_DISPLAY_SIZE];
  if (has_name) {
    copy_limited(initial, sizeof initial, reinterpret_cast<const char*>(name), NAME_BYTES);
  } else {
    copy_limited(initial, sizeof initial, text, NAME_DISPLAY_SIZE - 1);
  }
  const EditResult result = edit_cell(sheet, NAME_BYTES, 0, CharClass::alnum, extra, initial, key);
  return name_store_edit(text, size, result.text, name, has_name, changed);
}
