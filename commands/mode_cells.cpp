// The rows of the mode table: the comment, the on/off settings and the
// band edges, read and written in the main image at their addresses.
#include <cstdio>
#include <cstring>

#include "files/settings.h"
#include "commands/cell_choices.h"
#include "commands/cell_context.h"
#include "commands/cells.h"
#include "image/freq_codec.h"
#include "image/document.h"
#include "text/text_fields.h"
#include "screen/main_loop.h"
#include "text/char_allowed.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/text_entry.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

constexpr int16_t EDGE_FIELD_WIDTH = 9;

int16_t flag_833() { return settings().spacing_833 != 0 ? 1 : 0; }

// The address wraps at RADIO_MEMORY_SIZE, so the pointer starts inside the array; a field of
// several bytes must still fit before its end. Writes through it go straight into the main image.
uint8_t* memory_at(uint16_t address) {
  return &document().main->radio_memory[address % RADIO_MEMORY_SIZE];
}

const char* onoff_section(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::setting_a0: return keys::choices_display;
    case ColumnKind::setting_a1:
    case ColumnKind::setting_a2: return keys::choices_off_on;
    case ColumnKind::setting_a3:
    case ColumnKind::setting_a6: return keys::choices_enable;
    default: return keys::choices_on_off;  // A4h, A5h
  }
}

// The band edges: a band's lower edge, its upper edge the kind after it.
ColumnKind band_lower_of(ColumnKind edge) {
  // A lower edge comes back unchanged, which is how band_edge_cell tells the two edges apart.
  return edge == ColumnKind::band1_upper ? ColumnKind::band1_lower
         : edge == ColumnKind::band2_upper ? ColumnKind::band2_lower
                                           : edge;
}

// Expects a lower edge: anything but band1_lower yields band 2's upper edge.
ColumnKind band_upper_of(ColumnKind lower) {
  return lower == ColumnKind::band1_lower ? ColumnKind::band1_upper : ColumnKind::band2_upper;
}

}  // namespace

void comment_cell(CellContext& c) {
  const uint8_t* stored = memory_at(ADDR_COMMENT);
  char text[COMMENT_SIZE + 1];
  // The stored comment may fill its field without a terminator, so the copy is limited to
  // COMMENT_SIZE and has one byte more.
  copy_limited(text, sizeof text, reinterpret_cast<const char*>(stored), COMMENT_SIZE);
  // Only the copy is blanked; the image keeps its unprintable bytes until an edit is accepted,
  // which then stores the blanks.
  for (char* p = text; *p != '\0'; ++p)
    if (char_allowed(static_cast<uint8_t>(*p), CharClass::printable, nullptr) == 0) *p = ' ';

  const uint16_t key = c.key;
  if (key == KEY_ENTER || (key != 0 && char_allowed(key, CharClass::printable, nullptr) != 0)) {
    const auto edited = edit_cell(c.sheet, COMMENT_SIZE, 0, CharClass::printable, nullptr, text, key);
    copy_limited(text, sizeof text, edited.text, COMMENT_SIZE);
    if (text[0] != EDIT_CANCELLED) {
      uint8_t* field = memory_at(ADDR_COMMENT);
      const size_t n = std::strlen(text);
      // Cleared first, so that a shorter comment leaves no tail of the old one.
      std::memset(field, 0, COMMENT_SIZE);
      std::memcpy(field, text, n);
    }
  }
  escape_backquotes(c.text, c.size, text);
}

void onoff_cell(const char* section, int16_t bit, uint8_t& byte, char* text, size_t size,
                uint16_t key) {
  // Keeps the shifts below within one byte.
  bit = static_cast<int16_t>(bit & 7);
  switch (key) {
    case 0:
      text_field(text_line(section), static_cast<int16_t>((byte >> bit) & 1), text, size,
                 FIELD_SEPARATOR);
      break;
    case KEY_BACKSPACE:
    case KEY_SPACE:
      byte = static_cast<uint8_t>(byte ^ (1u << bit));
      break;
    case KEY_ENTER:
      // The list keeps a pointer to the byte and writes through it after this call has returned,
      // so the byte must outlive the list; here it lies in the main image.
      popup_choice(text_line_n(section, 1), static_cast<int16_t>((byte >> bit) & 1), -1, -1,
                   {.apply = bit_choice_apply, .setting = &byte, .bit = bit});
      break;
    default:
      break;
  }
}

void bit_choice_apply(const ChoiceRequest& request, int16_t chosen) {
  if (!request.setting) return;
  // Replaces one bit and keeps the other seven: with byte 0x0F, bit 3 and choice 0, the result is
  // 0x07.
  const int bit = request.bit & 7;
  *request.setting = static_cast<uint8_t>((*request.setting & ~(1u << bit)) |
                                          ((static_cast<unsigned>(chosen) & 1u) << bit));
}

void onoff_kind_cell(CellContext& c) {
  onoff_cell(onoff_section(c.kind), c.bit, *memory_at(c.address), c.text, c.size, c.key);
}

void band_edge_cell(CellContext& c) {
  const ColumnKind band_lower = band_lower_of(c.kind);
  // Worked out before F1 changes c.kind, which would make an upper edge look like a lower one.
  const bool upper = band_lower != c.kind;
  uint16_t key = c.key;
  if (key == KEY_F1) c.kind = band_lower;  // both edges of a band share their help

  uint8_t* edge = memory_at(c.address);
  char shown[FREQ_TEXT_SIZE];
  shown[0] = '\0';
  freq_field(edge, shown, sizeof shown, flag_833());
  copy_limited(c.text, c.size, shown, FREQ_TEXT_SIZE);
  // When the edges are not settable, the key is replaced by 0, except F1, which is kept for the
  // help.
  if (settings().edges_settable == 0) {
    std::snprintf(c.text, c.size, "`f%s`Z", shown);
    if (key != KEY_F1) key = 0;
  }
  if (key != KEY_ENTER && char_allowed(key, CharClass::decimal, " ") == 0) return;

  int16_t start = 0;
  // A point starts the edit just behind the decimal point with the old decimals cut off: "118.500"
  // becomes "118." with start 4. The key then turns into Enter, so the point is not typed a second
  // time.
  if (key == '.') {
    if (char* point = std::strchr(shown, '.')) {
      start = static_cast<int16_t>(point - shown + 1);
      point[1] = '\0';
    }
    key = KEY_ENTER;
  }
  char typed[EDIT_MAX_LEN + 1];
  copy_limited(typed, sizeof typed,
               edit_cell(c.sheet, EDGE_FIELD_WIDTH, start, CharClass::decimal, " ", shown, key).text,
               EDIT_MAX_LEN);
  if (typed[0] == EDIT_CANCELLED) return;
  // A blank entry leaves the edge as it was.
  if (strip_blanks(typed)[0] == '\0') return;
  if (!typed_frequency_taken(typed)) return;
  // The entry is encoded into a copy, so a value refused here or by the width check never reaches
  // the image.
  uint8_t fresh[FREQ_BYTES];
  std::memcpy(fresh, edge, FREQ_BYTES);
  if (freq_field(fresh, typed, sizeof typed, flag_833())[0] == '\0') return;

  const uint8_t* lower_edge = memory_at(column_geometry(band_lower).value);
  const uint8_t* upper_edge = memory_at(column_geometry(band_upper_of(band_lower)).value);
  // The new value is paired with the stored opposite edge, lower edge first in both calls.
  const bool narrow = upper ? band_too_narrow(lower_edge, fresh) != 0
                            : band_too_narrow(fresh, upper_edge) != 0;
  if (narrow) {
    show_message(text_line(keys::msg_edge));
    return;
  }
  std::memcpy(edge, fresh, FREQ_BYTES);
}
