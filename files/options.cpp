/*
 * Keeps one set of options in memory and moves it to and from a small text file in the program
 * folder. Loading reads the file into a fixed buffer, splits it at newlines and applies each line
 * over the defaults. Saving parses the file again, compares the result with the options in use and
 * rewrites the file only when they differ. Parsing and formatting touch neither the file nor the
 * shared state, so they can be used alone.
 */
#include "files/options.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "text/directories.h"

namespace {

struct OptionsState {
  Options current;
};
OptionsState state;

// A longer file is parsed only up to this many bytes; options that stand beyond it count as
// missing.
constexpr size_t FILE_LIMIT = 4096;

// A field left out here would not count as changed, so a change to it alone would not be saved.
bool options_equal(const Options& a, const Options& b) {
  return a.show_designators == b.show_designators && a.readback_check == b.readback_check &&
         a.backups_kept == b.backups_kept && a.import_blanks_unnamed == b.import_blanks_unnamed;
}

// "0"/"1", "no"/"yes", "off"/"on", "false"/"true"; -1 for anything else.
int bool_value(const char* v, size_t n) {
  static constexpr const char* yes[] = {"1", "yes", "on", "true"};
  static constexpr const char* no[] = {"0", "no", "off", "false"};
  for (const char* w : yes)
    if (std::strlen(w) == n && std::strncmp(w, v, n) == 0) return 1;
  for (const char* w : no)
    if (std::strlen(w) == n && std::strncmp(w, v, n) == 0) return 0;
  return -1;
}

// A decimal number 0..limit, or -1.
int32_t count_value(const char* v, size_t n, int32_t limit) {
  // Five digits at most keep the value within 99999, so the sum below cannot overflow: "00050"
  // gives 50, "000050" is refused.
  if (n == 0 || n > 5) return -1;
  int32_t value = 0;
  for (size_t i = 0; i < n; ++i) {
    if (v[i] < '0' || v[i] > '9') return -1;
    value = value * 10 + (v[i] - '0');
  }
  return value <= limit ? value : -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void apply_line(Options& o, const char* line, size_t length) {
  while (length > 0 && is_blank(*line)) ++line, --length;
  while (length > 0 && is_blank(line[length - 1])) --length;
  if (length == 0 || line[0] == '#') return;
  const char* equals = static_cast<const char*>(std::memchr(line, '=', length));
  if (equals == nullptr) return;
  // In "backups_kept = 20" the equals sign stands at 13; trimming brings the name down to 12
  // characters and the value to "20".
  size_t name_length = static_cast<size_t>(equals - line);
  while (name_length > 0 && is_blank(line[name_length - 1])) --name_length;
  const char* value = equals + 1;
  size_t value_length = length - static_cast<size_t>(value - line);
  while (value_length > 0 && is_blank(*value)) ++value, --value_length;

  // The name is not terminated inside the line, so its length is compared too; otherwise a mere
  // beginning of a name would match.
  auto named = [&](const char* name) {
    return std::strlen(name) == name_length && std::strncmp(name, line, name_length) == 0;
  };
  if (named("show_designators")) {
    // A value that is neither yes nor no gives -1 and leaves what the default or an earlier line
    // set; of repeated valid lines the last one wins.
    if (const int b = bool_value(value, value_length); b >= 0) o.show_designators = b == 1;
  } else if (named("readback_check")) {
    if (const int b = bool_value(value, value_length); b >= 0) o.readback_check = b == 1;
  } else if (named("import_blanks_unnamed")) {
    if (const int b = bool_value(value, value_length); b >= 0) o.import_blanks_unnamed = b == 1;
  } else if (named("backups_kept")) {
    if (const int32_t n = count_value(value, value_length, BACKUPS_KEPT_MAX); n >= 0)
      o.backups_kept = static_cast<int16_t>(n);
  }
}

}  // namespace

const Options& options() { return state.current; }
void options_set(const Options& changed) { state.current = changed; }
void options_reset() { state = OptionsState{}; }

Options options_parse(const char* text, size_t size) {
  Options o;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    // The end of the text closes a line as a newline does, so a last line without one still
    // applies; testing the size first avoids reading past the text.
    if (i == size || text[i] == '\n') {
      apply_line(o, text + start, i - start);
      start = i + 1;
    }
  }
  return o;
}

size_t options_format(const Options& o, char* out, size_t size) {
  const int n = std::snprintf(out, size,
                              "# Options of the editor beyond KP5730.ENV; one name=value a line.\r\n"
                              "show_designators=%d\r\n"
                              "readback_check=%d\r\n"
                              "backups_kept=%d\r\n"
                              "import_blanks_unnamed=%d\r\n",
                              o.show_designators ? 1 : 0, o.readback_check ? 1 : 0,
                              static_cast<int>(o.backups_kept), o.import_blanks_unnamed ? 1 : 0);
  // snprintf returns the length the full text needs, so a result equal to the size already means
  // it was cut.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    if (size > 0) out[0] = '\0';
    return 0;
  }
  return static_cast<size_t>(n);
}

namespace {

// The file's text, or -1 when there is none; -2 when it could not be read.
long read_options_text(char* text, size_t size) {
  enter_dir(program_dir());
  platform::DosStream* file = platform::dos().open(OPTIONS_FILE, "rb");
  if (file == nullptr) return -1;
  const size_t count = file->read(text, size);
  const bool failed = file->failed();
  platform::dos().close(file);
  return failed ? -2 : static_cast<long>(count);
}

}  // namespace

bool options_load() {
  char text[FILE_LIMIT];
  const long count = read_options_text(text, sizeof text);
  // A failed read leaves the options in use alone, while a missing file (-1) puts them back to the
  // defaults.
  if (count == -2) return false;
  state.current = count < 0 ? Options{} : options_parse(text, static_cast<size_t>(count));
  return true;
}

bool options_save_if_changed() {
  char on_disk[FILE_LIMIT];
  const long count = read_options_text(on_disk, sizeof on_disk);
  // With no file the comparison is against the defaults, so unchanged defaults do not create one.
  const Options file_options =
      count >= 0 ? options_parse(on_disk, static_cast<size_t>(count)) : Options{};
  if (options_equal(file_options, state.current)) return true;

  char text[512];
  const size_t length = options_format(state.current, text, sizeof text);
  if (length == 0) return false;
  enter_dir(program_dir());
  platform::DosStream* file = platform::dos().open_replacing(OPTIONS_FILE, false);
  if (file == nullptr) return false;
  const bool ok = file->write(text, length) && platform::dos().commit(file);
  platform::dos().close(file);
  return ok;
}
