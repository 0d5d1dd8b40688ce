// Stored frequencies: three bytes of packed decimal digits counting thirds
// of a kilohertz, on the 8.33 kHz raster between 100 and 200 MHz. The
// conversions between stored bytes, display text and typed text, and the
// raster rules.
//
// Value scales (signed 32-bit): decoded x in 1/300 kHz (x = N * 100, -1 for
// a digit above 9); display and typed values in 10 Hz (1 MHz = 100000).
// The 8.33 flag is 1 when 8.33 kHz channels are allowed; any non-zero
// value counts as 1.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int FREQ_BYTES = 3;
constexpr int FREQ_TEXT_SIZE = 16;          // room for any formatted frequency
constexpr int32_t FREQ_TYPED_MIN = 10000000;   // 100.00000 MHz
constexpr int32_t FREQ_TYPED_MAX = 20000000;   // 200.00000 MHz
constexpr int32_t FREQ_PARSE_LIMIT = 2147483647;
constexpr int16_t FREQ_DECIMALS = 5;

// Nibble k (0..5, most significant first) of the packed digits.
int16_t bcd_digit_get(const uint8_t* bytes, int16_t k);
// Stores `value`, limited to 0..15, into nibble k; the byte's other nibble stays.
void bcd_digit_set(uint8_t* bytes, int16_t k, int16_t value);

int32_t freq_decode(const uint8_t* bytes);
// Stores the six low decimal digits of w / 100.
void freq_encode(uint8_t* bytes, int32_t w);
// 0, 33 or 67 to add to a display value on the raster, -1 off the raster.
int16_t raster_offset(int32_t v, int16_t flag_833);
// "%3ld.%05ld", or "%3ld.%03ld** " off the raster.
char* freq_format(const uint8_t* bytes, char* text, size_t size, int16_t flag_833);
// A typed text in units of 10^-decimals MHz; FREQ_PARSE_LIMIT when it is
// too long, holds other characters than digits and points, or is too big.
int32_t parse_freq_text(const char* text, int16_t decimals);
// Whether a typed text names a frequency the radio takes: within 100..200
// MHz and on the raster of the flag. Typing takes nothing else.
bool freq_typed_valid(const char* text, int16_t flag_833);
// Empty text: formats the bytes into it. Otherwise parses it, clamps it to
// 100..200 MHz and stores it rounded up onto the raster; an off-raster
// value empties the text and stores nothing.
char* freq_field(uint8_t* bytes, char* text, size_t size, int16_t flag_833);
// Whether upper - lower is less than 25 kHz.
bool band_too_narrow(const uint8_t* lower, const uint8_t* upper);
// Whether the flag is 0 and the frequency is off the 25 kHz raster; with
// fix it is then rounded down onto it.
bool floor_to_25k(uint8_t* bytes, int16_t flag_833, int16_t fix);
