/*
 * Converts between channel designators and stored frequencies. For display, the stored bytes go
 * through freq_decode and thirds_to_designator, with freq_format taking over for what is no
 * channel. For entry, typed digits go through designator_to_thirds and return in the same buffer
 * as frequency text, which the frequency codec must still parse and store.
 */
#include "image/designator.h"

#include <cstdio>
#include <cstring>

#include "image/freq_codec.h"

namespace {

constexpr int32_t THIRDS_PER_MHZ = 3000;
constexpr int32_t BLOCK_KHZ = 25;
constexpr int32_t DESIGNATOR_MAX = 999999;
constexpr int DESIGNATOR_DECIMALS = 3;

bool all_digits(const char* from, const char* to) {
  for (const char* p = from; p < to; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// The value of up to six digits; -1 for more.
int32_t digits_value(const char* from, const char* to) {
  while (from < to && *from == '0') ++from;
  // Leading zeros are gone by now, so significant digits are counted; the limit keeps n well
  // within 32 bits.
  if (to - from > 6) return -1;
  int32_t n = 0;
  for (const char* p = from; p < to; ++p) n = n * 10 + (*p - '0');
  return n;
}

}  // namespace

int32_t designator_to_thirds(int32_t digits) {
  if (digits < 0 || digits > DESIGNATOR_MAX) return -1;
  // 118035 splits into 118 MHz, block 25 and rest 10, so the count is 354000 + 75 + 25 = 354100,
  // which is 118.03333 MHz.
  const int32_t khz = digits % 1000;
  const int32_t block = khz - khz % BLOCK_KHZ;
  int32_t step;  // thirds of a kilohertz above the block
  switch (khz % BLOCK_KHZ) {
    case 0:
    case 5: step = 0; break;
    case 10: step = 25; break;
    case 15: step = 50; break;
    default: return -1;
  }
  return digits / 1000 * THIRDS_PER_MHZ + block * 3 + step;
}

int32_t thirds_to_designator(int32_t thirds) {
  if (thirds < 0) return -1;
  // Dropping the thirds turns 8.333 kHz into 8 and 16.667 into 16: 354025 gives 118008, rest 8,
  // designator 118010. Ending 05 does not survive the round trip: 118005 comes back as 118000.
  const int32_t whole_khz = thirds / 3;
  const int32_t khz = whole_khz % 1000;
  const int32_t block = khz - khz % BLOCK_KHZ;
  int32_t ending;
  switch (khz % BLOCK_KHZ) {
    case 0: ending = 0; break;
    case 8: ending = 10; break;
    case 16: ending = 15; break;
    default: return -1;
  }
  return whole_khz / 1000 * 1000 + block + ending;
}

char* designator_format(const uint8_t* bytes, char* text, size_t size, int16_t flag_833) {
  if (size == 0) return text;
  const int32_t x = freq_decode(bytes);
  // Whole kilohertz, but in units of 10 Hz as raster_offset takes them: 35402500 gives 11800800.
  // That test turns away 8.33 kHz channels when the flag is 0, which thirds_to_designator does not
  // see.
  const int32_t whole_khz = x < 0 ? 0 : (x / 3) / 100 * 100;
  const int32_t designator = x < 0 ? -1 : thirds_to_designator(x / 100);
  if (designator < 0 || raster_offset(whole_khz, flag_833) < 0)
    return freq_format(bytes, text, size, flag_833);
  std::snprintf(text, size, "%3ld.%03ld", static_cast<long>(designator / 1000),
                static_cast<long>(designator % 1000));
  return text;
}

TypedForm designator_entry(char* text, size_t size) {
  const size_t length = std::strlen(text);
  const char* end = text + length;
  const char* point = std::strchr(text, '.');
  int32_t mhz, khz;
  if (point) {
    const int decimals = static_cast<int>(end - point - 1);
    if (decimals > DESIGNATOR_DECIMALS || !all_digits(text, point) || !all_digits(point + 1, end))
      return TypedForm::frequency;
    mhz = digits_value(text, point);
    khz = digits_value(point + 1, end);
    // Decimals left out count as zeros: "118.1" gives 1, then 100.
    for (int i = decimals; i < DESIGNATOR_DECIMALS; ++i) khz *= 10;
  } else {
    if (length != 2 * DESIGNATOR_DECIMALS || !all_digits(text, end)) return TypedForm::frequency;
    mhz = digits_value(text, text + DESIGNATOR_DECIMALS);
    khz = digits_value(text + DESIGNATOR_DECIMALS, end);
  }
  // Too many megahertz for six digits: the codec refuses the frequency.
  if (mhz < 0 || mhz > DESIGNATOR_MAX / 1000) return TypedForm::frequency;
  const int32_t thirds = designator_to_thirds(mhz * 1000 + khz);
  if (thirds < 0 || size < static_cast<size_t>(FREQ_TEXT_SIZE)) return TypedForm::not_designator;
  // 354025 gives 11800833, written as "118.00833"; freq_field brings that back to exactly 354025.
  const int32_t value = thirds * 100 / 3;  // 10 Hz, cut: the codec rounds up onto the raster
  std::snprintf(text, size, "%ld.%05ld", static_cast<long>(value / 100000),
                static_cast<long>(value % 100000));
  return TypedForm::designator;
}
