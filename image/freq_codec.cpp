/*
 * Converts frequencies between packed digits, display text and typed text, and tests them against
 * the channel raster. Stored values pass through freq_decode and freq_encode at 300 units per
 * kilohertz, while text is handled at 100 units per kilohertz, hence the factors of 3.
 * raster_offset holds the raster rule that formatting, validation and storing share.
 */
#include "image/freq_codec.h"

#include <cstdio>
#include <cstring>

#include "text/text_fields.h"

int16_t bcd_digit_get(const uint8_t* bytes, int16_t k) {
  if (k < 0 || k >= 2 * FREQ_BYTES) return 0;
  const uint8_t b = bytes[k / 2];
  return static_cast<int16_t>(k % 2 == 0 ? b >> 4 : b & 0x0F);
}

void bcd_digit_set(uint8_t* bytes, int16_t k, int16_t value) {
  if (k < 0 || k >= 2 * FREQ_BYTES) return;
  const uint8_t v = static_cast<uint8_t>(value < 0 ? 0 : value > 15 ? 15 : value);
  uint8_t& b = bytes[k / 2];
  b = k % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | (v << 4)) : static_cast<uint8_t>((b & 0xF0) | v);
}

int32_t freq_decode(const uint8_t* bytes) {
  int32_t n = 0;
  for (int16_t k = 0; k < 2 * FREQ_BYTES; ++k) {
    const int16_t d = bcd_digit_get(bytes, k);
    if (d > 9) return -1;
    n = n * 10 + d;
  }
  return n * 100;
}

void freq_encode(uint8_t* bytes, int32_t w) {
  // Digits are filled from the right: 35402500 becomes 354025, stored as 35 40 25. Higher digits
  // than the sixth are dropped.
  int32_t n = w / 100;
  for (int16_t k = 2 * FREQ_BYTES - 1; k >= 0; --k) {
    bcd_digit_set(bytes, k, static_cast<int16_t>(n % 10));
    n /= 10;
  }
}

int16_t raster_offset(int32_t v, int16_t flag_833) {
  // The last two digits are cut before the test, so 118.00833 and 118.008 both leave 800. The 33
  // or 67 returned restores the part that was cut.
  const int32_t r = (v / 100) * 100 % 2500;
  if (r == 0) return 0;
  if (r == 800) return flag_833 != 0 ? 33 : -1;
  if (r == 1600) return flag_833 != 0 ? 67 : -1;
  return -1;
}

char* freq_format(const uint8_t* bytes, char* text, size_t size, int16_t flag_833) {
  const int32_t x = freq_decode(bytes);
  const long d = static_cast<long>((x / 3) / 100 * 100);
  const int16_t e = raster_offset(static_cast<int32_t>(d), flag_833);
  if (size == 0) return text;
  if (e >= 0) {
    // The sum cannot carry into the megahertz, as d is a multiple of 100 and e is at most 67.
    std::snprintf(text, size, "%3ld.%05ld", d / 100000, (d + e) % 100000);
  } else {
    std::snprintf(text, size, "%3ld.%03ld** ", d / 100000, (d % 100000) / 100);
  }
  return text;
}

int32_t parse_freq_text(const char* text, int16_t decimals) {
  constexpr size_t COPY_MAX = 16;
  char limit[12];
  std::snprintf(limit, sizeof limit, "%10ld", static_cast<long>(FREQ_PARSE_LIMIT));
  if (decimals < 0) decimals = 0;
  char buf[COPY_MAX + 1];
  copy_limited(buf, sizeof buf, text, static_cast<int16_t>(COPY_MAX));
  strip_blanks(buf);
  size_t len = std::strlen(buf);
  // With five decimals this allows ten typed characters, leaving room for the point and zeros
  // added next.
  if (len + static_cast<size_t>(decimals) + 1 > COPY_MAX) return FREQ_PARSE_LIMIT;
  // Padding first and cutting later spares a case for each number of decimals: "118.01" becomes
  // "118.01.00000", then "1180100000" without points, then "11801000". Surplus decimals are cut,
  // not rounded.
  buf[len++] = '.';
  for (int16_t i = 0; i < decimals; ++i) buf[len++] = '0';
  buf[len] = '\0';

  char* first_point = std::strchr(buf, '.');
  char* to = first_point + 1;
  for (const char* from = first_point + 1; *from != '\0'; ++from) {
    if (*from != '.') *to++ = *from;
  }
  *to = '\0';
  const size_t point = static_cast<size_t>(first_point - buf);
  std::memmove(first_point, first_point + 1, std::strlen(first_point + 1) + 1);
  if (std::strlen(buf) > point + static_cast<size_t>(decimals)) buf[point + decimals] = '\0';

  for (const char* p = buf; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return FREQ_PARSE_LIMIT;
  }
  const char* digits = buf;
  while (*digits == '0') ++digits;
  const size_t n = std::strlen(digits);
  const size_t limit_len = std::strlen(limit);
  // Digit strings of equal length compare like numbers, so too big a value is caught before the
  // sum below could overflow.
  if (n > limit_len || (n == limit_len && std::strcmp(digits, limit) > 0)) return FREQ_PARSE_LIMIT;
  int32_t value = 0;
  for (const char* p = digits; *p != '\0'; ++p) value = value * 10 + (*p - '0');
  return value;
}

bool freq_typed_valid(const char* text, int16_t flag_833) {
  const int32_t v = parse_freq_text(text, FREQ_DECIMALS);
  return v >= FREQ_TYPED_MIN && v <= FREQ_TYPED_MAX && raster_offset(v, flag_833) >= 0;
}

char* freq_field(uint8_t* bytes, char* text, size_t size, int16_t flag_833) {
  if (size == 0) return text;
  if (text[0] == '\0') return freq_format(bytes, text, size, flag_833);
  int32_t v = parse_freq_text(text, FREQ_DECIMALS);
  // A text that failed to parse arrives as FREQ_PARSE_LIMIT and is clamped to 200 MHz like any
  // larger number; freq_typed_valid refuses both.
  if (v > FREQ_TYPED_MAX) v = FREQ_TYPED_MAX;
  if (v < FREQ_TYPED_MIN) v = FREQ_TYPED_MIN;
  if (raster_offset(v, flag_833) < 0) {
    text[0] = '\0';
    return text;
  }
  int32_t w = (v / 100) * 100 * 3;
  // One 8.33 kHz step is 2500 units. For 118.00833, w is 35402400 and goes up by 100 to 35402500.
  if (w % 2500 != 0) w += 2500 - w % 2500;
  freq_encode(bytes, w);
  return text;
}

bool band_too_narrow(const uint8_t* lower, const uint8_t* upper) {
  // 25 kHz is 7500 units, and a gap of exactly that is wide enough. Swapped edges give a negative
  // difference and count as too narrow.
  return freq_decode(upper) - freq_decode(lower) < 7500;
}

bool floor_to_25k(uint8_t* bytes, int16_t flag_833, int16_t fix) {
  if (flag_833 != 0) return false;
  const int32_t x = freq_decode(bytes);
  if (x % 7500 == 0) return false;
  // 35402500 (118.00833 MHz) has a remainder of 2500 and becomes 35400000. Bytes with a digit
  // above 9 decode to -1, which rounds to 0, so they are stored as all zeros.
  if (fix != 0) freq_encode(bytes, x - x % 7500);
  return true;
}
