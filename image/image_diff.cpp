/*
 * Lists a field when its two display texts differ, not when its bytes do. The work goes through
 * one Builder, which holds both radio memories, the result list and a mask of the bits that listed
 * differences account for. image_diff fills the list from the channels, the mode table and the
 * default frequency, and other_bytes must come last because it sums up the differing bits the mask
 * leaves over. Heading and difference lines share one column layout, so they line up as long as
 * the texts fit.
 */
#include "image/image_diff.h"

#include <cstdio>
#include <cstring>

#include "image/designator.h"
#include "image/freq_codec.h"
#include "image/name_codec.h"
#include "text/resource_keys.h"
#include "text/text_fields.h"
#include "text/text_resources.h"

namespace {

// Fields of the "Sdiff" words line.
constexpr int16_t WORD_DEFAULT_FREQUENCY = 0;
constexpr int16_t WORD_OTHER_BYTES = 1;
constexpr int16_t WORD_BLANK = 2;
constexpr int16_t WORD_BYTES = 3;
constexpr int16_t WORD_FROM = 4;

constexpr int FIELD_COLUMN = 18;
constexpr int VALUE_COLUMN = 18;

// The mode table's rows that hold a value, top to bottom: the row (its
// label is line row + 1 of "Scomm0"), the address and, for a setting, the
// section with its two display texts.
struct ModeRow {
  int16_t row;
  DiffField field;
  uint16_t address;
  const char* section;
};
constexpr ModeRow mode_rows[] = {
    {0, DiffField::comment, ADDR_COMMENT, nullptr},
    {2, DiffField::setting, 0xA0, keys::choices_display},
    {3, DiffField::setting, 0xA1, keys::choices_off_on},
    {4, DiffField::setting, 0xA2, keys::choices_off_on},
    {6, DiffField::band_edge, ADDR_BAND_EDGES, nullptr},
    {7, DiffField::band_edge, ADDR_BAND_EDGES + 3, nullptr},
    {8, DiffField::band_edge, ADDR_BAND_EDGES + 6, nullptr},
    {9, DiffField::band_edge, ADDR_BAND_EDGES + 9, nullptr},
    {11, DiffField::setting, 0xA4, keys::choices_on_off},
    {12, DiffField::setting, 0xA3, keys::choices_enable},
    {13, DiffField::setting, 0xA5, keys::choices_on_off},
    {15, DiffField::setting, 0xA6, keys::choices_enable},
};

// Trailing blanks go: values and names line up in columns.
char* trim_end(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  return text;
}

// Cuts first and trims afterwards, since the trimming works in place and the source is const.
void copy_trimmed(char* out, const char* text) {
  copy_limited(out, DIFF_TEXT_SIZE, text, DIFF_TEXT_SIZE - 1);
  trim_text(out);
}

void word(int16_t n, char* out) {
  char field[DIFF_TEXT_SIZE];
  text_field(text_line(keys::diff_words), n, field, sizeof field, FIELD_SEPARATOR);
  copy_trimmed(out, field);
}

void heading_name(const char* key, char* out) {
  char field[DIFF_TEXT_SIZE];
  text_field(text_line(key), 0, field, sizeof field, FIELD_SEPARATOR);
  copy_trimmed(out, field);
}

// Band edges and the default frequency pass channel as false, so they stay plain frequencies even
// when the style asks for designators.
void frequency_text(const uint8_t* bytes, const DiffStyle& style, bool channel, char* out) {
  if (channel && style.designators)
    designator_format(bytes, out, DIFF_TEXT_SIZE, style.flag_833);
  else
    freq_format(bytes, out, DIFF_TEXT_SIZE, style.flag_833);
  trim_end(out);
}

// As the name cell shows it: nothing without a name, the glyphs as their
// letters, other control bytes as asterisks.
void name_text(const uint8_t* name, char* out) {
  size_t n = 0;
  // Only the first byte decides that there is no name; the other four are not looked at.
  if (name[0] != 0) {
    for (int i = 0; i < NAME_BYTES; ++i) {
      const uint8_t b = name[i];
      // 0x10 becomes 'A' and 0x1F becomes 'P', so glyph 0x11 and a typed 'B' give the same text. A
      // name differing only in that way is not listed as a name and is left to other_bytes.
      out[n++] = b < 0x10 ? '*' : b < 0x20 ? static_cast<char>('A' + (b - 0x10)) : static_cast<char>(b);
    }
  }
  out[n] = '\0';
  trim_end(out);
}

void flag_text(const char* section, int bit, uint8_t flags, char* out) {
  char field[DIFF_TEXT_SIZE];
  // The bit's value is the field number: with flags 0x40 and bit 6 the result is 1, the section's
  // second text.
  text_field(text_line(section), static_cast<int16_t>((flags >> bit) & 1), field, sizeof field,
             FIELD_SEPARATOR);
  copy_trimmed(out, field);
}

// As the comment cell shows it: what is not printable as a blank.
void comment_text(const uint8_t* comment, char* out) {
  // The output needs COMMENT_SIZE + 1 characters, and mode_table passes buffers of DIFF_TEXT_SIZE,
  // so the comment must stay shorter than that.
  for (int i = 0; i < COMMENT_SIZE; ++i) {
    const uint8_t c = comment[i];
    out[i] = c >= 0x20 && c <= 0x7F ? static_cast<char>(c) : ' ';
  }
  out[COMMENT_SIZE] = '\0';
  trim_end(out);
}

struct Builder {
  const uint8_t* ours;
  const uint8_t* theirs;
  ImageDiff& out;
  uint8_t shown[RADIO_MEMORY_SIZE];  // bits of each byte that a listed difference shows

  // Lists the field when its two texts differ; `bits` of the `length`
  // bytes from `address` are then accounted for.
  void compare(int16_t channel, DiffField field, uint16_t address, int length, uint8_t bits,
               const char* name, const char* a, const char* b) {
    // Leaving before the mask is touched matters: bytes that differ behind equal texts stay
    // unmarked, and other_bytes can still count them.
    if (std::strcmp(a, b) == 0 || out.count >= DIFF_MAX) return;
    Difference& d = out.items[out.count++];
    d.channel = channel;
    d.field = field;
    d.address = address;
    copy_limited(d.field_name, sizeof d.field_name, name, DIFF_TEXT_SIZE - 1);
    copy_limited(d.ours, sizeof d.ours, a, DIFF_TEXT_SIZE - 1);
    copy_limited(d.theirs, sizeof d.theirs, b, DIFF_TEXT_SIZE - 1);
    // Bits are or-ed in because inhibit and skip share one flag byte, and the second must not wipe
    // out the mark of the first.
    for (int i = 0; i < length && address + i < RADIO_MEMORY_SIZE; ++i)
      shown[address + i] = static_cast<uint8_t>(shown[address + i] | bits);
  }
};

void channels(Builder& b, const DiffStyle& style) {
  char names[4][DIFF_TEXT_SIZE];
  heading_name(keys::heading_frequency, names[0]);
  heading_name(keys::heading_name, names[1]);
  heading_name(keys::heading_inhibit, names[2]);
  heading_name(keys::heading_skip, names[3]);
  char blank[DIFF_TEXT_SIZE];
  word(WORD_BLANK, blank);

  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    const int16_t channel = static_cast<int16_t>(i + 1);
    // Channel records lie CHANNEL_STRIDE apart from address 0, so channel 3 starts at 2 *
    // CHANNEL_STRIDE, while its flags are the single byte at ADDR_FLAGS + 2.
    const uint16_t at = static_cast<uint16_t>(i * CHANNEL_STRIDE);
    const uint16_t flags_at = static_cast<uint16_t>(ADDR_FLAGS + i);
    const uint8_t flags[2] = {b.ours[flags_at], b.theirs[flags_at]};
    const bool is_blank[2] = {((flags[0] >> FLAG_BIT_BLANK) & 1) != 0,
                              ((flags[1] >> FLAG_BIT_BLANK) & 1) != 0};
    // Bytes that differ under two blank channels are not marked here, so they still reach
    // other_bytes.
    if (is_blank[0] && is_blank[1]) continue;  // filler in every cell on both sides
    const uint8_t* memory[2] = {b.ours, b.theirs};
    // Indexed by field, then side, in the order of names.
    char text[4][2][DIFF_TEXT_SIZE];
    for (int side = 0; side < 2; ++side) {
      if (is_blank[side]) {
        // The blank side gets the same word in all four fields, so each one is listed against the
        // other side's text unless that text happens to match.
        for (auto& field : text) std::strcpy(field[side], blank);
        continue;
      }
      frequency_text(memory[side] + at, style, true, text[0][side]);
      name_text(memory[side] + at + CHANNEL_NAME_OFFSET, text[1][side]);
      flag_text(keys::choices_tinh, FLAG_BIT_TINH, flags[side], text[2][side]);
      flag_text(keys::choices_tskip, FLAG_BIT_TSKIP, flags[side], text[3][side]);
    }
    // With one side blank the whole channel is in view.
    const bool one_blank = is_blank[0] != is_blank[1];
    // 0xE0 is bits 5 to 7 of the flag byte. Listing inhibit or skip then accounts for all three,
    // and a change of the blank bit among them is not reported a second time as another byte.
    const uint8_t flag_bits = one_blank ? 0xE0 : 0;
    b.compare(channel, DiffField::frequency, at, 3, 0xFF, names[0], text[0][0], text[0][1]);
    b.compare(channel, DiffField::name, static_cast<uint16_t>(at + CHANNEL_NAME_OFFSET), NAME_BYTES,
              0xFF, names[1], text[1][0], text[1][1]);
    // The shift binds tighter than the or, so this is flag_bits with the one inhibit bit added.
    b.compare(channel, DiffField::inhibit, flags_at, 1,
              static_cast<uint8_t>(flag_bits | 1u << FLAG_BIT_TINH), names[2], text[2][0],
              text[2][1]);
    b.compare(channel, DiffField::skip, flags_at, 1,
              static_cast<uint8_t>(flag_bits | 1u << FLAG_BIT_TSKIP), names[3], text[3][0],
              text[3][1]);
  }
}

void mode_table(Builder& b, const DiffStyle& style) {
  // The table's order is the order of the listed differences.
  for (const ModeRow& r : mode_rows) {
    char name[DIFF_TEXT_SIZE];
    copy_trimmed(name, text_line_n(keys::mode_labels, static_cast<int16_t>(r.row + 1)));
    char a[DIFF_TEXT_SIZE], z[DIFF_TEXT_SIZE];
    switch (r.field) {
      case DiffField::comment:
        comment_text(b.ours + r.address, a);
        comment_text(b.theirs + r.address, z);
        b.compare(0, r.field, r.address, COMMENT_SIZE, 0xFF, name, a, z);
        break;
      case DiffField::band_edge:
        frequency_text(b.ours + r.address, style, false, a);
        frequency_text(b.theirs + r.address, style, false, z);
        b.compare(0, r.field, r.address, 3, 0xFF, name, a, z);
        break;
      // The other seven bits are not shown: 0x01 against 0x03 gives equal texts here, and bit 1 is
      // counted by other_bytes.
      default:  // a setting: bit 0 of its byte
        flag_text(r.section, 0, b.ours[r.address], a);
        flag_text(r.section, 0, b.theirs[r.address], z);
        b.compare(0, r.field, r.address, 1, 0x01, name, a, z);
        break;
    }
  }
}

void default_frequency(Builder& b, const DiffStyle& style) {
  char name[DIFF_TEXT_SIZE], a[DIFF_TEXT_SIZE], z[DIFF_TEXT_SIZE];
  word(WORD_DEFAULT_FREQUENCY, name);
  frequency_text(b.ours + ADDR_DEFAULT_FREQ, style, false, a);
  frequency_text(b.theirs + ADDR_DEFAULT_FREQ, style, false, z);
  b.compare(0, DiffField::default_frequency, ADDR_DEFAULT_FREQ, 3, 0xFF, name, a, z);
}

void other_bytes(Builder& b) {
  int count = 0;
  int first = -1;
  for (int i = 0; i < RADIO_MEMORY_SIZE; ++i) {
    // The exclusive or gives the differing bits, and the mask removes those already listed. With
    // 0x81 against 0x00 and 0x80 shown, 0x01 remains and the byte counts once.
    if (((b.ours[i] ^ b.theirs[i]) & ~b.shown[i]) == 0) continue;
    if (first < 0) first = i;
    ++count;
  }
  // Past this point first is a valid address, since a nonzero count means the loop has set it.
  if (count == 0 || b.out.count >= DIFF_MAX) return;
  char name[DIFF_TEXT_SIZE], bytes[DIFF_TEXT_SIZE], from[DIFF_TEXT_SIZE];
  word(WORD_OTHER_BYTES, name);
  word(WORD_BYTES, bytes);
  word(WORD_FROM, from);
  Difference& d = b.out.items[b.out.count++];
  d.channel = 0;
  d.field = DiffField::other_bytes;
  d.address = static_cast<uint16_t>(first);
  copy_limited(d.field_name, sizeof d.field_name, name, DIFF_TEXT_SIZE - 1);
  // Large enough for a number and a whole word; the cut to the column text's size follows in
  // copy_limited.
  char text[2 * DIFF_TEXT_SIZE + 16];
  std::snprintf(text, sizeof text, "%d %s", count, bytes);
  copy_limited(d.ours, sizeof d.ours, text, DIFF_TEXT_SIZE - 1);
  // The two value columns carry the count and the first address instead of two values. Address 5
  // prints as 05h, and 1A0 keeps its three digits.
  std::snprintf(text, sizeof text, "%s %02Xh", from, first);
  copy_limited(d.theirs, sizeof d.theirs, text, DIFF_TEXT_SIZE - 1);
}

size_t columns(char* out, size_t size, const char* channel, const char* field, const char* ours,
               const char* theirs) {
  if (size == 0) return 0;
  // The widths pad but do not cut: a text may have 23 characters, and one longer than 18 pushes
  // the columns after it to the right.
  const int n = std::snprintf(out, size, "%3s  %-*s  %-*s  %s", channel, FIELD_COLUMN, field,
                              VALUE_COLUMN, ours, theirs);
  if (n < 0) {
    out[0] = '\0';
    return 0;
  }
  // snprintf returns the length it wanted, not what it wrote: 60 wanted in a buffer of 40 gives 39
  // here.
  const size_t length = static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
  out[length] = '\0';
  return std::strlen(trim_end(out));
}

}  // namespace

int16_t image_diff(const CloneImage& ours, const CloneImage& theirs, const DiffStyle& style,
                   ImageDiff& out) {
  out.count = 0;
  // The empty braces zero the mask, so no bit counts as shown at the start.
  Builder b{ours.radio_memory, theirs.radio_memory, out, {}};
  channels(b, style);
  mode_table(b, style);
  default_frequency(b, style);
  other_bytes(b);
  return out.count;
}

size_t diff_heading(char* out, size_t size, DiffColumns which) {
  char line[TEXT_RESULT_SIZE];
  // The headings sit in the same section as the words, one line for each kind of comparison.
  const int16_t heading_line = which == DiffColumns::written_and_read ? 2 : 1;
  copy_limited(line, sizeof line, text_line_n(keys::diff_words, heading_line), TEXT_RESULT_SIZE - 1);
  char f[4][DIFF_TEXT_SIZE];
  for (int16_t i = 0; i < 4; ++i) {
    char field[DIFF_TEXT_SIZE];
    text_field(line, i, field, sizeof field, FIELD_SEPARATOR);
    copy_trimmed(f[i], field);
  }
  return columns(out, size, f[0], f[1], f[2], f[3]);
}

size_t diff_line(const Difference& d, char* out, size_t size) {
  // Channel 0 leaves this empty, and columns pads it to three blanks so that the field name keeps
  // its place.
  char channel[8] = "";
  if (d.channel > 0) std::snprintf(channel, sizeof channel, "%d", d.channel);
  return columns(out, size, channel, d.field_name, d.ours, d.theirs);
}
