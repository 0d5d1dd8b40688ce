// Time: the BIOS tick count and the DOS time of day.
#pragma once
#include <cstdint>

namespace platform {

// A local date and time of day, as DOS's get-date and get-time give them.
struct DateTime {
  int16_t year;     // 1980..9999
  int8_t month;     // 1..12
  int8_t day;       // 1..31
  int8_t hour;      // 0..23
  int8_t minute;    // 0..59
  int8_t second;    // 0..59
};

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
  // The local date and time; false when the host cannot tell it.
  virtual bool date_time(DateTime& out) {
    (void)out;
    return false;
  }
};

}  // namespace platform
