// Timer ticks, the time of day and speaker tone sequences.
#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "screen/main_loop.h"

namespace {

// Sleep between tick readings: far below a tick (about 55 ms), far above
// spinning.
constexpr int TICK_POLL_MS = 5;

// Tone sequences come from the text resource file, which anyone may edit:
// bounded so that none holds up the editor for long (2 s and 5 s).
constexpr uint32_t TONE_MAX_TICKS = 36;
constexpr uint32_t SEQUENCE_MAX_TICKS = 91;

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

namespace {

// Waits n ticks, polling the keyboard: false as soon as a key waits that
// did not wait before (it stays in the buffer for whoever reads keys next).
bool wait_ticks_unless_key(uint32_t n, bool key_was_waiting) {
  platform::Clock& clock = platform::clock();
  platform::Keyboard& keyboard = platform::keyboard();
  const uint32_t start = clock.ticks();
  for (;;) {
    keyboard.poll(0);
    uint16_t waiting = 0;
    if (!key_was_waiting && keyboard.peek_key(waiting)) return false;
    if (clock.ticks() - start >= n) return true;
    clock.sleep_ms(TICK_POLL_MS);
  }
}

}  // namespace

void play_tones(const char* text) {
  platform::Speaker& speaker = platform::speaker();
  speaker.begin_sequence();
  // A key typed before (the one that closed a box, say) does not cut it short.
  platform::Keyboard& keyboard = platform::keyboard();
  keyboard.poll(0);
  uint16_t waiting = 0;
  const bool typed_ahead = keyboard.peek_key(waiting);
  bool go_on = wait_ticks_unless_key(1, typed_ahead);
  const uint32_t began = platform::clock().ticks();
  const char* p = text != nullptr ? text : "";
  while (go_on && *p != '\0') {
    const int16_t hertz = read_decimal(p);
    const char* comma = std::strchr(p, ',');
    if (comma == nullptr) break;
    const int16_t ticks = read_decimal(comma + 1);
    const uint32_t used = platform::clock().ticks() - began;
    if (used >= SEQUENCE_MAX_TICKS) break;
    uint32_t length = ticks > 0 ? static_cast<uint32_t>(ticks) : 0;
    length = std::min({length, TONE_MAX_TICKS, SEQUENCE_MAX_TICKS - used});
    speaker.tone(hertz > 0 ? hertz : 0);
    go_on = wait_ticks_unless_key(length, typed_ahead);
    const char* next = std::strchr(comma + 1, ',');
    if (next == nullptr) break;
    p = next + 1;
  }
  speaker.tone(0);
}
