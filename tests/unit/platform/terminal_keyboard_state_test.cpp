// Keys and modifier phases reach the BIOS state at keyboard pace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/posix/terminal_keyboard.h"

using namespace platform;
using namespace platform::term;

namespace {

InputEvent key(Key k, uint8_t mods = 0, uint8_t ch = 0, bool kitty = false) {
  InputEvent e;
  e.kind = EventKind::key;
  e.key = k;
  e.mods = mods;
  e.ch = ch;
  e.kitty = kitty;
  return e;
}

InputEvent chr(char c, uint8_t mods = 0) { return key(Key::character, mods, static_cast<uint8_t>(c)); }

InputEvent modifier(ModKey k, uint8_t action) {
  InputEvent e;
  e.kind = EventKind::modifier;
  e.mod_key = k;
  e.action = action;
  e.kitty = true;
  return e;
}

// What one pass of the main loop sees after a poll: the shift flags, and
// the key it reads (0 when none waits).
struct Pass {
  uint8_t flags;
  uint16_t word;
  bool operator==(const Pass&) const = default;
};

std::vector<Pass> run_passes(KeyboardState& kb, int passes) {
  std::vector<Pass> seen;
  for (int i = 0; i < passes; ++i) {
    kb.step();
    uint16_t w = 0;
    const uint8_t f = kb.flags();
    kb.take(w);
    seen.push_back({f, w});
  }
  return seen;
}

}  // namespace

TEST(KeyboardPace, BunchedKeysAppearOneAtATimeAfterEachIsTaken) {
  KeyboardState kb;
  kb.push(chr('a'));
  kb.push(chr('b'));
  kb.push(chr('c'));
  uint16_t w = 0;
  EXPECT_FALSE(kb.peek(w));   // nothing before a poll
  kb.step();
  ASSERT_TRUE(kb.peek(w));
  EXPECT_EQ(w, 0x1E61);
  kb.step();   // not taken yet: the next key must not appear
  ASSERT_TRUE(kb.take(w));
  EXPECT_EQ(w, 0x1E61);
  EXPECT_FALSE(kb.peek(w));
  const auto seen = run_passes(kb, 3);
  EXPECT_EQ(seen, (std::vector<Pass>{{0, 0x3062}, {0, 0x2E63}, {0, 0}}));
}

TEST(KeyboardPace, AltKeyGoesAltDownThenKeyThenAltUp) {
  KeyboardState kb;
  kb.push(key(Key::character, MOD_ALT, 'x'));
  kb.push(chr('y'));
  const auto seen = run_passes(kb, 5);
  EXPECT_EQ(seen, (std::vector<Pass>{{SHIFT_ALT, 0}, {SHIFT_ALT, 0x2D00}, {0, 0}, {0, 0x1579}, {0, 0}}));
}

TEST(KeyboardPace, ShiftIsDownWhileTheShiftedKeyIsReadAndNoLonger) {
  KeyboardState kb;
  kb.push(key(Key::down, MOD_SHIFT));
  kb.push(key(Key::down, MOD_SHIFT));
  kb.push(key(Key::up));
  const auto seen = run_passes(kb, 4);
  EXPECT_EQ(seen, (std::vector<Pass>{
                      {SHIFT_LEFT, 0x5000}, {SHIFT_LEFT, 0x5000}, {0, 0x4800}, {0, 0}}));
}

TEST(KeyboardPace, MenuKeyIsALoneAltPressAndRelease) {
  KeyboardState kb;
  kb.push(key(Key::f10));
  kb.push(key(Key::f10, MOD_SHIFT));
  const auto seen = run_passes(kb, 3);
  EXPECT_EQ(seen, (std::vector<Pass>{{SHIFT_ALT, 0}, {0, 0}, {SHIFT_LEFT, 0x5D00}}));

  KeyboardState other;
  other.set_menu_key(Key::f12);
  other.push(key(Key::f10));
  EXPECT_EQ(run_passes(other, 1), (std::vector<Pass>{{0, 0x4400}}));
}

TEST(KeyboardPace, LoneAltPressStaysUntilItsFlagsAreRead) {
  // Polls that nobody reads the flags between (a loop waiting for tones)
  // must not let the press go unseen.
  for (ModifierSource source : {ModifierSource::derived, ModifierSource::kitty}) {
    SCOPED_TRACE(static_cast<int>(source));
    KeyboardState kb;
    kb.set_source(source);
    if (source == ModifierSource::kitty) {
      kb.push(modifier(ModKey::left_alt, 1));
      kb.push(modifier(ModKey::left_alt, 3));
    } else {
      kb.push(key(Key::f10));
    }
    kb.push(chr('x'));
    for (int i = 0; i < 5; ++i) kb.step();
    EXPECT_TRUE(kb.input_waiting()) << "a poll must not sleep on it";
    EXPECT_EQ(run_passes(kb, 3), (std::vector<Pass>{{SHIFT_ALT, 0}, {0, 0}, {0, 0x2D78}}));
  }
}

TEST(KeyboardPace, KittyModifiersFollowPressAndRelease) {
  KeyboardState kb;
  kb.set_source(ModifierSource::kitty);
  kb.push(modifier(ModKey::left_alt, 1));
  kb.push(key(Key::character, MOD_ALT, 'f', true));
  kb.push(modifier(ModKey::left_alt, 3));
  kb.push(modifier(ModKey::right_shift, 1));
  kb.push(key(Key::up, MOD_SHIFT, 0, true));
  const auto seen = run_passes(kb, 6);
  EXPECT_EQ(seen, (std::vector<Pass>{{SHIFT_ALT, 0},
                                     {SHIFT_ALT, 0x2100},
                                     {0, 0},
                                     {SHIFT_RIGHT, 0},
                                     {SHIFT_RIGHT, 0x4800},
                                     {SHIFT_RIGHT, 0}}));   // still held: no release came
}

TEST(KeyboardPace, KittyKeysResynchroniseLostModifiers) {
  KeyboardState kb;
  kb.set_source(ModifierSource::kitty);
  kb.push(modifier(ModKey::left_ctrl, 1));
  kb.push(key(Key::up, 0, 0, true));   // Ctrl's release was lost
  const auto seen = run_passes(kb, 3);
  EXPECT_EQ(seen, (std::vector<Pass>{{SHIFT_CTRL, 0}, {0, 0x4800}, {0, 0}}));
}

TEST(KeyboardPace, FocusOutReleasesHeldModifiers) {
  KeyboardState kb;
  kb.set_source(ModifierSource::kitty);
  kb.push(modifier(ModKey::left_alt, 1));
  InputEvent out;
  out.kind = EventKind::focus_out;
  kb.push(out);
  kb.push(chr('a'));
  const auto seen = run_passes(kb, 2);
  EXPECT_EQ(seen, (std::vector<Pass>{{SHIFT_ALT, 0}, {0, 0x1E61}}));
}

TEST(KeyboardPace, LinuxConsoleLiveStateModifiesSpecialKeys) {
  KeyboardState kb;
  kb.set_source(ModifierSource::linux_console);
  kb.set_live_flags(SHIFT_LEFT);
  kb.push(key(Key::f11));        // the console's Shift+F1
  kb.push(key(Key::f3, MOD_SHIFT));
  kb.push(chr('a'));
  auto seen = run_passes(kb, 3);
  EXPECT_EQ(seen, (std::vector<Pass>{{SHIFT_LEFT, 0x5400}, {SHIFT_LEFT, 0x5600}, {SHIFT_LEFT, 0x1E61}}));
  kb.set_live_flags(SHIFT_CTRL);
  kb.push(key(Key::up));         // Ctrl+Up arrives as Up
  seen = run_passes(kb, 1);
  EXPECT_EQ(seen, (std::vector<Pass>{{SHIFT_CTRL, 0x8D00}}));
}

TEST(KeyboardPace, InsertStateFlipsOnEachIns) {
  KeyboardState kb;
  kb.push(key(Key::ins));
  kb.push(key(Key::ins));
  const auto seen = run_passes(kb, 2);
  EXPECT_EQ(seen[0].flags & 0x80, 0x80);
  EXPECT_EQ(seen[1].flags & 0x80, 0);
}

TEST(KeyboardPace, QueueRefusesWhenFullAndLosesNothingBefore) {
  KeyboardState kb;
  for (int i = 0; i < KeyboardState::CAPACITY; ++i) ASSERT_TRUE(kb.push(chr('a')));
  EXPECT_FALSE(kb.has_room());
  EXPECT_FALSE(kb.push(chr('b')));
  int taken = 0;
  for (int i = 0; i < KeyboardState::CAPACITY + 5; ++i) {
    kb.step();
    uint16_t w = 0;
    if (kb.take(w)) ++taken;
  }
  EXPECT_EQ(taken, KeyboardState::CAPACITY);
}

// A key in the buffer is work for the loop: it must not sleep while one
// waits, unless the key has sat there unread through several polls.
TEST(KeyboardPace, QueuedKeyMeansInputWaitingUntilItGoesStale) {
  KeyboardState kb;
  EXPECT_FALSE(kb.input_waiting());
  kb.push(chr('a'));
  kb.push(chr('b'));
  EXPECT_TRUE(kb.input_waiting());
  kb.step();
  // A pass that only peeks at the key (a message line giving way to it).
  uint16_t w = 0;
  ASSERT_TRUE(kb.peek(w));
  EXPECT_FALSE(kb.ready());
  for (int poll = 0; poll < KeyboardState::STALE_POLLS; ++poll) {
    EXPECT_TRUE(kb.input_waiting()) << "poll " << poll;
    kb.step();
  }
  EXPECT_FALSE(kb.input_waiting());
  // Taken at last: the next key is fresh again.
  ASSERT_TRUE(kb.take(w));
  EXPECT_TRUE(kb.input_waiting());
  kb.step();
  EXPECT_TRUE(kb.input_waiting());
  ASSERT_TRUE(kb.take(w));
  EXPECT_EQ(w, 0x3062);
  kb.step();
  EXPECT_FALSE(kb.input_waiting());
}
