/*
 * Plays queued input events out as a PC keyboard would show them, with shift flags and a buffer of
 * one key word. push fills a ring; step moves the current key one phase on or starts the next
 * event, and the reader uses peek, take and flags. No new key starts while the buffer holds a
 * word, and once Alt goes down step does nothing until flags has been read, so a polling program
 * cannot miss the press. held combines the modifiers forced for the current key with the toggles
 * and the real modifier state.
 */
#include "platform/posix/terminal_keyboard.h"

#include "platform/keyboard.h"

namespace platform::term {
namespace {

constexpr uint8_t INSERT_STATE = 0x80;

// The modifier bits do not say which Shift is down, so it is shown as the left one.
uint8_t bios_bits(uint8_t mods) {
  uint8_t f = 0;
  if (mods & MOD_SHIFT) f |= SHIFT_LEFT;
  if (mods & MOD_CTRL) f |= SHIFT_CTRL;
  if (mods & MOD_ALT) f |= SHIFT_ALT;
  return f;
}

uint8_t xterm_bits(uint8_t flags) {
  uint8_t m = 0;
  if (flags & (SHIFT_LEFT | SHIFT_RIGHT)) m |= MOD_SHIFT;
  if (flags & SHIFT_CTRL) m |= MOD_CTRL;
  if (flags & SHIFT_ALT) m |= MOD_ALT;
  return m;
}

uint8_t bit(ModKey k) { return static_cast<uint8_t>(1u << static_cast<int>(k)); }

// The bits of `wanted` whose modifier is not down already (either side).
uint8_t not_yet_down(uint8_t wanted, uint8_t down) {
  // Either Shift satisfies the wish for one; otherwise a held right Shift would gain a left Shift
  // beside it.
  if (down & (SHIFT_LEFT | SHIFT_RIGHT)) wanted = static_cast<uint8_t>(wanted & ~(SHIFT_LEFT | SHIFT_RIGHT));
  return static_cast<uint8_t>(wanted & ~down);
}

// These masks and bit() depend on the order of ModKey: Shift is 0 and 1, Ctrl 2 and 3, Alt 4 and
// 5.
constexpr uint8_t SHIFT_KEYS = 1u << 0 | 1u << 1;
constexpr uint8_t CTRL_KEYS = 1u << 2 | 1u << 3;
constexpr uint8_t ALT_KEYS = 1u << 4 | 1u << 5;

}  // namespace

bool KeyboardState::push(const InputEvent& e) {
  // A full ring refuses the new event and keeps the older ones in order.
  if (count_ >= CAPACITY) return false;
  ring_[(head_ + count_) % CAPACITY] = e;
  ++count_;
  return true;
}

bool KeyboardState::pop(InputEvent& e) {
  if (count_ == 0) return false;
  e = ring_[head_];
  head_ = (head_ + 1) % CAPACITY;
  --count_;
  return true;
}

uint8_t KeyboardState::flags() const {
  const uint8_t f = held();
  // Reading the flags ends the wait for Alt to be seen. Internal code calls held() instead, which
  // has no such effect.
  if (f & SHIFT_ALT) alt_unseen_ = false;
  return f;
}

uint8_t KeyboardState::held() const {
  uint8_t f = forced_ | toggles_;
  if (source_ == ModifierSource::linux_console) f |= live_;
  if (source_ == ModifierSource::kitty) {
    if (held_keys_ & bit(ModKey::left_shift)) f |= SHIFT_LEFT;
    if (held_keys_ & bit(ModKey::right_shift)) f |= SHIFT_RIGHT;
    if (held_keys_ & CTRL_KEYS) f |= SHIFT_CTRL;
    if (held_keys_ & ALT_KEYS) f |= SHIFT_ALT;
  }
  return f;
}

bool KeyboardState::peek(uint16_t& word) const {
  if (!buffer_full_) return false;
  word = buffer_word_;
  return true;
}

bool KeyboardState::take(uint16_t& word) {
  if (!buffer_full_) return false;
  word = buffer_word_;
  buffer_full_ = false;
  return true;
}

void KeyboardState::release_all() {
  held_keys_ = 0;
  alt_unseen_ = false;
  // In the alt_before_key stage the forced Alt belongs to a key that is not in the buffer yet, so
  // it has to stay.
  if (stage_ != Stage::alt_before_key) forced_ = 0;
}

bool KeyboardState::input_waiting() const {
  // A word left in the buffer through STALE_POLLS steps no longer counts as waiting input, though
  // it can still be taken.
  return alt_unseen_ || ready() || (buffer_full_ && polls_untaken_ < STALE_POLLS);
}

bool KeyboardState::ready() const {
  if (alt_unseen_) return false;
  switch (stage_) {
    case Stage::alt_before_key:
    case Stage::menu_alt: return true;
    case Stage::key_waiting: return !buffer_full_;
    case Stage::idle: return count_ > 0 && !buffer_full_;
  }
  return false;
}

void KeyboardState::apply_modifier(const InputEvent& e) {
  if (e.action == 2) return;
  if (e.action == 3)
    held_keys_ = static_cast<uint8_t>(held_keys_ & ~bit(e.mod_key));
  else
    held_keys_ |= bit(e.mod_key);
}

// The kitty protocol tells the modifiers with every key: trust them over
// press and release events that may have been lost (focus changes).
void KeyboardState::resync(uint8_t mods) {
  // Without the modifier both sides are released. With it, a side already held is kept, and the
  // left is assumed only if neither is down.
  const auto fix = [&](uint8_t mask, uint8_t mod, ModKey first) {
    if (!(mods & mod))
      held_keys_ = static_cast<uint8_t>(held_keys_ & ~mask);
    else if (!(held_keys_ & mask))
      held_keys_ |= bit(first);
  };
  fix(SHIFT_KEYS, MOD_SHIFT, ModKey::left_shift);
  fix(CTRL_KEYS, MOD_CTRL, ModKey::left_ctrl);
  fix(ALT_KEYS, MOD_ALT, ModKey::left_alt);
}

bool KeyboardState::start_key(const InputEvent& e) {
  Key key = e.key;
  uint8_t mods = e.mods;
  if (source_ == ModifierSource::linux_console && key != Key::character) {
    // The console sends Ctrl+arrow as the arrow and Shift+F1/F2 as F11/F12:
    // its live shift state tells them apart.
    const uint8_t live = xterm_bits(live_);
    if ((live & MOD_SHIFT) && !(mods & MOD_SHIFT) && (key == Key::f11 || key == Key::f12))
      key = key == Key::f11 ? Key::f1 : Key::f2;
    mods |= live;
  }
  if (source_ == ModifierSource::kitty && e.kitty) resync(mods);

  // The menu key alone becomes a tap of Alt without a key word: Alt goes down here and a later
  // advance lets it go.
  if (menu_key_ != Key::none && key == menu_key_ && (mods & (MOD_SHIFT | MOD_CTRL | MOD_ALT)) == 0) {
    forced_ |= SHIFT_ALT;
    stage_ = Stage::menu_alt;
    return true;
  }
  const uint16_t word = bios_word(key, e.ch, mods);
  if (word == 0) return false;
  if (key == Key::ins && !(mods & (MOD_CTRL | MOD_ALT))) toggles_ ^= INSERT_STATE;
  // Modifiers that are really down are not forced. With a real Alt held, the key therefore goes
  // straight into the buffer without an Alt phase.
  const uint8_t with_key = not_yet_down(bios_bits(mods), held());
  if (with_key & SHIFT_ALT) {
    // Alt goes down on its own first, as on a PC keyboard.
    forced_ |= SHIFT_ALT;
    next_word_ = word;
    next_forced_ = with_key;
    stage_ = Stage::alt_before_key;
    return true;
  }
  buffer_word_ = word;
  buffer_full_ = true;
  polls_untaken_ = 0;
  forced_ = with_key;
  stage_ = Stage::key_waiting;
  return true;
}

void KeyboardState::step() {
  if (alt_unseen_) return;
  // Comparing before and after catches Alt going down by any route, forced for a key or pressed by
  // itself.
  const bool alt_was_down = (held() & SHIFT_ALT) != 0;
  advance();
  if (!alt_was_down && (held() & SHIFT_ALT) != 0) alt_unseen_ = true;
}

void KeyboardState::advance() {
  switch (stage_) {
    case Stage::alt_before_key:
      buffer_word_ = next_word_;
      buffer_full_ = true;
      polls_untaken_ = 0;
      forced_ |= next_forced_;
      stage_ = Stage::key_waiting;
      return;
    case Stage::menu_alt:
      forced_ = static_cast<uint8_t>(forced_ & ~SHIFT_ALT);
      stage_ = Stage::idle;
      return;
    case Stage::key_waiting: {
      if (buffer_full_) {
        if (polls_untaken_ < STALE_POLLS) ++polls_untaken_;
        return;
      }
      // The key was read: what it brought along is let go. Alt going up is
      // a phase of its own; Shift and Ctrl may go with the next key.
      const uint8_t before = held();
      forced_ = 0;
      stage_ = Stage::idle;
      // A real Alt that is still held leaves the flag unchanged, and the next event may then start
      // in this same step.
      if ((before ^ held()) & SHIFT_ALT) return;
      break;
    }
    case Stage::idle: break;
  }
  if (buffer_full_) return;
  InputEvent e;
  // Events that change nothing visible are used up in the same step; the loop ends at the first
  // flag change or started key.
  while (pop(e)) {
    switch (e.kind) {
      case EventKind::modifier: {
        if (source_ != ModifierSource::kitty) break;
        const uint8_t before = held();
        apply_modifier(e);
        // A second Ctrl pressed beside the first alters no flag, so it takes no step of its own.
        if (before != held()) return;
        break;
      }
      case EventKind::focus_out:
        release_all();
        break;
      case EventKind::key:
        if (start_key(e)) return;
        break;
      default: break;
    }
  }
}

}  // namespace platform::term
