// The settings record: KP5730.ENV byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "files/clone_file.h"
#include "screen/formatted_text.h"

inline constexpr char SETTINGS_FILE[] = "KP5730.ENV";

// 90 bytes, 16-bit fields little-endian (the host's order on the targets
// we build for; checked at compile time in settings.cpp).
struct Settings {
  uint16_t band_plan;
  uint16_t spacing_833;
  uint16_t edges_settable;
  uint16_t port_choice;
  uint16_t colour_scheme;
  uint8_t fg_remap[16];
  uint8_t bg_remap[16];
  Palette palette_0;
  Palette palette_1;
  Palette palette_2;
};
static_assert(sizeof(Settings) == 90);

// The settings in use; only the functions below change them. The palettes
// stay where they are for the whole run (sheets point at them).
const Settings& settings();
// All zero, as before anything is read.
void settings_reset();
// The whole record at once (start-up options, tests).
void settings_replace(const Settings& record);

// false when the file is missing or short (a short file still fills the
// start of the settings). Fields out of their range take their defaults.
bool read_settings();
void write_settings();
// Start-up: the file, or with none the first colour scheme and no radio
// identity; a port given on the command line (0 or 1; -1 for none)
// overrides the file's.
void settings_load_at_start(int16_t port_option);
// The remaps and palettes of colour scheme n (the scheme number stays).
void settings_defaults(int16_t n);
// Colour scheme n becomes the one in use, with its colours.
void settings_choose_scheme(int16_t n);
void settings_choose_port(int16_t port);
// The band plan, channel spacing and edge setting the radio reported.
void settings_take_identity(const CloneInfo& info);
// What the image normalisation takes from these settings.
BandRules band_rules_from(const Settings& record);
int16_t hex_digit_value(char c);

// The file's raw bytes into `out` (nothing checked); how many were read.
size_t read_settings_file(Settings& out);
// write_settings with its outcome: the old file stays until the new one is
// complete on disk.
bool write_settings_file();
// How many colour schemes the text resources offer (fields of "m_selcol").
int16_t colour_scheme_count();
