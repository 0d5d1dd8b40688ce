// Ticks, waiting and tone sequences.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "support/keys.h"

namespace {

using Tones = std::vector<std::pair<int, uint32_t>>;

// Waiting 0 ticks returns without a single sleep, and a negative count counts as no wait, so the
// clock stays at 103.
TEST(Timing, WaitTicksSleepsUntilEnoughTicksPassed) {
  platform::FakePlatform fake;
  fake.clock.tick = 100;
  wait_ticks(0);
  EXPECT_EQ(fake.clock.sleeps, 0);
  EXPECT_EQ(fake.clock.tick, 100u);
  wait_ticks(3);
  EXPECT_EQ(fake.clock.tick, 103u);
  EXPECT_GT(fake.clock.sleeps, 0);
  wait_ticks(-4);
  EXPECT_EQ(fake.clock.tick, 103u);
  EXPECT_EQ(bios_ticks(), 103u);
}

// Two ticks after 0xFFFFFFFF the counter reads 1. Comparing it with an end tick of 1 would stop
// the wait at once; the unsigned difference 1 - 0xFFFFFFFF = 2 gives the ticks that really passed.
TEST(Timing, WaitTicksSurvivesTheCounterWrapping) {
  platform::FakePlatform fake;
  fake.clock.tick = 0xFFFFFFFFu;
  wait_ticks(2);
  EXPECT_EQ(fake.clock.tick, 1u);
}

TEST(Timing, SecondsComeFromTheTimeOfDay) {
  platform::FakePlatform fake;
  fake.clock.fixed_seconds = 42;
  EXPECT_EQ(seconds_now(), 42);
}

// The text is a list of frequency and length pairs, the length in ticks, and frequency 0 is a
// pause. A negative length becomes 0, and the whole sequence is cut at 91 ticks: 36 + 36 leaves 19
// for a third tone of 36.
TEST(Timing, ToneSequencesPlayPairsAndEndSilent) {
  struct Case {
    const char* text;
    Tones tones;
  };
  const Case cases[] = {
      {"440,2,0,1,880,3", {{440, 2}, {0, 1}, {880, 3}}},
      {"440,2,660", {{440, 2}}},   // a frequency without a comma is not played
      {"440,2,", {{440, 2}}},
      {" 300 , 1 ,", {{300, 1}}},
      {"", {}},
      {"500", {}},
      {"99999999999,1", {{32767, 1}}},
      // No tone lasts longer than 2 s (36 ticks), no sequence longer than 5 s (91).
      {"988,2000", {{988, 36}}},
      {"988,99999999999,440,1", {{988, 36}, {440, 1}}},
      {"440,-5,880,2", {{440, 0}, {880, 2}}},
      {"440,-99999999999,880,2", {{440, 0}, {880, 2}}},
      {"440,30,880,30,440,30,880,30", {{440, 30}, {880, 30}, {440, 30}, {880, 1}}},
      {"440,36,0,36,440,36", {{440, 36}, {0, 36}, {440, 19}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::FakePlatform fake;
    play_tones(c.text);
    EXPECT_EQ(fake.speaker.sequences, 1);
    EXPECT_EQ(fake.speaker.tones(), c.tones);
    ASSERT_FALSE(fake.speaker.events.empty());
    // Even a text without a playable pair must end with frequency 0, so the speaker is never left
    // sounding.
    EXPECT_EQ(fake.speaker.events.back().first, 0);
    EXPECT_GE(fake.speaker.events.front().second, 1u);   // starts on a tick
  }
}

// A keyboard on which a key arrives once the clock reaches a tick.
struct KeyAtTick : platform::FakeKeyboard {
  KeyAtTick(platform::FakeClock& clock, uint32_t tick, uint16_t key) : clock(clock), tick(tick), key(key) {}
  void poll(int timeout_ms) override {
    // The key is delivered once, by the first poll at or after the tick. It therefore arrives only
    // if the code being tested polls while it waits.
    if (clock.tick >= tick && !pressed) {
      press(key);
      pressed = true;
    }
    FakeKeyboard::poll(timeout_ms);
  }
  platform::FakeClock& clock;
  uint32_t tick;
  uint16_t key;
  bool pressed = false;
};

// From tick 1 the first tone lasts until tick 11, and the key at tick 12 stops the second after
// one tick of its 10.
TEST(Timing, AKeyPressedDuringAToneSequenceEndsItAndStaysToBeRead) {
  platform::FakePlatform fake;
  KeyAtTick keyboard(fake.clock, 12, KEY_ESC_WORD);
  platform::Services services;
  services.keyboard = &keyboard;
  const platform::ServicesGuard guard(services);
  play_tones("988,10,1319,10,1760,10");
  EXPECT_EQ(fake.speaker.tones(), (Tones{{988, 10}, {1319, 1}}));
  EXPECT_EQ(fake.speaker.events.back().first, 0);
  uint16_t waiting = 0;
  // Peeking leaves the key in the buffer, so it is still waiting when the second sequence begins.
  ASSERT_TRUE(keyboard.peek_key(waiting));
  EXPECT_EQ(waiting, KEY_ESC_WORD);

  // A key typed before the sequence began does not cut it short.
  fake.speaker.events.clear();
  play_tones("988,10,1319,10");
  EXPECT_EQ(fake.speaker.tones(), (Tones{{988, 10}, {1319, 10}}));
  EXPECT_EQ(fake.speaker.events.back().first, 0);
  ASSERT_TRUE(keyboard.peek_key(waiting));
}

}  // namespace
