/*
 * Checks how a channel designator such as 118.010 becomes the frequency it names and how that
 * frequency is shown as a designator again. Counts are in thirds of a kilohertz, which makes a
 * step of 8.33 kHz exactly 25; three BCD bytes hold such a count, 0x35 0x40 0x25 being 354025 or
 * 118.00833 MHz. Typed text passes designator_entry first, which replaces a designator by
 * frequency text, and then the frequency codec, which would itself reject a text such as 118.01.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "image/designator.h"
#include "image/freq_codec.h"

namespace {

using Bytes = std::array<uint8_t, 3>;

std::string shown(Bytes b, int16_t flag) {
  char text[FREQ_TEXT_SIZE];
  return designator_format(b.data(), text, sizeof text, flag);
}

// The whole road of a typed designator: read, stored by the frequency
// codec, shown again.
struct Stored {
  TypedForm form;
  std::string frequency_text;
  Bytes bytes;
};
Stored type(const char* typed) {
  char text[FREQ_TEXT_SIZE];
  std::strcpy(text, typed);
  // Braced initializers run left to right, so designator_entry has already rewritten text when
  // frequency_text copies it.
  Stored s{designator_entry(text, sizeof text), text, {0, 0, 0}};
  // The range check has to come first: freq_field alone would clamp 200.00833 to 200.00000 and
  // store that. A refused text leaves the bytes zero.
  if (s.form != TypedForm::not_designator && freq_typed_valid(text, 1))
    freq_field(s.bytes.data(), text, sizeof text, 1);
  return s;
}

// A 25 kHz block spans 75 thirds. From 118.000 on, the names 118.000 and 118.005 share the count
// 354000, 118.010 is 354025 and 118.015 is 354050, while 118.020 names nothing.
TEST(Designator, EachBlockHoldsOneWideAndThreeNarrowChannels) {
  struct Case {
    int32_t designator;
    int32_t thirds;  // stored count; -1: names no channel
    // Names that share a count cannot be told apart on the way back: 118005 returns as 118000.
    int32_t shown_as;
  };
  const Case cases[] = {
      {118000, 354000, 118000}, {118005, 354000, 118000}, {118010, 354025, 118010},
      {118015, 354050, 118015}, {118025, 354075, 118025}, {118030, 354075, 118025},
      {118035, 354100, 118035}, {118040, 354125, 118040}, {118050, 354150, 118050},
      {118055, 354150, 118050}, {118060, 354175, 118060}, {118065, 354200, 118065},
      {118075, 354225, 118075}, {118080, 354225, 118075}, {118085, 354250, 118085},
      {118090, 354275, 118090}, {136990, 410975, 136990}, {200000, 600000, 200000},
      {118020, -1, 0},          {118045, -1, 0},          {118070, -1, 0},
      {118095, -1, 0},          {118008, -1, 0},          {118001, -1, 0},
      {-1, -1, 0},              {1000000, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designator);
    EXPECT_EQ(designator_to_thirds(c.designator), c.thirds);
    // A rejected designator has no count to convert back; its shown_as is only filler.
    if (c.thirds >= 0) {
      EXPECT_EQ(thirds_to_designator(c.thirds), c.shown_as);
    }
  }
  // Between the channels the display's whole kilohertz decide, as for the
  // frequency; a count off the 8.33 kHz raster has no designator.
  EXPECT_EQ(thirds_to_designator(354001), 118000);
  // 354010 / 3 is 118003.33 kHz, and 3 kHz into a block lies on no channel.
  EXPECT_EQ(thirds_to_designator(354010), -1);
  EXPECT_EQ(thirds_to_designator(-1), -1);
}

TEST(Designator, ShowsStoredFrequenciesAndFallsBackOffTheRaster) {
  EXPECT_EQ(shown({0x35, 0x40, 0x00}, 1), "118.000");
  EXPECT_EQ(shown({0x35, 0x40, 0x25}, 1), "118.010");
  EXPECT_EQ(shown({0x35, 0x40, 0x50}, 1), "118.015");
  EXPECT_EQ(shown({0x35, 0x40, 0x75}, 1), "118.025");
  EXPECT_EQ(shown({0x41, 0x09, 0x75}, 1), "136.990");
  EXPECT_EQ(shown({0x36, 0x45, 0x00}, 0), "121.500");
  // What the radio cannot take shows as the frequency codec marks it.
  EXPECT_EQ(shown({0x35, 0x40, 0x25}, 0), "118.008** ");
  // 354010 is 118.00333 MHz, off the raster even with flag 1.
  EXPECT_EQ(shown({0x35, 0x40, 0x10}, 1), "118.003** ");
  EXPECT_EQ(shown({0xFF, 0xFF, 0xFF}, 1), "  0.00000");
}

// The shape of the text decides. "118.01" is filled up to 118.010, and "118.008" counts as a
// designator that names no channel, although the frequency codec alone would accept it. "118" and
// texts with four or five decimals stay frequencies.
TEST(Designator, TypedDesignatorsStoreTheirFrequencyAndOthersStayFrequencies) {
  struct Case {
    const char* typed;
    TypedForm form;
    Bytes stored;  // zero when nothing is stored
  };
  const Case cases[] = {
      {"118.010", TypedForm::designator, {0x35, 0x40, 0x25}},
      {"118.005", TypedForm::designator, {0x35, 0x40, 0x00}},
      {"118.015", TypedForm::designator, {0x35, 0x40, 0x50}},
      {"118.030", TypedForm::designator, {0x35, 0x40, 0x75}},
      {"118.035", TypedForm::designator, {0x35, 0x41, 0x00}},
      {"136.990", TypedForm::designator, {0x41, 0x09, 0x75}},
      {"118010", TypedForm::designator, {0x35, 0x40, 0x25}},
      {"118.01", TypedForm::designator, {0x35, 0x40, 0x25}},
      {"121.5", TypedForm::designator, {0x36, 0x45, 0x00}},
      {"118", TypedForm::frequency, {0x35, 0x40, 0x00}},
      {"118.", TypedForm::designator, {0x35, 0x40, 0x00}},
      {"0118.010", TypedForm::designator, {0x35, 0x40, 0x25}},
      {"118.00833", TypedForm::frequency, {0x35, 0x40, 0x25}},
      {"118.0083", TypedForm::frequency, {0x35, 0x40, 0x25}},
      {"118.008", TypedForm::not_designator, {0, 0, 0}},
      {"118.020", TypedForm::not_designator, {0, 0, 0}},
      {"118.095", TypedForm::not_designator, {0, 0, 0}},
      {"118.02", TypedForm::not_designator, {0, 0, 0}},
      {"118020", TypedForm::not_designator, {0, 0, 0}},
      // Out of range as designators or as frequencies: the codec refuses.
      {"200.010", TypedForm::designator, {0, 0, 0}},
      {"099.990", TypedForm::designator, {0, 0, 0}},
      {"1180.010", TypedForm::frequency, {0, 0, 0}},
      {"1.2.3", TypedForm::frequency, {0, 0, 0}},
      {"1180100", TypedForm::frequency, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Stored s = type(c.typed);
    EXPECT_EQ(s.form, c.form);
    EXPECT_EQ(s.bytes, c.stored);
  }
  // A designator's text becomes the frequency the codec reads.
  EXPECT_EQ(type("118.040").frequency_text, "118.04166");
}

// Eight bytes just hold "118.010" and its terminator, but its frequency text "118.00833" needs
// ten, so the entry is refused and the text left as it was.
TEST(Designator, TooSmallABufferTakesNothing) {
  char text[8] = "118.010";
  EXPECT_EQ(designator_entry(text, sizeof text), TypedForm::not_designator);
  EXPECT_STREQ(text, "118.010");
}

}  // namespace
