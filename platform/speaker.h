// The PC speaker.
#pragma once

namespace platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // A tone sequence begins (terminals without tones ring the bell once here).
  virtual void begin_sequence() = 0;
  // Switches the speaker on at `hertz`, or off for 0.
  virtual void tone(int hertz) = 0;
};

}  // namespace platform
