// What terminals send, decoded: keys with their modifiers, modifier keys
// of the kitty protocol, focus changes and the replies to our queries.
// Pure functions over byte buffers, so the whole table can be tested.
#pragma once
#include <cstdint>

namespace platform::term {

enum class Key : uint8_t {
  none,
  character,   // `ch` holds the code page 437 byte (or a control code)
  up, down, right, left, home, end, ins, del, pgup, pgdn,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  esc, enter, backspace, tab,
};

// Modifier bits as xterm counts them (parameter m = 1 + bits).
constexpr uint8_t MOD_SHIFT = 1;
constexpr uint8_t MOD_ALT = 2;
constexpr uint8_t MOD_CTRL = 4;

// The physical modifier keys the kitty protocol reports.
enum class ModKey : uint8_t { left_shift, right_shift, left_ctrl, right_ctrl, left_alt, right_alt };

enum class EventKind : uint8_t {
  key,           // key, ch, mods; action press or repeat
  key_release,   // kitty: a non-modifier key was let go (carries mods)
  modifier,      // kitty: mod_key pressed (action 1) or released (action 3)
  focus_in,
  focus_out,
  cursor_report,   // CSI row;col R while one is awaited: a = row, b = column
  device_attributes,   // CSI ? ... c
  kitty_flags,   // CSI ? flags u: a = flags
  mode_report,   // CSI ? mode ; status $ y: a = mode, b = status
};

struct InputEvent {
  EventKind kind = EventKind::key;
  Key key = Key::none;
  uint8_t ch = 0;
  uint8_t mods = 0;
  uint8_t action = 1;   // 1 press, 2 repeat, 3 release
  ModKey mod_key = ModKey::left_shift;
  bool kitty = false;   // from the kitty protocol's own forms
  int a = 0, b = 0;
};

constexpr int MAX_EVENTS_PER_SEQUENCE = 8;

struct DecodeResult {
  int consumed = 0;   // 0: the buffer ends inside a sequence; wait for more
  int count = 0;      // events produced (0 for swallowed sequences)
  InputEvent events[MAX_EVENTS_PER_SEQUENCE];
};

// Decodes the first sequence of buf. `timed_out` says no more bytes came
// within the Esc timeout, so a partial sequence is taken as what it is so
// far (a lone ESC is the Esc key). `awaiting_cursor_report` makes CSI r;c R
// a report instead of a key.
DecodeResult decode_input(const uint8_t* buf, int len, bool timed_out,
                          bool awaiting_cursor_report);

// The BIOS key word of a key event with the given modifiers (MOD_* bits),
// or 0 when the combination gives no key on a PC keyboard.
uint16_t bios_word(Key key, uint8_t ch, uint8_t mods);

// The scan code of the US-layout key that types an ASCII character, or 0.
uint8_t scan_code_of(uint8_t ascii);

// BIOS shift flag bits (SHIFT_* of keyboard.h) from the Linux console's
// shift state (TIOCLINUX subcode 6).
uint8_t linux_shift_state_to_bios(uint8_t state);

}  // namespace platform::term
