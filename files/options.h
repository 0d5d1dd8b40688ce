// The editor's added options: what it offers beyond the original design
// (designator display, the read-back check, radio-read backups, CSV
// import). They live in a small text file of their own beside KP5730.ENV,
// whose 90-byte layout other tools and old files rely on and stays fixed.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr char OPTIONS_FILE[] = "KP5730.OPT";

struct Options {
  bool show_designators = false;     // frequency cells show and take airband designators
  bool readback_check = true;        // read the radio back after every write and compare
  int16_t backups_kept = 50;         // radio-read backups kept; 0 keeps none
  bool import_blanks_unnamed = false;  // a CSV import makes the channels it does not name blank
};

inline constexpr int16_t BACKUPS_KEPT_MAX = 9999;

const Options& options();
void options_set(const Options& changed);
void options_reset();

// The file's text into options: one "name=value" a line; unknown names,
// comments ("#") and values out of range are passed over, so a file from a
// newer or older editor still reads. Missing names keep their defaults.
Options options_parse(const char* text, size_t size);
// The text options_parse reads back; the length written (without the NUL),
// 0 when `size` is too small.
size_t options_format(const Options& o, char* out, size_t size);

// Reads OPTIONS_FILE from the program folder; a missing or unreadable file
// leaves the defaults. False only when the file exists and could not be read.
bool options_load();
// Writes the file when its content differs from the options in use (a
// missing file counts as different only when an option is not its default),
// replacing it whole. False when the write failed.
bool options_save_if_changed();
