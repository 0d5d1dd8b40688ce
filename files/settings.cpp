/*
 * Holds the one settings record in use and moves it as raw bytes to and from its file. At start
 * the file is read straight over the record and values that serve as indexes or choices are then
 * checked; if that read fails, the leading words are cleared and the colours of scheme 0 come from
 * the text resources. Loading a scheme refills the colour tables in place and hands the two remaps
 * to the screen. Changes stay in memory until a write call stores the record.
 */
#include "files/settings.h"

#include <bit>
#include <cstring>

#include "text/directories.h"
#include "text/text_utils.h"
#include "platform/platform.h"
#include "screen/windows.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

static_assert(std::endian::native == std::endian::little,
              "KP5730.ENV holds little-endian words, read straight into Settings");
// Five words take bytes 0 to 9, then five tables of 16 bytes follow, ending at 90. A moved field
// would misread existing files.
static_assert(offsetof(Settings, fg_remap) == 10 && offsetof(Settings, bg_remap) == 26 &&
              offsetof(Settings, palette_0) == 42 && offsetof(Settings, palette_1) == 58 &&
              offsetof(Settings, palette_2) == 74);

namespace {

Settings state{};

constexpr int MAX_SCHEMES = 10;

int16_t code_digit_index(char c) {
  for (int16_t i = 0; code_digits[i] != '\0'; ++i)
    if (code_digits[i] == c) return i;
  return static_cast<int16_t>(sizeof code_digits - 1);   // 33: not a code digit
}

bool all_below(const uint8_t* values, int count, int limit) {
  for (int i = 0; i < count; ++i)
    if (values[i] >= limit) return false;
  return true;
}

// The file is outside input: a value that the program would use as an
// index or a register choice must be one it knows.
void repair_settings(Settings& s) {
  if (s.band_plan > 3) s.band_plan = 0;
  if (s.spacing_833 > 1) s.spacing_833 = 0;
  if (s.edges_settable > 1) s.edges_settable = 0;
  if (s.port_choice > 1) s.port_choice = 0;
  // Palette entries may reach 33, because code_digit_index gives that for a character it does not
  // find; remap entries stop at 15.
  bool colours_ok = all_below(s.fg_remap, 16, 16) && all_below(s.bg_remap, 16, 16) &&
                    all_below(s.palette_0.entry, 16, 34) && all_below(s.palette_1.entry, 16, 34) &&
                    all_below(s.palette_2.entry, 16, 34);
  // An unknown scheme number becomes 0, and its colours are then loaded too so that number and
  // tables agree.
  if (s.colour_scheme >= colour_scheme_count()) {
    s.colour_scheme = 0;
    colours_ok = false;
  }
  // This fills the shared record, not `s`, so `s` must be that record, as it is when read_settings
  // calls.
  if (!colours_ok) settings_defaults(static_cast<int16_t>(s.colour_scheme));
}

}  // namespace

const Settings& settings() { return state; }

void settings_reset() { state = Settings{}; }

// Stores the record unchecked; repair_settings runs only after a file read.
void settings_replace(const Settings& record) { state = record; }

size_t read_settings_file(Settings& out) {
  enter_dir(program_dir());
  platform::DosStream* file = platform::dos().open(SETTINGS_FILE, "rb");
  if (file == nullptr) return 0;
  const size_t count = file->read(&out, sizeof out);
  platform::dos().close(file);
  return count;
}

bool read_settings() {
  if (read_settings_file(state) < sizeof state) return false;
  repair_settings(state);
  return true;
}

void settings_load_at_start(int16_t port_option) {
  if (!read_settings()) {
    // The words before the colour tables: no radio identity, port 1, scheme 0.
    std::memset(&state, 0, offsetof(Settings, fg_remap));
    // A short file may already have overwritten some colours, so all five tables are filled
    // afresh.
    settings_defaults(0);
  } else if (port_option >= 0) {
    state.port_choice = static_cast<uint16_t>(port_option);
  }
}

void settings_choose_scheme(int16_t n) {
  settings_defaults(n);
  state.colour_scheme = static_cast<uint16_t>(n);
}

void settings_choose_port(int16_t port) { state.port_choice = static_cast<uint16_t>(port); }

void settings_take_identity(const CloneInfo& info) {
  state.band_plan = info.band_plan;
  state.spacing_833 = info.spacing_833;
  state.edges_settable = info.edges_settable;
}

BandRules band_rules_from(const Settings& record) {
  return {static_cast<int16_t>(record.band_plan), record.spacing_833 != 0, record.edges_settable != 0};
}

bool write_settings_file() {
  enter_dir(program_dir());
  platform::DosStream* file = platform::dos().open_replacing(SETTINGS_FILE, false);
  if (file == nullptr) return false;
  const bool ok = file->write(&state, sizeof state) && platform::dos().commit(file);
  platform::dos().close(file);
  return ok;
}

void write_settings() { write_settings_file(); }

// Names are separated by '@': "A@B@C" gives 3, and an empty line still gives 1. The cap keeps
// scheme numbers to 0..9, the single digit the resource key has room for.
int16_t colour_scheme_count() {
  const char* line = text_line(keys::scheme_names);
  int16_t count = 1;
  for (; *line != '\0'; ++line)
    if (*line == '@') ++count;
  return count < MAX_SCHEMES ? count : MAX_SCHEMES;
}

void settings_defaults(int16_t n) {
  if (n < 0 || n >= MAX_SCHEMES) n = 0;
  char key[] = "Bcol ";
  key[4] = static_cast<char>('0' + n);

  uint8_t* remaps[2] = {state.fg_remap, state.bg_remap};
  for (int16_t k = 0; k < 2; ++k) {
    const char* line = text_line_n(key, k);
    const size_t length = text_length_within(line, 16);
    // A line shorter than 16 characters leaves the remaining entries at 0 instead of being read
    // past its end.
    for (size_t i = 0; i < 16; ++i)
      remaps[k][i] = static_cast<uint8_t>(i < length ? hex_digit_value(line[i]) : 0);
  }
  Palette* palettes[3] = {&state.palette_0, &state.palette_1, &state.palette_2};
  for (int16_t k = 0; k < 3; ++k) {
    const char* line = text_line_n(key, static_cast<int16_t>(2 + k));
    const size_t length = text_length_within(line, 16);
    for (size_t i = 0; i < 16; ++i)
      palettes[k]->entry[i] = static_cast<uint8_t>(i < length ? code_digit_index(line[i]) : 0);
  }
  screen_set_remap(state.fg_remap, state.bg_remap);
}

// Any character that is not a hex digit counts as 0, so the result stays within 0..15, the range
// of a remap entry.
int16_t hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int16_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int16_t>(c - 'a' + 10);
  return 0;
}
