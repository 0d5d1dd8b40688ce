// The BIOS side of the keyboard: decoded terminal events go in, and come
// out as the key words and shift flags a PC keyboard would give, one key at
// a time and one modifier phase per poll.
#pragma once
#include <cstdint>

#include "platform/posix/terminal_input.h"

namespace platform::term {

// Where the state of Shift, Ctrl and Alt comes from.
enum class ModifierSource : uint8_t {
  derived,         // from each key's own modifiers
  kitty,           // the kitty protocol's press and release of the modifier keys
  linux_console,   // the console's live shift state
};

class KeyboardState {
 public:
  static constexpr int CAPACITY = 4096;

  void set_source(ModifierSource source) { source_ = source; }
  ModifierSource source() const { return source_; }
  // The key that stands for Alt pressed and released alone (Key::none: none).
  void set_menu_key(Key key) { menu_key_ = key; }
  // The Linux console's live shift state, as BIOS flag bits.
  void set_live_flags(uint8_t flags) { live_ = flags; }

  bool has_room() const { return count_ < CAPACITY; }
  int pending() const { return count_; }
  // Queues a key, modifier or focus event; returns false when full.
  bool push(const InputEvent& e);

  // One poll: moves the next key into the buffer once the one before was
  // taken, or advances one modifier phase.
  void step();
  // True when step() would change something now.
  bool ready() const;
  // True when input waits to be handled: step() has work, or the buffered
  // key is fresh (fewer than STALE_POLLS polls have gone by since it
  // entered). A loop that waits for input must not wait then.
  bool input_waiting() const;
  // A key that this many polls left in the buffer is not being read.
  static constexpr int STALE_POLLS = 4;

  bool peek(uint16_t& word) const;
  bool take(uint16_t& word);
  // The BIOS shift flags. Reading them sees an Alt press: until then step()
  // holds everything back, so that a lone Alt (the menu key, a kitty press
  // and release) is not let go before anyone saw it go down.
  uint8_t flags() const;

  // Focus went elsewhere: nothing is held any more.
  void release_all();

 private:
  enum class Stage : uint8_t { idle, alt_before_key, key_waiting, menu_alt };

  uint8_t held() const;
  void advance();
  bool pop(InputEvent& e);
  bool start_key(const InputEvent& e);
  void apply_modifier(const InputEvent& e);
  void resync(uint8_t mods);

  InputEvent ring_[CAPACITY];
  int head_ = 0;
  int count_ = 0;

  ModifierSource source_ = ModifierSource::derived;
  Key menu_key_ = Key::f10;
  Stage stage_ = Stage::idle;
  bool buffer_full_ = false;
  uint16_t buffer_word_ = 0;
  int polls_untaken_ = 0;    // polls since the buffered key entered
  uint16_t next_word_ = 0;   // the key behind an Alt-down phase
  uint8_t next_forced_ = 0;
  uint8_t forced_ = 0;       // flags the current key brings with it
  uint8_t held_keys_ = 0;    // kitty: bit per ModKey
  uint8_t live_ = 0;
  uint8_t toggles_ = 0;      // the Insert state (bit 7)
  mutable bool alt_unseen_ = false;   // Alt went down and flags() has not told yet
};

}  // namespace platform::term
