// Timer ticks, the time of day and speaker tone sequences.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "screen/main_loop.h"

namespace {

// Sleep between tick readings: far below a tick (about 55 ms), far above
// spinning.
constexpr int TICK_POLL_MS = 5;

// A decimal number as the C library reads one, saturated to int16 instead
// of overflowing.
int16_t read_decimal(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

}  // namespace

uint32_t bios_ticks() { return platform::clock().ticks(); }

// Counts elapsed ticks, not changes seen: a sleep may span more than one.
void wait_ticks(int16_t n) {
  platform::Clock& clock = platform::clock();
  const uint32_t start = clock.ticks();
  if (n <= 0) return;
  while (clock.ticks() - start < static_cast<uint32_t>(n)) clock.sleep_ms(TICK_POLL_MS);
}

int16_t seconds_now() { return static_cast<int16_t>(platform::clock().seconds_of_minute()); }

void play_tones(const char* text) {
  platform::Speaker& speaker = platform::speaker();
  speaker.begin_sequence();
  wait_ticks(1);
  const char* p = text != nullptr ? text : "";
  while (*p != '\0') {
    const int16_t hertz = read_decimal(p);
    const char* comma = std::strchr(p, ',');
    if (comma == nullptr) break;
    const int16_t ticks = read_decimal(comma + 1);
    speaker.tone(hertz > 0 ? hertz : 0);
    wait_ticks(ticks);
    const char* next = std::strchr(comma + 1, ',');
    if (next == nullptr) break;
    p = next + 1;
  }
  speaker.tone(0);
}
