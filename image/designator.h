// Airband channel designators: the six digits by which users of 8.33 kHz
// radios name a channel. In each 25 kHz block the designator ending in the
// block's own kilohertz (00, 25, 50, 75) is the 25 kHz channel there; the
// next three (+05, +10, +15) are the block's three 8.33 kHz channels, the
// first on the same frequency as the 25 kHz one: 118.005 is 118.000 MHz,
// 118.010 is 118.00833, 118.015 is 118.01667. Endings 20, 45, 70 and 95,
// and every one that is not a multiple of 5, name nothing.
//
// The radio keeps only the frequency, so a stored frequency on the 25 kHz
// raster shows as its 25 kHz designator and every other as its 8.33 kHz
// one.
#pragma once
#include <cstddef>
#include <cstdint>

// The stored count (thirds of a kilohertz, as the frequency codec's digits)
// of designator `digits` (118010 gives 354025), -1 when it names no channel.
int32_t designator_to_thirds(int32_t digits);
// The designator of a stored count, read in whole kilohertz as the display
// reads it; -1 off the 8.33 kHz raster.
int32_t thirds_to_designator(int32_t thirds);

// The display text of 3 stored bytes as a designator ("118.010"). A
// frequency that is no channel on the raster of the flag shows as
// freq_format shows it, with its "*".
char* designator_format(const uint8_t* bytes, char* text, size_t size, int16_t flag_833);

enum class TypedForm {
  frequency,       // left as typed, for the frequency codec
  designator,      // rewritten as the frequency it names
  not_designator,  // the form of a designator, naming no channel
};
// How entry with designators shown reads a typed text (blanks removed): up
// to three decimals, or six digits without a point, is a designator
// ("118.01" is 118.010), and the text becomes the frequency it names
// ("118.00833"), which the frequency codec stores; more decimals is a
// frequency, and so is any other text, for the codec to judge. `size` is
// the text's buffer, at least FREQ_TEXT_SIZE (a smaller one takes nothing).
TypedForm designator_entry(char* text, size_t size);
