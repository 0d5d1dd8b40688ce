/*
 * Reads and writes radio memory images as text files of hex lines, each with an address, a byte
 * count and the bytes. Reading marks the addresses given in a bit map, and a file is accepted only
 * when its map equals that of the initial image file; a refused file leaves the image as it was.
 * Reading the initial image fills the reference and its map, or falls back to the last good
 * copies, which are kept in the shared state. Writing sends the header, the comment and the data
 * to a stream that replaces the old file only when committed.
 */
#include "files/clone_file.h"

#include <cstdio>
#include <cstring>

#include "files/settings.h"
#include "text/directories.h"
#include "text/text_fields.h"
#include "platform/platform.h"
#include "screen/services.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

// The reference map of the initial image file, and the reference image and
// map as last read, kept for when a later read of the initial image file
// fails.
struct CloneFiles {
  ReferenceMap reference_map = {};
  // Set by the first successful read and not cleared by a failed one; until it is set there is
  // nothing to fall back on.
  bool reference_loaded = false;
  CloneImage kept_reference = {};
  ReferenceMap kept_map = {};
};
CloneFiles state;

struct AddressRange {
  int16_t first;
  int16_t last;
};
// Ranges the writer emits, each ended by a negative first address.
constexpr AddressRange clone_file_ranges[] = {{0x0000, 0x00FF}, {-1, -1}};
constexpr AddressRange exchange_file_ranges[] = {{0x0000, 0x00FF}, {-1, -1}};
// Evaluated at compile time by the assertions below, so a range that would make the writer read
// past the radio memory stops the build.
constexpr bool ranges_inside_memory(const AddressRange* r) {
  for (; r->first >= 0; ++r) {
    if (r->last >= RADIO_MEMORY_SIZE || r->last < r->first) return false;
  }
  return true;
}
static_assert(ranges_inside_memory(clone_file_ranges));
static_assert(ranges_inside_memory(exchange_file_ranges));

// The first line of a file: the model code and revision (four characters
// each), CR LF and '#'; an exchange file then has the radio's identity
// bytes (band plan and spacing, whether the edges may be set); then the
// comment.
constexpr size_t MODEL_AT = 0;
constexpr size_t REVISION_AT = 4;
constexpr size_t HEADER_CR = 8;
constexpr size_t HEADER_LF = 9;
constexpr size_t HEADER_HASH = 10;
constexpr size_t IDENTITY_BAND = 11;
constexpr size_t IDENTITY_EDGES = 12;
constexpr size_t COMMENT_AT_CLONE = 11;
constexpr size_t COMMENT_AT_EXCHANGE = 13;

constexpr int BYTES_PER_LINE = 16;
constexpr int FIRST_LINE_SIZE = 255;                 // at most 254 characters
// A line has 4 address digits, 2 count digits, up to 510 data digits and the line end, 517
// characters in all. The spare lets a longer line show as too long instead of being cut to a valid
// length.
constexpr int DATA_LINE_SIZE = 2 * 255 + 7 + 1 + 1;  // the longest valid line, a spare, NUL
constexpr int16_t CODE_MAX = 32767;

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The code of the report "*n": n + 100, kept within 1..32767. Reads no
// further than `end`.
int16_t code_of_report(const char* p, const char* end) {
  while (p < end && is_space(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  long n = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    // The cap keeps a long row of digits from overflowing, and the limits below do the rest: "*5"
    // gives 105, "*-200" gives 1.
    if (n < 1000000) n = n * 10 + (*p - '0');
  }
  long code = (negative ? -n : n) + 100;
  if (code < 1) code = 1;
  if (code > CODE_MAX) code = CODE_MAX;
  return static_cast<int16_t>(code);
}

// The value of up to n characters of `text` as hex_value sees them.
int16_t hex_of(const char* text, int n) {
  // Room for four digits and the terminator, so n must not exceed 4.
  char part[5];
  copy_limited(part, sizeof part, text, static_cast<int16_t>(n));
  return hex_value(part);
}

// The highest bit of a byte stands for the lowest address: address 10 sets 0x20 in byte 1.
void mark(uint8_t* map, int address) { map[address / 8] |= static_cast<uint8_t>(0x80 >> (address % 8)); }

// The fixed-width header field: up to 4 characters, then zeros.
void set_header_field(char* field, const char* text) {
  std::memset(field, 0, 8);
  copy_limited(field, 8, text, 4);
}

void normalise(CloneImage& image) {
  image_normalise(image, *document().reference, band_rules_from(settings()));
}

// The lines of an open file into `target`; the addresses given are marked
// in `seen`.
int16_t read_lines(platform::DosStream* stream, CloneImage& target, uint8_t* seen,
                   int16_t* report_code) {
  char line[DATA_LINE_SIZE];
  // An empty file is treated as an empty first line, which leaves the model and revision empty.
  if (stream->read_line(line, FIRST_LINE_SIZE) == nullptr) line[0] = '\0';
  const size_t first_len = std::strlen(line);
  if (line[0] == '*') {
    if (report_code != nullptr) *report_code = code_of_report(line + 1, line + first_len);
    return ICF_ERROR_REPORT;
  }
  line[8 < first_len ? 8 : first_len] = '\0';
  for (char* p = line; *p != '\0'; ++p) {
    if (*p == '\r' || *p == '\n') *p = '\0';
  }
  set_header_field(target.model, line);
  const size_t cut_len = std::strlen(line);
  // With fewer than four characters this points at the terminator, so the revision becomes empty
  // instead of being read from behind the end.
  set_header_field(target.revision, line + (cut_len < 4 ? cut_len : 4));

  stream->read_line(line, sizeof line);   // the comment line, not looked at

  while (stream->read_line(line, sizeof line) != nullptr) {
    if (line[0] == '#') continue;
    const size_t len = std::strlen(line);
    if (len < 7) return ICF_BAD_FORMAT;
    // The last character is the place of the line end and is not tested.
    for (size_t i = 0; i + 1 < len; ++i) {
      if (!is_hex(line[i])) return ICF_BAD_FORMAT;
    }
    // The value comes back as a signed 16-bit number, so addresses from 0x8000 up are negative
    // here.
    int16_t a = hex_of(line, 4);
    const int16_t c = hex_of(line + 4, 2);
    // The count must agree with the length: "001002A1B2" with its line end has 11 characters, 2 *
    // 2 + 7, and fills addresses 0x10 and 0x11.
    if (len != static_cast<size_t>(2 * c + 7)) return ICF_BAD_FORMAT;
    for (int16_t i = 0; i < c; ++i) {
      // Tested for each byte, because a line can begin inside the memory and run over its end. The
      // bytes before that are already stored by then; the callers put the old content back.
      if (a < 0 || a >= RADIO_MEMORY_SIZE) return ICF_OUTSIDE_MAP;
      target.radio_memory[a] = static_cast<uint8_t>(hex_of(line + 6 + 2 * i, 2));
      mark(seen, a);
      ++a;
    }
    // An address of 0x8000 or above with no bytes ends the data.
    if (a < 0) break;
  }
  return 0;
}

bool write_text(platform::DosStream* stream, const char* text) {
  return stream->write(text, std::strlen(text));
}

}  // namespace

bool file_exists(const char* name) { return platform::dos().exists(name); }

// Digits are shifted through 16 bits, so of more than four only the last four count. An empty
// string gives 0. The result -1 stands for a wrong character but also for "FFFF", which is why
// read_lines tests the characters itself.
int16_t hex_value(const char* text) {
  uint16_t value = 0;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return -1;
    value = static_cast<uint16_t>((value << 4) | digit);
  }
  return static_cast<int16_t>(value);
}

// Digits are filled in from the last to the first, which gives leading zeros and drops what does
// not fit: 0x2A with n = 4 is "002A", 0x1FF with n = 2 is "FF".
HexText hex_text(uint16_t value, int16_t n) {
  HexText hex{};
  if (n < 1) n = 1;
  if (n > 4) n = 4;
  for (int16_t i = n - 1; i >= 0; --i) {
    hex.text[i] = "0123456789ABCDEF"[value & 0x0F];
    value = static_cast<uint16_t>(value >> 4);
  }
  hex.text[n] = '\0';
  return hex;
}

const ReferenceMap& reference_map() { return state.reference_map; }

void clone_files_reset() { state = CloneFiles{}; }

namespace {

// The address of the target decides its role: the reference, the main image or any other image.
// For the last two a failure at any point brings back the content held on entry; for the reference
// that is left to read_initial_image.
int16_t read_file(const char* name, CloneImage& target, IcfMode mode, int16_t* report_code,
                  bool normalised) {
  const Document& doc = document();
  uint8_t seen[REFERENCE_MAP_SIZE] = {};
  const bool is_reference = &target == doc.reference;
  // Any other image (a file to compare with) leaves the document alone.
  const bool is_main = &target == doc.main;
  const CloneImage before = target;
  platform::DosStream* stream = nullptr;
  int16_t result = 0;

  if (is_reference) {
    enter_dir(program_dir());
  } else {
    if (is_main) std::memcpy(doc.saved, doc.main, sizeof(CloneImage));
    // Bytes of the earlier image must not survive where the file gives none. The reference is
    // cleared by read_initial_image instead.
    std::memset(target.radio_memory, 0, RADIO_MEMORY_SIZE);
  }

  if (!file_exists(name)) {
    result = ICF_MISSING;
  } else if (CloneInfo info{}; mode == IcfMode::clone && !is_reference &&
                                icf_header(name, info, IcfMode::clone) != 0) {
    if (report_code != nullptr && info.report_code != 0) *report_code = info.report_code;
    // Any header fault ends as this code, another model included. Exchange files skip the header
    // test, so for them the comparison after reading tells ICF_OTHER_MODEL.
    result = ICF_BAD_FORMAT;
  } else if ((stream = platform::dos().open(name, "rt")) == nullptr) {
    result = ICF_CANNOT_OPEN;
  } else {
    result = read_lines(stream, target, seen, report_code);
    platform::dos().close(stream);
    stream = nullptr;
    if (result == 0) {
      if (is_reference) {
        std::memcpy(state.reference_map, seen, sizeof state.reference_map);
      } else {
        // Refreshes the reference and the map the file is checked against. This comes back into
        // read_file with the reference as target, which takes the branch above, so the calls go no
        // deeper.
        read_initial_image();
        if (std::strcmp(target.model, doc.model_code) != 0) {
          result = ICF_OTHER_MODEL;
        } else if (std::memcmp(&target.radio_memory[ADDR_FORMAT_TAG], FORMAT_TAG,
                               FORMAT_TAG_SIZE) != 0) {
          result = ICF_BAD_TAG;
        } else {
          bool extra = false, differs = false;
          for (int i = 0; i < REFERENCE_MAP_SIZE; ++i) {
            // Each bit is one address: with 0x80 in the reference map, 0xC0 seen is one address
            // too many. With the two swapped nothing is extra, but the maps differ, so an address
            // is missing.
            extra = extra || (seen[i] & ~state.reference_map[i]) != 0;
            differs = differs || seen[i] != state.reference_map[i];
          }
          if (extra) result = ICF_OUTSIDE_MAP;
          else if (differs) result = ICF_MAP_MISSING;
          else if (normalised) normalise(target);
        }
      }
    }
  }

  if (stream != nullptr) platform::dos().close(stream);
  if (result != 0 && !is_reference) {
    if (is_main) std::memcpy(doc.main, doc.saved, sizeof(CloneImage));
    else target = before;
    read_initial_image();
  }
  return result;
}

}  // namespace

int16_t icf_read(const char* name, CloneImage& target, IcfMode mode, int16_t* report_code) {
  return read_file(name, target, mode, report_code, true);
}

int16_t icf_read_as_stored(const char* name, CloneImage& target, IcfMode mode, int16_t* report_code) {
  return read_file(name, target, mode, report_code, false);
}

bool icf_write(const char* name, CloneImage& source, IcfMode mode, int16_t revision,
               int16_t zero_revision) {
  // Cleared before the file is opened, so that an error flagged by the opening is still seen in
  // icf_write_stream.
  disk_error_set(false);
  return icf_write_stream(platform::dos().open_replacing(name, true), source, mode, revision,
                          zero_revision);
}

// Takes over the stream and closes it whether or not the writing succeeds. Each step depends on
// `ok`, so after the first failure nothing more is written and nothing is committed.
bool icf_write_stream(platform::DosStream* stream, CloneImage& source, IcfMode mode,
                      int16_t revision, int16_t zero_revision) {
  if (stream == nullptr) return false;
  bool ok = !disk_error();

  char line[2 * BYTES_PER_LINE + 8];
  static_assert(sizeof line >= 4 + 2 + 2 * BYTES_PER_LINE + 1 + 1, "a data line and its terminator");
  if (ok) {
    std::snprintf(line, sizeof line, "%.4s%04d\n", document().model_code,
                  zero_revision != 0 ? 0 : revision);
    ok = write_text(stream, line);
  }
  if (ok) {
    line[0] = '#';
    for (int i = 0; i < COMMENT_SIZE; ++i) {
      const uint8_t c = source.radio_memory[ADDR_COMMENT + i];
      // A byte below 0x20, such as a line feed, would break up the comment line, so it is written
      // as a blank.
      line[1 + i] = c >= 0x20 && c <= 0x7F ? static_cast<char>(c) : ' ';
    }
    line[1 + COMMENT_SIZE] = '\n';
    line[2 + COMMENT_SIZE] = '\0';
    ok = write_text(stream, line);
  }
  // This changes the caller's image, so that it holds the same bytes as the data lines below. The
  // comment line has already been written from the image as it was.
  if (ok) normalise(source);

  const AddressRange* range = mode == IcfMode::clone ? clone_file_ranges : exchange_file_ranges;
  for (; ok && range->first >= 0; ++range) {
    for (int a = range->first; ok && a <= range->last; a += BYTES_PER_LINE) {
      // The last line of a range may be shorter: one ending at 0x0104 would have 5 bytes at
      // 0x0100. The present ranges end on a full line.
      const int count = range->last - a + 1 < BYTES_PER_LINE ? range->last - a + 1 : BYTES_PER_LINE;
      size_t len = 0;
      auto append = [&](const char* text) {
        const size_t n = std::strlen(text);
        std::memcpy(line + len, text, n);
        len += n;
      };
      // The HexText lives until the end of the statement, long enough for append to copy its text.
      append(hex_text(static_cast<uint16_t>(a), 4).text);
      append(hex_text(static_cast<uint16_t>(count), 2).text);
      for (int i = 0; i < count; ++i) append(hex_text(source.radio_memory[a + i], 2).text);
      append("\n");
      line[len] = '\0';
      ok = write_text(stream, line);
    }
  }

  // Only a completely written file replaces the old one; closing an
  // uncommitted stream removes the partial file.
  if (ok) ok = !disk_error() && platform::dos().commit(stream);
  const bool closed = platform::dos().close(stream);
  return ok && closed;
}

// Reads just the start of the file, in binary mode so that CR and LF keep their fixed places.
// `info` is filled as the checks pass: model and revision are already set when HEADER_OTHER_MODEL
// or HEADER_REVISION is returned, the comment and identity only on success.
int16_t icf_header(const char* name, CloneInfo& info, IcfMode mode) {
  platform::DosStream* stream = platform::dos().open(name, "rb");
  info.report_code = 0;
  if (stream == nullptr) return HEADER_CANNOT_OPEN;
  info.revision_number = 1;
  const size_t comment_at = mode == IcfMode::exchange ? COMMENT_AT_EXCHANGE : COMMENT_AT_CLONE;
  const size_t total = comment_at + COMMENT_SIZE;
  // Filled with zeros, so an exchange file that ends early still gives defined bytes and the rest
  // of its comment becomes blanks.
  char bytes[COMMENT_AT_EXCHANGE + COMMENT_SIZE + 1] = {};
  const size_t got = stream->read(bytes, total);
  platform::dos().close(stream);

  if (bytes[0] == '*') {
    info.report_code = code_of_report(bytes + 1, bytes + (got < total ? got : total));
    return HEADER_ERROR_REPORT;
  }
  if (mode != IcfMode::exchange && got < total) return HEADER_BAD_FORMAT;
  if (bytes[HEADER_CR] != '\r' || bytes[HEADER_LF] != '\n' || bytes[HEADER_HASH] != '#')
    return HEADER_BAD_FORMAT;
  for (size_t i = MODEL_AT; i < HEADER_CR; ++i) {
    if (!is_hex(bytes[i])) return HEADER_BAD_FORMAT;
  }
  copy_limited(info.model, sizeof info.model, bytes + MODEL_AT, REVISION_AT - MODEL_AT);
  copy_limited(info.revision, sizeof info.revision, bytes + REVISION_AT, HEADER_CR - REVISION_AT);
  uint16_t revision = 0;
  // The revision may hold hex digits, but the number stops at the first one that is not decimal:
  // "0001" gives 1, while "000A" gives 0 and is refused below.
  for (size_t i = REVISION_AT; i < HEADER_CR && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
    revision = static_cast<uint16_t>(revision * 10 + (bytes[i] - '0'));
  }
  info.revision_number = revision;
  if (std::strncmp(info.model, document().model_code, 4) != 0) return HEADER_OTHER_MODEL;
  if (info.revision_number != 1) return HEADER_REVISION;
  for (int i = 0; i < COMMENT_SIZE; ++i) {
    const uint8_t c = static_cast<uint8_t>(bytes[comment_at + i]);
    info.comment[i] = c >= 0x20 && c <= 0x7F ? static_cast<char>(c) : ' ';
  }
  info.comment[COMMENT_SIZE] = '\0';
  if (mode == IcfMode::exchange) {
    // The low two bits are the band plan and the next one the spacing: 0x06 gives plan 2 with
    // spacing_833 set.
    const uint8_t band = static_cast<uint8_t>(bytes[IDENTITY_BAND]);
    info.band_plan = band & 3;
    info.spacing_833 = (band >> 2) & 1;
    info.edges_settable = static_cast<uint8_t>(bytes[IDENTITY_EDGES]) & 1;
  }
  return 0;
}

// A result other than 0 still leaves a usable reference, namely the image and map of the last
// successful read.
int16_t read_initial_image() {
  CloneImage& reference = *document().reference;
  // Copied before the reference is cleared, and only after a successful read, so that an empty
  // image cannot become the fallback.
  if (state.reference_loaded) {
    state.kept_reference = reference;
    std::memcpy(state.kept_map, state.reference_map, sizeof state.kept_map);
  }
  std::memset(&reference, 0, sizeof(CloneImage));
  char name[INITIAL_NAME_MAX + 1];
  copy_limited(name, sizeof name, text_line(keys::initial_image), INITIAL_NAME_MAX);
  trim_text(name);
  // With the reference as target, read_file neither tests the header nor normalises; it only reads
  // the lines and takes over their map.
  const int16_t result = icf_read(name, reference, IcfMode::clone, nullptr);
  if (result == 0) {
    state.reference_loaded = true;
    return 0;
  }
  if (!state.reference_loaded) fatal_error("Cannot read initialize file.", 1);
  reference = state.kept_reference;
  std::memcpy(state.reference_map, state.kept_map, sizeof state.reference_map);
  return result;
}

void load_start_image() {
  document_set_model("2078", "0001");
  read_initial_image();
  // The reference must have been read by now: it is the source of this copy and is also passed to
  // the normalising that follows.
  std::memcpy(document().main, document().reference, sizeof(CloneImage));
  normalise(*document().main);
}
