/*
 * Turns the channels of an image into CSV text, and CSV text back into channels. The export walks
 * the channels once and appends a line for each one in use to a buffer that stays marked as full
 * after the first piece that does not fit. The import first builds a plan without touching an
 * image: a reader steps through the text field by field, the header decides which columns matter,
 * and each row that is not empty ends as an accepted channel or a refusal. Applying the plan is a
 * separate call.
 */
#include "files/channel_csv.h"

#include <cstdio>
#include <cstring>

#include "files/settings.h"
#include "image/document.h"
#include "image/freq_codec.h"
#include "image/name_codec.h"
#include "text/char_allowed.h"
#include "text/resource_keys.h"
#include "text/text_fields.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

// Longest field kept; a longer one is marked as such and never taken.
constexpr size_t FIELD_SIZE = 64;
constexpr int32_t NO_COLUMN = -1;
// 25 kHz is 75 thirds of a kilohertz, so a frequency whose units divide by 75 lies on the 25 kHz
// raster; one 8.33 kHz step is 25 units.
constexpr int16_t UNITS_PER_25K = 75;   // thirds of a kilohertz

// The columns an import reads.
enum class Column : int { location, name, frequency, skip, comment, count };
constexpr int COLUMN_COUNT = static_cast<int>(Column::count);
// In the order of Column, because the loops over the wanted columns use one index for both.
constexpr const char* COLUMN_NAMES[COLUMN_COUNT] = {"Location", "Name", "Frequency", "Skip",
                                                    "Comment"};

inline constexpr char SKIPPED[] = "S";
inline constexpr char TX_INHIBIT[] = "TX inhibit";

// The last comparison holds only when both strings end together, so "Skip" does not match "Skips".
bool same_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (upcase_char(*a) != upcase_char(*b)) return false;
  return *a == *b;
}

// ---- Export ----

struct Output {
  char* out;
  size_t size;
  size_t length;
  // Once set it stays set, so a short later piece cannot slip in behind one that was left out.
  bool full;
};

void put_text(Output& o, const char* text) {
  const size_t n = std::strlen(text);
  // The 1 is for the terminator, which is copied with each piece and overwritten by the next.
  if (o.full || o.length + n + 1 > o.size) {
    o.full = true;
    return;
  }
  std::memcpy(o.out + o.length, text, n + 1);
  o.length += n;
}

// The name as a field: glyphs as the mark and their letter, trailing
// blanks left off, quoted when it holds a comma or quote or begins with a
// blank (which a reader would otherwise be free to drop).
void name_field_text(const uint8_t* name, char* out, size_t size) {
  // A glyph takes two characters, hence twice the name's bytes. The bytes 0x12, 'A' and three
  // blanks come out as "~CA".
  char plain[2 * NAME_BYTES + 1];
  size_t n = 0;
  // A first byte of zero means no name, which gives an empty field.
  if (name[0] != 0) {
    for (int i = 0; i < NAME_BYTES; ++i) {
      const uint8_t b = name[i];
      if (b >= 0x10 && b <= 0x1F) {
        plain[n++] = CSV_GLYPH_MARK;
        plain[n++] = static_cast<char>('A' + (b - 0x10));
      } else {
        plain[n++] = b >= 0x20 && b < 0x7F ? static_cast<char>(b) : ' ';
      }
    }
  }
  while (n > 0 && plain[n - 1] == ' ') --n;
  plain[n] = '\0';
  const bool quoted = std::strpbrk(plain, ",\"") != nullptr || plain[0] == ' ';
  size_t o = 0;
  auto put = [&](char c) {
    if (o + 1 < size) out[o++] = c;
  };
  if (quoted) put('"');
  for (size_t i = 0; i < n; ++i) {
    if (plain[i] == '"') put('"');
    put(plain[i]);
  }
  if (quoted) put('"');
  out[o] = '\0';
}

// Megahertz with six decimals, rounded to the hertz.
void frequency_text(const uint8_t* freq, char* out, size_t size) {
  const int32_t x = freq_decode(freq);
  const int64_t units = x < 0 ? 0 : x / 100;
  // A unit is 1000/3 Hz, and adding 1 before dividing by 3 rounds to the nearest hertz: 354050
  // units give 354050001 / 3 = 118016667, written as 118.016667.
  const int64_t hertz = (units * 1000 + 1) / 3;
  std::snprintf(out, size, "%ld.%06ld", static_cast<long>(hertz / 1000000),
                static_cast<long>(hertz % 1000000));
}

// ---- Reading CSV ----

enum class FieldEnd { comma, record, text };

struct Reader {
  const char* text;
  size_t size;
  size_t pos;
  int32_t line;
  // Set when the text ends inside quotes; read_record yields nothing more after that.
  bool open_quote;
};

struct Field {
  char text[FIELD_SIZE];
  size_t length;   // in full, also when longer than kept
};

// The kept text holds 63 characters and the terminator, so 64 is the first length that has lost
// something.
bool overlong(const Field& f) { return f.length >= FIELD_SIZE; }

// A line end at the reader's position (LF, CR LF or a lone CR) is passed
// over and counted; false when there is none.
bool take_line_end(Reader& r) {
  // The position must lie inside the text; the callers test that first.
  const char c = r.text[r.pos];
  if (c != '\n' && c != '\r') return false;
  ++r.pos;
  if (c == '\r' && r.pos < r.size && r.text[r.pos] == '\n') ++r.pos;
  ++r.line;
  return true;
}

// Consumes one field together with its separator and tells what ended it. A comma at the very end
// of the text promises one more field: the next call returns it empty with FieldEnd::text, which
// is what ends the callers' loops.
FieldEnd read_field(Reader& r, Field& f) {
  f.length = 0;
  f.text[0] = '\0';
  auto put = [&](char c) {
    if (c == '\0') c = '\x01';   // no text function stops inside the field
    if (f.length + 1 < FIELD_SIZE) {
      f.text[f.length] = c;
      f.text[f.length + 1] = '\0';
    }
    ++f.length;
  };
  if (r.pos < r.size && r.text[r.pos] == '"') {
    ++r.pos;
    for (;;) {
      if (r.pos >= r.size) {
        r.open_quote = true;
        return FieldEnd::text;
      }
      const char c = r.text[r.pos];
      if (c == '"') {
        ++r.pos;
        // Two quotes in a row stand for one: "a""b" in the file becomes a"b.
        if (r.pos < r.size && r.text[r.pos] == '"') {
          put('"');
          ++r.pos;
          continue;
        }
        break;
      }
      // A line break inside quotes belongs to the field, so its one or two characters are kept,
      // while take_line_end still counts the line and later refusals name the right one.
      const size_t at = r.pos;
      if (take_line_end(r)) {
        for (size_t i = at; i < r.pos; ++i) put(r.text[i]);
      } else {
        put(c);
        ++r.pos;
      }
    }
  }
  // Unquoted, or what follows a closing quote up to the separator.
  while (r.pos < r.size) {
    const char c = r.text[r.pos];
    if (c == ',') {
      ++r.pos;
      return FieldEnd::comma;
    }
    if (take_line_end(r)) return FieldEnd::record;
    put(c);
    ++r.pos;
  }
  return FieldEnd::text;
}

// One record: the fields of the columns the import reads (`wanted` holds
// their column numbers) into `fields`. False when the text has no further record. `line` is the line
// the record begins on; `empty` tells that every field was empty.
bool read_record(Reader& r, const int32_t* wanted, Field* fields, int32_t& line, bool& empty) {
  if (r.pos >= r.size || r.open_quote) return false;
  // A column the header lacks has the number -1, which no column equals, so its field stays empty
  // as set here.
  for (int k = 0; k < COLUMN_COUNT; ++k) fields[k] = Field{};
  line = r.line;
  empty = true;
  Field field;
  for (int32_t column = 0;; ++column) {
    const FieldEnd end = read_field(r, field);
    // The blanks are trimmed on a copy, because take_name indexes the text by the length and needs
    // the two in step.
    Field copy = field;
    trim_text(copy.text);
    if (copy.text[0] != '\0' || field.length >= FIELD_SIZE) empty = false;
    for (int k = 0; k < COLUMN_COUNT; ++k)
      if (wanted[k] == column) fields[k] = field;
    if (end != FieldEnd::comma) break;
  }
  return true;
}

void refuse(CsvImportPlan& plan, int32_t line, CsvRefusal reason) {
  // Past the 40th refusal only the count grows, and csv_more_refused_text tells the difference.
  if (plan.refusals_listed < CSV_REFUSALS_LISTED) plan.refusals[plan.refusals_listed++] = {line, reason};
  ++plan.refused_rows;
}

// The header's columns: the number of each column the import reads, or
// NO_COLUMN. Header names are matched whatever their case and blanks.
void header_columns(Reader& r, int32_t* columns) {
  for (int k = 0; k < COLUMN_COUNT; ++k) columns[k] = NO_COLUMN;
  Field field;
  for (int32_t column = 0;; ++column) {
    const FieldEnd end = read_field(r, field);
    trim_text(field.text);
    // When the header repeats a name, the first column with it is used.
    for (int k = 0; k < COLUMN_COUNT; ++k)
      if (columns[k] == NO_COLUMN && !overlong(field) && same_ignoring_case(field.text, COLUMN_NAMES[k]))
        columns[k] = column;
    if (end != FieldEnd::comma) break;
  }
}

// Location "1".."19" as a channel index, or -1.
int16_t location_index(const Field& f) {
  char text[FIELD_SIZE];
  std::memcpy(text, f.text, sizeof text);
  trim_text(text);
  if (overlong(f) || text[0] == '\0') return -1;
  int32_t n = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    // Testing n before each further digit keeps a long row of digits from overflowing. Leading
    // zeros are accepted: "007" gives index 6, while "0" and "20" give -1.
    if (*p < '0' || *p > '9' || n > CHANNEL_COUNT) return -1;
    n = n * 10 + (*p - '0');
  }
  return n >= 1 && n <= CHANNEL_COUNT ? static_cast<int16_t>(n - 1) : -1;
}

bool field_says(const Field& f, const char* word) {
  char text[FIELD_SIZE];
  std::memcpy(text, f.text, sizeof text);
  return !overlong(f) && same_ignoring_case(trim_text(text), word);
}

// The name as typing would store it; false with the reason when the radio
// cannot hold it.
bool take_name(const Field& f, const CsvRules& rules, uint8_t* name, CsvRefusal& reason) {
  if (overlong(f)) {
    reason = CsvRefusal::name_too_long;
    return false;
  }
  // At most 63 here, since a longer field was refused above, so indexing by it stays inside the
  // kept text. Trailing blanks do not count towards the five characters.
  size_t length = f.length;
  while (length > 0 && f.text[length - 1] == ' ') --length;
  char typed[NAME_BYTES + 1] = {};
  int count = 0;
  for (size_t i = 0; i < length; ++i) {
    char c = f.text[i];
    if (c == CSV_GLYPH_MARK) {
      // A mark at the end of the name has no letter and is refused like one outside A..P. The
      // letter's case does not matter: "~c" and "~C" both give 0x12.
      const char letter = i + 1 < length ? upcase_char(f.text[i + 1]) : '\0';
      if (letter < 'A' || letter > 'P') {
        reason = CsvRefusal::name_character;
        return false;
      }
      c = static_cast<char>(0x10 + (letter - 'A'));
      ++i;
    } else if (char_allowed(static_cast<uint8_t>(c), CharClass::alnum, rules.name_chars) == 0) {
      reason = CsvRefusal::name_character;
      return false;
    }
    // Tested after a glyph is decoded, so its two characters count as one: "~A~B~C~D~E" fits.
    if (count == NAME_BYTES) {
      reason = CsvRefusal::name_too_long;
      return false;
    }
    typed[count++] = c;
  }
  char shown[NAME_BYTES + 1];
  bool has_name = false, changed = false;
  name_store_edit(shown, sizeof shown, typed, name, has_name, changed);
  // A name that stores as nothing is kept as five zero bytes, the plan's form of "no name".
  if (!has_name) std::memset(name, 0, NAME_BYTES);
  return true;
}

// The frequency as typing would store it; false when typing would refuse it.
bool take_frequency(const Field& f, const CsvRules& rules, uint8_t* freq, CsvRefusal& reason) {
  char text[FIELD_SIZE];
  std::memcpy(text, f.text, sizeof text);
  // An overlong field is not reported as empty even when its kept part is blank; the frequency
  // rule below refuses it.
  if (!overlong(f) && strip_blanks(text)[0] == '\0') {
    reason = CsvRefusal::no_frequency;
    return false;
  }
  if (overlong(f) || !freq_typed_valid(text, rules.spacing_833)) {
    reason = CsvRefusal::frequency_rule;
    return false;
  }
  std::memset(freq, 0, FREQ_BYTES);
  freq_field(freq, text, sizeof text, rules.spacing_833);
  return true;
}

}  // namespace

size_t csv_export(const CloneImage& image, char* out, size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  Output o{out, size, 0, false};
  put_text(o, CSV_HEADER);
  put_text(o, "\r\n");
  // The views refer into the image they are taken from: a copy of it.
  CloneImage copy = image;
  for (int16_t i = 0; i < CHANNEL_COUNT; ++i) {
    ChannelView view;
    channel_get(copy, i, view);
    // A blank channel gets no row, so the Location numbers may have gaps and row order alone does
    // not tell the channel.
    if (view.blank != 0) continue;
    // The worst case is 2 * NAME_BYTES characters, each doubled, with two enclosing quotes and the
    // terminator.
    char name[4 * NAME_BYTES + 3];
    name_field_text(view.name, name, sizeof name);
    char freq[24];
    frequency_text(view.freq, freq, sizeof freq);
    const int32_t units = freq_decode(view.freq) / 100;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%d,%s,%s,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,%s,%s,,%s,,,,\r\n", i + 1,
                  name, freq, units % UNITS_PER_25K == 0 ? "25.00" : "8.33", view.tskip != 0 ? SKIPPED : "",
                  view.tinh != 0 ? TX_INHIBIT : "");
    put_text(o, line);
  }
  // A list cut short is not handed out: the text is emptied along with the zero length.
  if (o.full) {
    out[0] = '\0';
    return 0;
  }
  return o.length;
}

CsvRules csv_rules_in_use() {
  CsvRules rules{};
  rules.spacing_833 = settings().spacing_833 != 0 ? 1 : 0;
  copy_limited(rules.name_chars, sizeof rules.name_chars, text_line(keys::name_chars),
               CSV_NAME_CHARS_SIZE - 1);
  return rules;
}

// The text need not be terminated, as only `size` bounds the reading. A fault that concerns the
// file as a whole, such as a missing header, returns at once with a single refusal. A faulty row
// is recorded and the reading goes on, so one pass finds them all, unless an open quote swallows
// the rest of the text.
void csv_plan_import(const char* text, size_t size, const CsvRules& rules, CsvImportPlan& plan) {
  plan = CsvImportPlan{};
  if (size > CSV_TEXT_MAX) {
    refuse(plan, 0, CsvRefusal::too_large);
    return;
  }
  Reader r{text, size, 0, 1, false};
  // Left in place, the byte order mark would become part of the first header name, and that column
  // would not be found.
  if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) r.pos = 3;

  // The header: the first line that is not empty.
  while (r.pos < r.size && take_line_end(r)) {
  }
  if (r.pos >= r.size) {
    refuse(plan, 1, CsvRefusal::no_header);
    return;
  }
  // Taken now, because reading the header moves the line count on.
  const int32_t header_line = r.line;
  int32_t columns[COLUMN_COUNT];
  header_columns(r, columns);
  if (r.open_quote) {
    refuse(plan, header_line, CsvRefusal::open_quote);
    return;
  }
  if (columns[static_cast<int>(Column::frequency)] == NO_COLUMN) {
    refuse(plan, header_line, CsvRefusal::no_frequency_column);
    return;
  }

  bool named[CHANNEL_COUNT] = {};
  int32_t rows = 0;
  Field fields[COLUMN_COUNT];
  int32_t line = 0;
  bool empty = true;
  while (read_record(r, columns, fields, line, empty)) {
    if (r.open_quote) {
      refuse(plan, line, CsvRefusal::open_quote);
      break;
    }
    // An empty row uses up no channel: without a Location column the next filled row takes the
    // place.
    if (empty) continue;
    // Refused rows count too, so without a Location column a refused second row still leaves the
    // third on channel 3. The limit also keeps the index and the number of accepted channels
    // inside their arrays.
    if (++rows > CHANNEL_COUNT) {
      refuse(plan, line, CsvRefusal::too_many_rows);
      continue;
    }
    CsvChannel channel{};
    channel.line = line;
    CsvRefusal reason{};
    bool taken = true;
    if (columns[static_cast<int>(Column::location)] == NO_COLUMN) {
      channel.index = static_cast<int16_t>(rows - 1);
    } else {
      channel.index = location_index(fields[static_cast<int>(Column::location)]);
      if (channel.index < 0) {
        reason = CsvRefusal::bad_location;
        taken = false;
      } else if (named[channel.index]) {
        reason = CsvRefusal::location_twice;
        taken = false;
      }
    }
    // Each check runs only if the ones before it passed, so the reason reported is the first
    // found: location, then frequency, then name.
    taken = taken && take_frequency(fields[static_cast<int>(Column::frequency)], rules, channel.freq, reason);
    taken = taken && take_name(fields[static_cast<int>(Column::name)], rules, channel.name, reason);
    if (!taken) {
      refuse(plan, line, reason);
      continue;
    }
    channel.tskip = field_says(fields[static_cast<int>(Column::skip)], SKIPPED) ? 1 : 0;
    channel.tinh = field_says(fields[static_cast<int>(Column::comment)], TX_INHIBIT) ? 1 : 0;
    // Set for accepted rows only; when the first row for a channel was refused, a later one is not
    // reported as a duplicate.
    named[channel.index] = true;
    plan.channels[plan.channel_count++] = channel;
  }
}

void csv_refusal_text(const CsvRowRefusal& refusal, int16_t spacing_833, char* out, size_t size) {
  if (size == 0) return;
  const int32_t line = refusal.line;
  format_numbers(out, size, text_line(keys::csv_line), &line, 1);
  char why[TEXT_RESULT_SIZE];
  // The frequency rule has two wordings and is not in the list. The other reasons pick their text
  // by number, so the order of CsvRefusal and that of the texts must agree.
  if (refusal.reason == CsvRefusal::frequency_rule)
    copy_limited(why, sizeof why, text_line(spacing_833 != 0 ? keys::msg_freq_rule_833 : keys::msg_freq_rule_25),
                 TEXT_RESULT_SIZE - 1);
  else
    copy_limited(why, sizeof why, text_line_n(keys::csv_reasons, static_cast<int16_t>(refusal.reason)),
                 TEXT_RESULT_SIZE - 1);
  trim_text(why);
  const size_t used = std::strlen(out);
  copy_limited(out + used, size - used, why, TEXT_RESULT_SIZE);
}

void csv_more_refused_text(const CsvImportPlan& plan, char* out, size_t size) {
  // With 45 rows refused and 40 listed this is 5.
  const int32_t more = plan.refused_rows - plan.refusals_listed;
  format_numbers(out, size, text_line(keys::csv_more), &more, 1);
}

void csv_apply_import(const CsvImportPlan& plan, CloneImage& image, bool blank_unnamed) {
  if (plan.refused_rows != 0) return;
  bool named[CHANNEL_COUNT] = {};
  for (int16_t k = 0; k < plan.channel_count; ++k) {
    const CsvChannel& c = plan.channels[k];
    ChannelView view;
    // The channel is read before it is changed, so what the plan does not carry goes back through
    // channel_put as it was.
    channel_get(image, c.index, view);
    std::memcpy(view.freq, c.freq, FREQ_BYTES);
    std::memcpy(view.name, c.name, NAME_BYTES);
    // A row brings its channel into use, even one that was blank before.
    view.blank = 0;
    view.tinh = c.tinh;
    view.tskip = c.tskip;
    channel_put(image, ChannelKind::memory, c.index, view);
    named[c.index] = true;
  }
  // Channel 1 is never made blank.
  for (int16_t i = 1; blank_unnamed && i < CHANNEL_COUNT; ++i) {
    if (named[i]) continue;
    ChannelView view;
    channel_get(image, i, view);
    view.blank = 1;
    channel_put(image, ChannelKind::memory, i, view);
  }
  // Comes last, so that the new channels and the blanked ones are normalised together.
  image_normalise(image, *document().reference, band_rules_from(settings()));
}
