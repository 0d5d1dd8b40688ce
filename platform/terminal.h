// The terminal as a whole: taken over at start, handed to child programs
// and back, restored on every way out.
#pragma once

namespace platform {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Hands the terminal over to a child program: raw mode off, alternate
  // screen left, cursor shown.
  virtual void suspend() = 0;
  // Takes it back: raw mode, alternate screen, the size read again, and
  // every cell sent again at the next display update.
  virtual void resume() = 0;
  // Restores the terminal for good (normal exit, fatal error). Safe to call
  // more than once.
  virtual void restore() = 0;
};

}  // namespace platform
