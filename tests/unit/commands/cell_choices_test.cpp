// The choice actions of the table cells, over the start image.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/cell_choices.h"
#include "image/document.h"
#include "support/clone_fixture.h"

namespace {

// Calls flag_choice_apply with requests built by hand and checks the flag byte it leaves in radio
// memory. A table runs through modes and values on one channel; after it, requests that name no
// usable channel must leave the whole image as it was.
uint8_t* mem() { return document().main->radio_memory; }

class CellChoices : public ::testing::Test {
 protected:
  void SetUp() override { clone_fixture::setup(); }
};

TEST_F(CellChoices, FlagChoiceSetsTheChosenFlagOnly) {
  const struct {
    int16_t mode, value;
    uint8_t flags;
  } cases[] = {
      {0, 1, 0x80 | 0x20},   // tskip
      {1, 1, 0x80 | 0x40},   // tinh
      {0, 2, 0x80},          // a third choice line must not set tinh
      {1, 2, 0x80},          // nor blank
      {1, 0x0101, 0x80 | 0x40},
      {2, 1, 0x80},          // other modes change nothing
  };
  for (const auto& c : cases) {
    // Set anew for each case, so no flag is left from the one before, and bit 0x80 must survive
    // the choice.
    mem()[ADDR_FLAGS + 5] = 0x80;
    const ChoiceRequest request{.apply = flag_choice_apply,
                                .channel_kind = ChannelKind::memory,
                                .channel_index = 5,
                                .flag = static_cast<ChannelFlag>(c.mode)};
    // Only the low byte of the value counts: 0x0101 acts as 1.
    flag_choice_apply(request, c.value);
    EXPECT_EQ(mem()[ADDR_FLAGS + 5], c.flags) << "mode " << c.mode << " value " << c.value;
  }
  const CloneImage before = *document().main;
  ChoiceRequest request{.apply = flag_choice_apply,
                        .channel_kind = ChannelKind::memory,
                        .channel_index = 19,
                        .flag = ChannelFlag::tinh};
  // Channel indexes run from 0 to 18, so 19 is just past the end.
  flag_choice_apply(request, 1);
  request.channel_kind = ChannelKind::none;
  request.channel_index = 5;
  flag_choice_apply(request, 1);
  EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0);
}

}  // namespace
