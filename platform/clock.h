// Time: the BIOS tick count and the DOS time of day.
#pragma once
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // The BIOS timer tick count: about 18.2065 ticks per second.
  virtual uint32_t ticks() = 0;
  // The seconds field (0..59) of the local time of day.
  virtual int seconds_of_minute() = 0;
  // Waits about `ms` milliseconds without using the processor.
  virtual void sleep_ms(int ms) = 0;
  // Milliseconds until ticks() and seconds_of_minute() next change (at
  // least 1), so that a wait can end just when a reading changes.
  virtual int ms_to_next_tick() = 0;
  virtual int ms_to_next_second() = 0;
};

}  // namespace platform
