// The settings record: KP5730.ENV byte for byte.
#pragma once
#include <cstdint>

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

extern Settings settings;

int16_t read_settings();
void write_settings();
void settings_defaults(int16_t n);
int16_t hex_digit_value(char c);
