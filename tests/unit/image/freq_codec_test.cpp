/*
 * Checks the codec between frequency text and the three stored BCD bytes. Text is parsed to a
 * count of 10 Hz steps, 118.00000 MHz being 11800000, placed on the channel raster and stored as
 * thirds of a kilohertz in six digits, so 118.00833 becomes 354025. The int16_t flag passed along
 * chooses the raster: zero allows 25 kHz steps only, nonzero the 8.33 kHz steps as well. The later
 * tests take the single stages alone: parser, raster, BCD digits and band width.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "image/freq_codec.h"

namespace {

using Bytes = std::array<uint8_t, 3>;

std::string format(Bytes b, int16_t flag) {
  char text[FREQ_TEXT_SIZE];
  return freq_format(b.data(), text, sizeof text, flag);
}

// Typing a frequency: what is stored and how it shows afterwards.
struct Typed {
  const char* text;
  int16_t flag;
  bool rejected;
  Bytes stored;
  // Null for rejected texts, which store nothing to show.
  const char* shown;
};

// Clamping to 100 to 200 MHz comes before the raster check: "200.01" is stored as 200.00000, while
// "118.01", also 10 kHz off, is rejected. On the raster the whole kilohertz suffice, so "118.008"
// and "118.00833" store the same bytes.
TEST(FreqField, StoresTypedTextsOnTheRaster) {
  const Typed cases[] = {
      {"118", 1, false, {0x35, 0x40, 0x00}, "118.00000"},
      {"118.008", 1, false, {0x35, 0x40, 0x25}, "118.00833"},
      {"118.0083", 1, false, {0x35, 0x40, 0x25}, "118.00833"},
      {"118.00833", 1, false, {0x35, 0x40, 0x25}, "118.00833"},
      {"118.016", 1, false, {0x35, 0x40, 0x50}, "118.01667"},
      {"118.01667", 1, false, {0x35, 0x40, 0x50}, "118.01667"},
      {"118.025", 1, false, {0x35, 0x40, 0x75}, "118.02500"},
      {"136.99167", 1, false, {0x41, 0x09, 0x75}, "136.99167"},
      {"136.975", 0, false, {0x41, 0x09, 0x25}, "136.97500"},
      {"121.5", 1, false, {0x36, 0x45, 0x00}, "121.50000"},
      {"99", 1, false, {0x30, 0x00, 0x00}, "100.00000"},
      {"250", 1, false, {0x60, 0x00, 0x00}, "200.00000"},
      {"200.01", 1, false, {0x60, 0x00, 0x00}, "200.00000"},
      {".", 1, false, {0x30, 0x00, 0x00}, "100.00000"},
      {"abc", 1, false, {0x60, 0x00, 0x00}, "200.00000"},   // the parse limit, clamped
      {"118.01", 1, true, {}, nullptr},
      {"118.0125", 1, true, {}, nullptr},
      {"118.00833", 0, true, {}, nullptr},
      {"118.016", 0, true, {}, nullptr},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " flag " + std::to_string(c.flag));
    // A pattern unlike any expected result, so that a rejected text which still wrote to the bytes
    // would show.
    const Bytes before = {0x12, 0x34, 0x56};
    Bytes bytes = before;
    char text[FREQ_TEXT_SIZE];
    std::strcpy(text, c.text);
    char* result = freq_field(bytes.data(), text, sizeof text, c.flag);
    EXPECT_EQ(result, text);
    if (c.rejected) {
      EXPECT_STREQ(text, "");
      EXPECT_EQ(bytes, before);
    } else {
      EXPECT_STREQ(text, c.text);   // left as typed
      EXPECT_EQ(bytes, c.stored);
      // Shown with flag 1 even for texts typed with flag 0, since the 25 kHz channels belong to
      // both rasters.
      EXPECT_EQ(format(bytes, 1), c.shown);
    }
  }
}

// An empty text asks for the stored value instead of typing one, and the bytes stay as they are.
TEST(FreqField, EmptyTextFormatsTheStoredValue) {
  Bytes bytes = {0x35, 0x40, 0x25};
  char text[FREQ_TEXT_SIZE] = "";
  freq_field(bytes.data(), text, sizeof text, 1);
  EXPECT_STREQ(text, "118.00833");
  // The first call filled the buffer. Left in place, "118.00833" would count as typed and be
  // rejected under flag 0.
  text[0] = '\0';
  freq_field(bytes.data(), text, sizeof text, 0);
  EXPECT_STREQ(text, "118.008** ");
  EXPECT_EQ(bytes, (Bytes{0x35, 0x40, 0x25}));
}

// Stored bytes: how they show with either flag, and what the 25 kHz floor
// makes of them.
struct Stored {
  Bytes bytes;
  const char* shown_833;
  const char* shown_25;
  Bytes floored;
  bool off_raster;
};

// The floor goes down to a multiple of 75 thirds: 410975 becomes 410925, that is 136.99167 becomes
// 136.97500. Display and floor judge differently: 354001 shows as a plain 118.00000 because only
// whole kilohertz count there, yet it is reported off the raster. Bytes with nibbles above 9 show
// as zero and are floored to zero.
TEST(FreqFormat, ShowsStoredBytesAndFloorsThemTo25k) {
  const Stored cases[] = {
      {{0x35, 0x40, 0x00}, "118.00000", "118.00000", {0x35, 0x40, 0x00}, false},
      {{0x35, 0x40, 0x25}, "118.00833", "118.008** ", {0x35, 0x40, 0x00}, true},
      {{0x35, 0x40, 0x50}, "118.01667", "118.016** ", {0x35, 0x40, 0x00}, true},
      {{0x35, 0x40, 0x10}, "118.003** ", "118.003** ", {0x35, 0x40, 0x00}, true},
      {{0x35, 0x40, 0x01}, "118.00000", "118.00000", {0x35, 0x40, 0x00}, true},
      {{0xFF, 0xFF, 0xFF}, "  0.00000", "  0.00000", {0x00, 0x00, 0x00}, true},
      {{0x41, 0x09, 0x75}, "136.99167", "136.991** ", {0x41, 0x09, 0x25}, true},
      {{0x99, 0x99, 0x99}, "333.33333", "333.333** ", {0x99, 0x99, 0x75}, true},
  };
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.shown_833);
    EXPECT_EQ(format(c.bytes, 1), c.shown_833);
    EXPECT_EQ(format(c.bytes, 0), c.shown_25);

    Bytes b = c.bytes;
    EXPECT_EQ(floor_to_25k(b.data(), 0, 0), c.off_raster);
    EXPECT_EQ(b, c.bytes);   // fix 0 only reports
    EXPECT_EQ(floor_to_25k(b.data(), 0, 1), c.off_raster);
    EXPECT_EQ(b, c.floored);
    // The call before has rewritten b, so it needs the off-raster bytes again for the last check.
    b = c.bytes;
    EXPECT_FALSE(floor_to_25k(b.data(), 1, 1));   // 8.33 allowed: nothing is off
    EXPECT_EQ(b, c.bytes);
  }
}

// A size of 6 leaves room for five characters and the terminator; text[6] is the first byte beyond
// it.
TEST(FreqFormat, NeverWritesPastTheBuffer) {
  const Bytes bytes = {0x35, 0x40, 0x10};
  char text[8];
  std::memset(text, 'x', sizeof text);
  freq_format(bytes.data(), text, 6, 1);
  EXPECT_STREQ(text, "118.0");
  EXPECT_EQ(text[6], 'x');
}

TEST(ParseFreqText, ReadsFiveDecimalsWithItsQuirks) {
  const struct {
    const char* text;
    // In units of 10 Hz, the text times 100000. "21474.8364" gives 2147483640, just below the
    // 32-bit maximum of 2147483647; one more in the last decimal passes it.
    int32_t value;
  } cases[] = {
      {"118", 11800000},
      {"118.5", 11850000},
      {"118.123456", 11812345},   // extra decimals are cut
      {"1.2.3", 123000},          // later points are dropped
      {" 1 18 ", 11800000},       // blanks anywhere are ignored
      {"0118.0", 11800000},
      {"", 0},
      {".", 0},
      {"21474.8364", 2147483640},
      {"21474.8365", FREQ_PARSE_LIMIT},   // above the 32-bit limit
      {"12345678901", FREQ_PARSE_LIMIT},  // longer than 10 characters
      {"118,5", FREQ_PARSE_LIMIT},
      {"-118", FREQ_PARSE_LIMIT},
      {"1\t18", FREQ_PARSE_LIMIT},        // tabs inside stay and are no digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_freq_text(c.text, FREQ_DECIMALS), c.value);
  }
}

TEST(ParseFreqText, LooksAtTheFirstSixteenCharactersOnly) {
  // The copy is cut before the blanks are removed, so a long unterminated
  // run of text is never read beyond 16 characters.
  const char text[16] = {'1', '1', '8', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  char padded[32];
  std::memcpy(padded, text, 16);
  // With the blanks removed before the cut, the parser would meet "118999" instead of "118".
  std::strcpy(padded + 16, "999");
  EXPECT_EQ(parse_freq_text(padded, FREQ_DECIMALS), 11800000);
}

// The offset is the hundredths of a kilohertz missing from the whole ones: 11800800 is 8 kHz into
// its block, and adding 33 gives 11800833. At 16 kHz it is 67, on a 25 kHz step 0, and off the
// raster or below zero -1. Decimals below a kilohertz are ignored, so 11800899 also gives 33.
TEST(RasterOffset, PlacesKilohertzOnThe833Raster) {
  const struct {
    int32_t v;
    int16_t flag;
    int16_t offset;
  } cases[] = {
      {11800000, 0, 0},   {11800000, 1, 0},  {11800800, 1, 33}, {11800800, 0, -1},
      {11801600, 1, 67},  {11801600, 0, -1}, {11800833, 1, 33}, {11801000, 1, -1},
      {11800899, 1, 33},  {-800, 1, -1},     {11800800, 5, 33},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(raster_offset(c.v, c.flag), c.offset) << c.v << " flag " << c.flag;
  }
}

TEST(Bcd, DigitsAreNibblesMostSignificantFirst) {
  Bytes b = {0x12, 0x34, 0x56};
  for (int16_t k = 0; k < 6; ++k) EXPECT_EQ(bcd_digit_get(b.data(), k), k + 1);
  bcd_digit_set(b.data(), 1, 20);   // limited to 15, the high nibble stays
  EXPECT_EQ(b[0], 0x1F);
  bcd_digit_set(b.data(), 4, -3);   // limited to 0, the low nibble stays
  EXPECT_EQ(b[2], 0x06);
  // The 0xF set above is no decimal digit, so the whole value is refused.
  EXPECT_EQ(freq_decode(b.data()), -1);

  Bytes e = {};
  // The codec's number is three times the 10 Hz count: 3 * 13697500 for 136.975 MHz. Dividing by
  // 100 leaves the six digits 410925.
  freq_encode(e.data(), 41092500);
  EXPECT_EQ(e, (Bytes{0x41, 0x09, 0x25}));
  EXPECT_EQ(freq_decode(e.data()), 41092500);
  freq_encode(e.data(), 123456789);   // only the six low digits of w / 100
  EXPECT_EQ(e, (Bytes{0x23, 0x45, 0x67}));
}

// Exactly 25 kHz is enough: 408075 - 408000 is 75 thirds. Swapped edges count as too narrow.
// Undecodable bytes act as a value below every frequency, so they fail as the upper edge but pass
// as the lower one.
TEST(BandTooNarrow, NeedsAtLeast25kHz) {
  const Bytes low = {0x40, 0x80, 0x00};     // 136.00000
  const Bytes narrow = {0x40, 0x80, 0x50};  // 136.01667
  const Bytes wide = {0x40, 0x80, 0x75};    // 136.02500
  const Bytes bad = {0xFF, 0xFF, 0xFF};
  EXPECT_TRUE(band_too_narrow(low.data(), narrow.data()));
  EXPECT_FALSE(band_too_narrow(low.data(), wide.data()));
  EXPECT_TRUE(band_too_narrow(wide.data(), low.data()));
  EXPECT_TRUE(band_too_narrow(low.data(), bad.data()));
  EXPECT_FALSE(band_too_narrow(bad.data(), low.data()));
}

}  // namespace
