// Keys: the BIOS keyboard services and the non-blocking key read.
#include "platform/platform.h"
#include "screen/main_loop.h"

namespace {

KeyboardState keys;

uint16_t translate_control(uint16_t key) {
  switch (key) {
    case KEY_CTRL_D: return KEY_RIGHT;
    case KEY_CTRL_E: return KEY_UP;
    case KEY_CTRL_S: return KEY_LEFT;
    case KEY_CTRL_X: return KEY_DOWN;
    default: return key;
  }
}

}  // namespace

const KeyboardState& keyboard_state() { return keys; }

void keyboard_reset() { keys = KeyboardState{}; }

void keyboard_push_key(uint16_t key) { keys.pushed_key = key; }

void keyboard_consume_alt_press() { keys.alt_pressed = false; }

void keyboard_raise_alt_press() { keys.alt_pressed = true; }

void keyboard_set_alt_latch(bool down) { keys.alt_latch = down; }

void keyboard_forget_shift() {
  keys.shift_down = false;
  keys.shift_held = false;
}

int16_t key_waiting_word() {
  uint16_t word = 0;
  if (!platform::keyboard().peek_key(word)) return 0;
  return word == 0 ? -1 : static_cast<int16_t>(word);
}

uint16_t key_take_word() { return platform::keyboard().take_key(); }

uint8_t key_shift_flags() { return platform::keyboard().shift_flags(); }

bool alt_key_down() { return (key_shift_flags() & platform::SHIFT_ALT) != 0; }

bool shift_key_down() {
  return (key_shift_flags() & (platform::SHIFT_LEFT | platform::SHIFT_RIGHT)) != 0;
}

void flush_keys() {
  while (key_waiting_word() != 0) key_take_word();
  keys.pushed_key = 0;
  keys.alt_press_kept = false;
  keys.alt_with_pushed_key = false;
}

// A terminal holds Alt for a single pass (the menu key, Alt+letter before
// its letter): by the time the screen below reads again it may be up.
void keep_alt_press() {
  keys.alt_press_kept = true;
  keys.alt_latch = false;
}

uint16_t read_key() {
  uint16_t key = 0;
  bool taken = false;
  bool alt_with_key = false;
  if (keys.pushed_key != 0) {
    key = keys.pushed_key;
    keys.pushed_key = 0;
    taken = true;
    alt_with_key = keys.alt_with_pushed_key;
  } else if (key_waiting_word() != 0) {
    key = key_take_word();
    taken = true;
  }
  if (char_of(key) != 0) key = char_of(key);

  const int flags = key_shift_flags();
  keys.shift_down = (flags & (platform::SHIFT_RIGHT | platform::SHIFT_LEFT)) != 0;
  keys.shift_held = keys.shift_down && platform::keyboard().reports_held_shift();
  keys.ctrl_down = (flags & platform::SHIFT_CTRL) != 0;
  const bool alt = (flags & platform::SHIFT_ALT) != 0 || alt_with_key;
  keys.alt_pressed = (alt && !keys.alt_latch) || keys.alt_press_kept;
  keys.alt_press_kept = false;
  keys.alt_latch = alt;

  if (taken) {
    ++keys.keys_taken;
    flush_keys();
    pass_has_work();   // what the key does may take a further pass
  }

  key = translate_control(key);
  // Alt goes down before the key it modifies: a read reports the press on
  // its own and the key at the next read, even where both came at once
  // (Alt seen by a wait that ended on it, or by a console between polls).
  if (keys.alt_pressed && key != 0) {
    keys.pushed_key = key;
    keys.alt_with_pushed_key = true;
    key = 0;
  }
  // Ctrl+PgDn and Ctrl+PgUp stand for Shift+PgDn and Shift+PgUp, which
  // many terminals keep for scrolling their own window.
  if (key == KEY_CTRL_PGDN || key == KEY_CTRL_PGUP) {
    key = key == KEY_CTRL_PGDN ? KEY_PGDN : KEY_PGUP;
    keys.shift_down = true;
  }
  if ((keys.shift_down && key == KEY_SPACE) || key == KEY_LEFT)
    keys.step_dir = -1;
  else if (key == KEY_SPACE || key == KEY_RIGHT)
    keys.step_dir = 1;
  else
    keys.step_dir = 0;
  return key;
}

void wait_for_input(int ms) { platform::keyboard().poll(ms < 0 ? WAIT_UNLIMITED : ms); }
