// read_key, flush_keys and the keyboard services.
#include <gtest/gtest.h>

#include <utility>

#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    keyboard_reset();
  }
  platform::FakePlatform fake;
};

TEST_F(KeyboardTest, KeysTypedAheadAreDiscarded) {
  fake.keyboard.press(0x1E61);
  fake.keyboard.press(0x3062);
  fake.keyboard.press(0x2E63);
  EXPECT_EQ(read_key(), 'a');
  EXPECT_TRUE(fake.keyboard.buffer.empty());
  EXPECT_EQ(keyboard_state().keys_taken, 1u) << "one key taken, the typed-ahead ones dropped";
  EXPECT_EQ(read_key(), 0);
}

TEST_F(KeyboardTest, PushedKeyComesFirstAndAlsoDiscardsTypedAhead) {
  keyboard_push_key(KEY_ENTER);
  fake.keyboard.press(0x2D78);
  EXPECT_EQ(read_key(), KEY_ENTER);
  EXPECT_EQ(keyboard_state().pushed_key, 0);
  EXPECT_TRUE(fake.keyboard.buffer.empty());
}

TEST_F(KeyboardTest, NoKeyReadsNothingAndLeavesTheIndexerAlone) {
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(fake.keyboard.empty_takes, 0);
  EXPECT_EQ(keyboard_state().keys_taken, 0u);
  EXPECT_EQ(keyboard_state().step_dir, 0);
}

TEST_F(KeyboardTest, KeyWordsBecomeKeyCodesAndSteps) {
  struct Case {
    uint16_t word;
    uint8_t flags;
    uint16_t key;
    int16_t step;
  };
  const Case cases[] = {
      {0x1E61, 0, 'a', 0},
      {0x3B00, 0, KEY_F1, 0},
      {0x1F13, platform::SHIFT_CTRL, KEY_LEFT, -1},
      {0x2004, platform::SHIFT_CTRL, KEY_RIGHT, 1},
      {0x1205, platform::SHIFT_CTRL, KEY_UP, 0},
      {0x2D18, platform::SHIFT_CTRL, KEY_DOWN, 0},
      {0x3920, 0, KEY_SPACE, 1},
      {0x3920, platform::SHIFT_LEFT, KEY_SPACE, -1},
      {0x3920, platform::SHIFT_RIGHT, KEY_SPACE, -1},
      {0x4B00, 0, KEY_LEFT, -1},
      {0x4D00, platform::SHIFT_LEFT, KEY_RIGHT, 1},
      {0x6B00, platform::SHIFT_ALT, KEY_ALT_F4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word);
    fake.keyboard.flags = c.flags;
    keyboard_set_alt_latch((c.flags & platform::SHIFT_ALT) != 0);  // Alt went down before its key
    fake.keyboard.press(c.word);
    EXPECT_EQ(read_key(), c.key);
    EXPECT_EQ(keyboard_state().step_dir, c.step);
    EXPECT_EQ(keyboard_state().shift_down, (c.flags & 3) != 0 ? 1 : 0);
    EXPECT_EQ(keyboard_state().ctrl_down, (c.flags & platform::SHIFT_CTRL) != 0 ? 1 : 0);
  }
}

TEST_F(KeyboardTest, AltIsReportedOnceWhileHeld) {
  fake.keyboard.flags = platform::SHIFT_ALT;
  read_key();
  EXPECT_EQ(keyboard_state().alt_pressed, 1);
  read_key();
  EXPECT_EQ(keyboard_state().alt_pressed, 0);
  read_key();
  EXPECT_EQ(keyboard_state().alt_pressed, 0);
  keyboard_set_alt_latch(false);   // another Part lets the next read report it again
  read_key();
  EXPECT_EQ(keyboard_state().alt_pressed, 1);
  fake.keyboard.flags = 0;
  read_key();
  EXPECT_EQ(keyboard_state().alt_latch, 0);
  fake.keyboard.flags = platform::SHIFT_ALT;
  keyboard_set_alt_latch(true);   // an Alt press already under way is ignored
  read_key();
  EXPECT_EQ(keyboard_state().alt_pressed, 0);
}

TEST_F(KeyboardTest, AltPressIsAReadOfItsOwnAndTheKeyFollows) {
  // Both at once: a wait saw Alt go down, or a console between two polls.
  fake.keyboard.flags = platform::SHIFT_ALT;
  fake.keyboard.press(0x2100);
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(keyboard_state().alt_pressed, 1);
  EXPECT_EQ(read_key(), 0x2100);
  EXPECT_EQ(keyboard_state().alt_pressed, 0);
  EXPECT_EQ(read_key(), 0);
}

TEST_F(KeyboardTest, KeptAltPressIsReportedAfterAltWentUp) {
  keyboard_set_alt_latch(true);
  keep_alt_press();    // a wait ended on it; the menu key has let go since
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(keyboard_state().alt_pressed, 1);
  EXPECT_EQ(keyboard_state().alt_latch, 0);
  read_key();
  EXPECT_EQ(keyboard_state().alt_pressed, 0) << "reported once";
  keep_alt_press();
  flush_keys();        // discarded with the keys typed ahead
  read_key();
  EXPECT_EQ(keyboard_state().alt_pressed, 0);
}

TEST_F(KeyboardTest, CtrlPageKeysStandForShiftPageKeys) {
  fake.keyboard.flags = platform::SHIFT_CTRL;
  for (const auto& [word, key] : {std::pair{KEY_CTRL_PGDN, KEY_PGDN}, {KEY_CTRL_PGUP, KEY_PGUP}}) {
    fake.keyboard.press(word);
    EXPECT_EQ(read_key(), key);
    EXPECT_EQ(keyboard_state().shift_down, 1);
    EXPECT_EQ(keyboard_state().shift_held, 0) << "no Shift to repeat by";
  }
}

TEST_F(KeyboardTest, KeyServices) {
  EXPECT_EQ(key_service(1), 0);
  fake.keyboard.press(0);
  EXPECT_EQ(key_service(1), -1);
  EXPECT_EQ(key_service(2), 0);
  fake.keyboard.press(KEY_F9);
  EXPECT_EQ(key_service(1), static_cast<int16_t>(KEY_F9));
  EXPECT_EQ(fake.keyboard.buffer.size(), 1u);
  EXPECT_EQ(key_service(2), static_cast<int16_t>(KEY_F9));
  fake.keyboard.flags = 0x0B;
  EXPECT_EQ(key_service(3), 0x0B);
  fake.keyboard.press('z');
  EXPECT_EQ(key_service(0), 0);
  EXPECT_EQ(key_service(4), 0);
  EXPECT_EQ(fake.keyboard.buffer.size(), 1u);
  EXPECT_EQ(fake.keyboard.polls, 0);
}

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
