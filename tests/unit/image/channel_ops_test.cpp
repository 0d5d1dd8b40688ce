/*
 * Checks copying, pasting, blanking, inserting and deleting channels in the document's main image.
 * The fixture gives the 19 channels different contents and keeps them in before. A test then runs
 * an operation and compares the whole table with one built from before through moved and blanked,
 * so a change to a channel that should have been left alone also shows. The image and the
 * clipboard are shared by the tests, and SetUp starts both afresh.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/channel_ops.h"
#include "image/document.h"
#include "support/clone_fixture.h"

namespace {

CloneImage& image() { return *document().main; }
uint8_t* mem() { return image().radio_memory; }

// A channel as stored: its 8 table bytes and its flag byte.
struct Stored {
  std::array<uint8_t, 8> bytes;
  uint8_t flags;
  bool operator==(const Stored&) const = default;
};

// Channel i has its 8 bytes at 8 * i: three of frequency, then five of name. Its flag byte lies
// apart, at ADDR_FLAGS + i.
Stored stored(int i) {
  Stored s;
  std::memcpy(s.bytes.data(), mem() + 8 * i, 8);
  s.flags = mem()[ADDR_FLAGS + i];
  return s;
}

std::vector<Stored> all_channels() {
  std::vector<Stored> out;
  for (int i = 0; i < CHANNEL_COUNT; ++i) out.push_back(stored(i));
  return out;
}

// The moving part of a flag byte goes with the channel, bits 4..0 stay.
Stored moved(Stored channel, uint8_t flags_at_target) {
  // Example: channel 3 with flags 0xA2 pasted onto channel 2 with 0x41 gives 0xA1, the upper three
  // bits from the source and the lower five from the target.
  channel.flags = static_cast<uint8_t>((channel.flags & 0xE0) | (flags_at_target & 0x1F));
  return channel;
}
Stored blanked(Stored channel) {
  // Blanking sets bit 7 and keeps the frequency, the name and the other flags.
  channel.flags |= 0x80;
  return channel;
}

class ChannelOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clone_fixture::setup();
    document_set_clip(ChannelClip{});
    // Every channel different: frequency, name, the three flags and the
    // position bits 4..0.
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
      uint8_t* ch = mem() + 8 * i;
      ch[0] = 0x35;
      ch[1] = static_cast<uint8_t>(0x40 + i / 4);
      ch[2] = static_cast<uint8_t>((i % 4) * 0x25);
      // Four characters and a zero are written, and the star then takes the place of that zero: a
      // stored name fills its five bytes and has no terminator.
      std::snprintf(reinterpret_cast<char*>(ch + 3), 6, "CH%02d", i + 1);
      ch[7] = '*';
      // The highest index is 18, or 0x12, so i fits in bits 4..0 and never reaches the three
      // flags.
      mem()[ADDR_FLAGS + i] = static_cast<uint8_t>((i % 3 == 2 ? 0x80 : 0) | (i % 2 ? 0x40 : 0) |
                                                   (i % 4 >= 2 ? 0x20 : 0) | i);
    }
    before = all_channels();
  }
  std::vector<Stored> before;
};

TEST_F(ChannelOpsTest, PasteNeedsACopyOfAChannel) {
  EXPECT_FALSE(clip_paste(image(), ChannelPane::low, 3));
  EXPECT_EQ(all_channels(), before);

  clip_copy(image(), ChannelPane::none, 0);   // not a channel pane: nothing copied
  EXPECT_FALSE(clip_paste(image(), ChannelPane::low, 3));
  clip_copy(image(), ChannelPane::high, 9);   // the right pane's last row holds no channel
  EXPECT_FALSE(clip_paste(image(), ChannelPane::low, 3));
  EXPECT_EQ(all_channels(), before);
}

TEST_F(ChannelOpsTest, PasteGivesTheValuesOfTheTimeOfTheCopy) {
  clip_copy(image(), ChannelPane::low, 4);                  // channel 5
  // The source is altered after the copy, so a paste that read the image again instead of the
  // clipboard would fail.
  mem()[8 * 4 + 3] = 'X';           // then channel 5 changes
  mem()[ADDR_FLAGS + 4] ^= 0x60;
  EXPECT_TRUE(clip_paste(image(), ChannelPane::low, 5));   // onto channel 6
  EXPECT_EQ(stored(5), moved(before[4], before[5].flags));
  EXPECT_TRUE(clip_paste(image(), ChannelPane::high, 8));   // the clipboard stays for later pastes
  EXPECT_EQ(stored(18), moved(before[4], before[18].flags));
}

TEST_F(ChannelOpsTest, ABlankChannelIsNeverPastedOntoChannel1) {
  ASSERT_EQ(stored(2).flags & 0x80, 0x80);   // channel 3 is blank
  clip_copy(image(), ChannelPane::low, 2);
  EXPECT_FALSE(clip_paste(image(), ChannelPane::low, 0));
  EXPECT_EQ(all_channels(), before);
  // The same clipboard is accepted one row further down, so the refusal above depends on the
  // target.
  EXPECT_TRUE(clip_paste(image(), ChannelPane::low, 1));
  EXPECT_EQ(stored(1), moved(before[2], before[1].flags));
  EXPECT_FALSE(clip_paste(image(), ChannelPane::none, 1));   // nor anywhere off the channel panes
  EXPECT_FALSE(clip_paste(image(), ChannelPane::high, 9));
}

TEST_F(ChannelOpsTest, MakeBlankChangesOnlyTheBlankBit) {
  channel_make_blank(image(), ChannelPane::high, 3);
  std::vector<Stored> expected = before;
  // Row 3 of the right pane is index 10 + 3 = 13, whose flags go from 0x4D to 0xCD.
  expected[13] = blanked(before[13]);
  EXPECT_EQ(all_channels(), expected);
}

TEST_F(ChannelOpsTest, InsertPushesTheFollowingChannelsDown) {
  const struct {
    ChannelPane pane;
    int16_t row, index;
  } cases[] = {{ChannelPane::low, 9, 9}, {ChannelPane::high, 2, 12}, {ChannelPane::low, 0, 0},
               {ChannelPane::high, 8, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // Each case needs the untouched table, so the fixture is set up again by hand.
    SetUp();
    channel_insert(image(), c.pane, c.row);
    std::vector<Stored> expected = before;
    // Each channel after the insertion point takes the values of the one before it, and what
    // channel 19 held is lost. The row itself keeps its bytes and becomes blank. At index 18 the
    // loop does nothing.
    for (int d = CHANNEL_COUNT - 1; d > c.index; --d) expected[d] = moved(before[d - 1], before[d].flags);
    expected[c.index] = blanked(before[c.index]);
    EXPECT_EQ(all_channels(), expected);
  }
}

TEST_F(ChannelOpsTest, DeletePullsTheFollowingChannelsUp) {
  const struct {
    ChannelPane pane;
    int16_t row, index;
  } cases[] = {{ChannelPane::low, 1, 1}, {ChannelPane::high, 2, 12}, {ChannelPane::high, 8, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    SetUp();
    channel_delete(image(), c.pane, c.row);
    std::vector<Stored> expected = before;
    for (int i = c.index; i < CHANNEL_COUNT - 1; ++i) expected[i] = moved(before[i + 1], before[i].flags);
    // Nothing follows the last channel, so it keeps its own values and is marked blank.
    expected[18] = blanked(before[18]);
    EXPECT_EQ(all_channels(), expected);
    // Channel 19 now holds the values channel 18 holds.
    if (c.index < 18) {
      EXPECT_EQ(stored(18).bytes, stored(17).bytes);
    }
  }
}

TEST_F(ChannelOpsTest, PositionsWithoutAChannelChangeNothing) {
  const CloneImage image_before = *document().main;
  for (ChannelPane pane : {ChannelPane::high, ChannelPane::none}) {
    // Row 9 of the right pane would be index 19, one past the last channel; the pane none has no
    // channel in any row.
    const int16_t row = pane == ChannelPane::high ? 9 : 0;
    channel_insert(image(), pane, row);
    channel_delete(image(), pane, row);
    channel_make_blank(image(), pane, row);
  }
  channel_insert(image(), ChannelPane::low, -1);
  channel_delete(image(), ChannelPane::low, 32767);
  EXPECT_EQ(std::memcmp(document().main, &image_before, sizeof image_before), 0);
}

}  // namespace
