// The keyboard: BIOS keyboard services 0/1/2 and the shift flags byte.
//
// Key words are PC BIOS words: scan code << 8 | character. Keys that the
// terminal delivers together enter the BIOS buffer one at a time: the next
// one appears only at a poll() after the one before has been taken.
#pragma once
#include <cstdint>

namespace platform {

// Bits of the BIOS shift flags byte.
constexpr uint8_t SHIFT_RIGHT = 0x01;
constexpr uint8_t SHIFT_LEFT = 0x02;
constexpr uint8_t SHIFT_CTRL = 0x04;
constexpr uint8_t SHIFT_ALT = 0x08;

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Service 1: true and the waiting key word, which stays in the buffer.
  virtual bool peek_key(uint16_t& word) = 0;

  // Service 0/2: removes and returns the waiting key word; when none waits,
  // waits (polling the terminal) until one does.
  virtual uint16_t take_key() = 0;

  // Service 2 of the shift state: the BIOS shift flags byte.
  virtual uint8_t shift_flags() = 0;

  // Whether a Shift in the flags is held on its own (as on a PC keyboard),
  // or only came with the key read, as where each key carries its own
  // modifiers: there it is no reason to repeat a move.
  virtual bool reports_held_shift() { return true; }

  // Reads what the terminal has sent, waiting at most timeout_ms for it
  // (0: do not wait; negative: until input or a signal arrives), and moves
  // keys and modifier changes into the BIOS state at keyboard pace. Called
  // between passes of the main loop and by loops that wait for keys.
  virtual void poll(int timeout_ms) = 0;
};

}  // namespace platform
