// read_key, flush_keys and the keyboard services.
#include <gtest/gtest.h>

#include <utility>

#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "support/keys.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    // The keyboard state lives outside the fixture and would carry over between tests. The fake
    // platform is a member, so it already exists when this runs.
    keyboard_reset();
  }
  platform::FakePlatform fake;
};

TEST_F(KeyboardTest, KeysTypedAheadAreDiscarded) {
  fake.keyboard.press(KEY_LETTER_A);
  fake.keyboard.press(KEY_LETTER_B);
  fake.keyboard.press(KEY_LETTER_C);
  EXPECT_EQ(read_key(), 'a');
  EXPECT_TRUE(fake.keyboard.buffer.empty());
  EXPECT_EQ(keyboard_state().keys_taken, 1u) << "one key taken, the typed-ahead ones dropped";
  EXPECT_EQ(read_key(), 0);
}

// A pushed key is returned ahead of the buffer, but the read still empties the buffer, so X does
// not turn up later.
TEST_F(KeyboardTest, PushedKeyComesFirstAndAlsoDiscardsTypedAhead) {
  keyboard_push_key(KEY_ENTER);
  fake.keyboard.press(KEY_LETTER_X);
  EXPECT_EQ(read_key(), KEY_ENTER);
  EXPECT_EQ(keyboard_state().pushed_key, 0);
  EXPECT_TRUE(fake.keyboard.buffer.empty());
}

TEST_F(KeyboardTest, NoKeyReadsNothingAndLeavesTheIndexerAlone) {
  EXPECT_EQ(read_key(), 0);
  // read_key must look for a waiting key before taking one, so no take meets an empty buffer.
  EXPECT_EQ(fake.keyboard.empty_takes, 0);
  EXPECT_EQ(keyboard_state().keys_taken, 0u);
  EXPECT_EQ(keyboard_state().step_dir, 0);
}

// Ctrl with S, D, E and X stands for the arrow keys. Left and right give a step of -1 and 1, up
// and down none. Space steps forward, or back with either Shift held, while Shift does not turn
// the right arrow around.
TEST_F(KeyboardTest, KeyWordsBecomeKeyCodesAndSteps) {
  struct Case {
    uint16_t word;
    uint8_t flags;
    uint16_t key;
    int16_t step;
  };
  const Case cases[] = {
      {KEY_LETTER_A, 0, 'a', 0},
      {KEY_F1, 0, KEY_F1, 0},
      {KEY_CTRL_S_WORD, platform::SHIFT_CTRL, KEY_LEFT, -1},
      {KEY_CTRL_D_WORD, platform::SHIFT_CTRL, KEY_RIGHT, 1},
      {KEY_CTRL_E_WORD, platform::SHIFT_CTRL, KEY_UP, 0},
      {KEY_CTRL_X_WORD, platform::SHIFT_CTRL, KEY_DOWN, 0},
      {KEY_SPACE_WORD, 0, KEY_SPACE, 1},
      {KEY_SPACE_WORD, platform::SHIFT_LEFT, KEY_SPACE, -1},
      {KEY_SPACE_WORD, platform::SHIFT_RIGHT, KEY_SPACE, -1},
      {KEY_LEFT, 0, KEY_LEFT, -1},
      {KEY_RIGHT, platform::SHIFT_LEFT, KEY_RIGHT, 1},
      {KEY_ALT_F4, platform::SHIFT_ALT, KEY_ALT_F4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word);
    fake.keyboard.flags = c.flags;
    // With the latch clear, the Alt+F4 case would spend its first read on reporting Alt and return
    // 0, leaving the key in the buffer.
    keyboard_set_alt_latch((c.flags & platform::SHIFT_ALT) != 0);  // Alt went down before its key
    fake.keyboard.press(c.word);
    EXPECT_EQ(read_key(), c.key);
    EXPECT_EQ(keyboard_state().step_dir, c.step);
    EXPECT_EQ(keyboard_state().shift_down, (c.flags & 3) != 0 ? 1 : 0);
    EXPECT_EQ(keyboard_state().ctrl_down, (c.flags & platform::SHIFT_CTRL) != 0 ? 1 : 0);
  }
}

// The latch remembers that the current Alt press has been reported. The first read with Alt down
// reports it and sets the latch, and later reads stay quiet. A read with Alt up clears it again,
// as does setting it to false by hand.
TEST_F(KeyboardTest, AltIsReportedOnceWhileHeld) {
  fake.keyboard.flags = platform::SHIFT_ALT;
  read_key();
  EXPECT_TRUE(keyboard_state().alt_pressed);
  read_key();
  EXPECT_FALSE(keyboard_state().alt_pressed);
  read_key();
  EXPECT_FALSE(keyboard_state().alt_pressed);
  keyboard_set_alt_latch(false);   // another Part lets the next read report it again
  read_key();
  EXPECT_TRUE(keyboard_state().alt_pressed);
  fake.keyboard.flags = 0;
  read_key();
  EXPECT_FALSE(keyboard_state().alt_latch);
  fake.keyboard.flags = platform::SHIFT_ALT;
  keyboard_set_alt_latch(true);   // an Alt press already under way is ignored
  read_key();
  EXPECT_FALSE(keyboard_state().alt_pressed);
}

TEST_F(KeyboardTest, AltPressIsAReadOfItsOwnAndTheKeyFollows) {
  // Both at once: a wait saw Alt go down, or a console between two polls.
  fake.keyboard.flags = platform::SHIFT_ALT;
  fake.keyboard.press(KEY_ALT_F);
  // The Alt press uses up this read, and the key stays in the buffer for the next one. Reads
  // normally discard keys typed ahead, so this case has to be kept apart or Alt+F would be lost.
  EXPECT_EQ(read_key(), 0);
  EXPECT_TRUE(keyboard_state().alt_pressed);
  EXPECT_EQ(read_key(), KEY_ALT_F);
  EXPECT_FALSE(keyboard_state().alt_pressed);
  EXPECT_EQ(read_key(), 0);
}

TEST_F(KeyboardTest, KeptAltPressIsReportedAfterAltWentUp) {
  keyboard_set_alt_latch(true);
  // The kept press is reported although the latch was set and Alt is no longer down. The same read
  // clears the latch, because the flags show Alt up.
  keep_alt_press();    // a wait ended on it; the menu key has let go since
  EXPECT_EQ(read_key(), 0);
  EXPECT_TRUE(keyboard_state().alt_pressed);
  EXPECT_FALSE(keyboard_state().alt_latch);
  read_key();
  EXPECT_FALSE(keyboard_state().alt_pressed) << "reported once";
  keep_alt_press();
  flush_keys();        // discarded with the keys typed ahead
  read_key();
  EXPECT_FALSE(keyboard_state().alt_pressed);
}

// Ctrl with a page key returns the plain page key and sets shift_down, so callers treat it as
// Shift with that key. shift_held stays false because no Shift key is really down.
TEST_F(KeyboardTest, CtrlPageKeysStandForShiftPageKeys) {
  fake.keyboard.flags = platform::SHIFT_CTRL;
  for (const auto& [word, key] : {std::pair{KEY_CTRL_PGDN, KEY_PGDN}, {KEY_CTRL_PGUP, KEY_PGUP}}) {
    fake.keyboard.press(word);
    EXPECT_EQ(read_key(), key);
    EXPECT_TRUE(keyboard_state().shift_down);
    EXPECT_FALSE(keyboard_state().shift_held) << "no Shift to repeat by";
  }
}

TEST_F(KeyboardTest, KeyServices) {
  EXPECT_EQ(key_waiting_word(), 0);
  fake.keyboard.press(0);
  // A waiting word of 0 is reported as -1, since 0 already means that no key is waiting. Taking it
  // still gives the real 0.
  EXPECT_EQ(key_waiting_word(), -1);
  EXPECT_EQ(key_take_word(), 0);
  fake.keyboard.press(KEY_F9);
  EXPECT_EQ(key_waiting_word(), static_cast<int16_t>(KEY_F9));
  // Asking for the waiting word just looks: F9 stays in the buffer until it is taken.
  EXPECT_EQ(fake.keyboard.buffer.size(), 1u);
  EXPECT_EQ(key_take_word(), KEY_F9);
  fake.keyboard.flags = platform::SHIFT_ALT | platform::SHIFT_LEFT | platform::SHIFT_RIGHT;
  // Alt is 8 and the two Shift keys are 1 and 2, which add up to 0x0B.
  EXPECT_EQ(key_shift_flags(), 0x0B);
  EXPECT_TRUE(alt_key_down());
  EXPECT_TRUE(shift_key_down());
  fake.keyboard.flags = platform::SHIFT_CTRL;
  EXPECT_FALSE(alt_key_down());
  EXPECT_FALSE(shift_key_down());
  fake.keyboard.press('z');
  EXPECT_EQ(fake.keyboard.buffer.size(), 1u);
  EXPECT_EQ(fake.keyboard.polls, 0);
}

// A flush must clear both sources, the pushed key and the buffer; otherwise the next read_key
// would still return the pushed Esc. It stops once the buffer is empty, without one take too many.
TEST_F(KeyboardTest, FlushKeysEmptiesTheBufferAndThePushedKey) {
  keyboard_push_key(KEY_ESC);
  fake.keyboard.press('a');
  fake.keyboard.press('b');
  flush_keys();
  EXPECT_TRUE(fake.keyboard.buffer.empty());
  EXPECT_EQ(keyboard_state().pushed_key, 0);
  EXPECT_EQ(fake.keyboard.empty_takes, 0);
}

}  // namespace
