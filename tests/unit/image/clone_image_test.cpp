/*
 * Checks how channels are read from and written to a clone image, and how image_normalise repairs
 * one. channel_get unpacks a channel into a ChannelView, which holds both the values and pointers
 * to where they are stored; channel_put writes the values back through those pointers. The
 * normalise tests put odd bytes into the document's main image, set rules and compare what is
 * left. The fixture sets the document up again for each test, because the helpers work directly on
 * that shared image.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "image/clone_image.h"
#include "image/freq_codec.h"
#include "image/document.h"
#include "support/clone_fixture.h"

namespace {

using Bytes = std::array<uint8_t, 3>;

CloneImage& image() { return *document().main; }
uint8_t* mem() { return image().radio_memory; }
Bytes freq_at(int address) { return {mem()[address], mem()[address + 1], mem()[address + 2]}; }
Bytes channel_freq(int i) { return freq_at(8 * i); }
// The length is given because a stored name may contain zeros and has no terminator.
std::string channel_name(int i) { return std::string(reinterpret_cast<char*>(mem() + 8 * i + 3), 5); }
void set_freq(int address, Bytes b) { std::memcpy(mem() + address, b.data(), 3); }
// The parameter takes a literal of exactly five characters plus its terminator, so a name of the
// wrong length does not compile. The terminator is not copied.
void set_name(int i, const char (&name)[6]) { std::memcpy(mem() + 8 * i + 3, name, 5); }
// Edges 0 and 1 are the lower and upper limit of band 1, and edges 2 and 3 those of band 2.
Bytes edge(int e) { return freq_at(ADDR_BAND_EDGES + 3 * e); }
void set_edge(int e, Bytes b) { set_freq(ADDR_BAND_EDGES + 3 * e, b); }

// A frequency is stored as six decimal digits, two per byte, that give the MHz times 30 with two
// decimals: 118 * 30 = 3540.00 is 35 40 00. A step of 8.33 kHz is then 0.25 and one of 25 kHz is
// 0.75, so 118.00833 is 35 40 25.
constexpr Bytes F118 = {0x35, 0x40, 0x00};
constexpr Bytes F118_00833 = {0x35, 0x40, 0x25};
constexpr Bytes F121_5 = {0x36, 0x45, 0x00};
constexpr Bytes F136_975 = {0x41, 0x09, 0x25};
constexpr Bytes F108 = {0x32, 0x40, 0x00};
constexpr Bytes F117_975 = {0x35, 0x39, 0x25};

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { clone_fixture::setup(); }
  // Band plan 0, 25 kHz spacing, edges not settable, as the fixture's settings.
  BandRules rules{0, false, false};
  // The rules are read at the time of the call, so a test changes them first and then normalises.
  void normalise() { image_normalise(image(), *document().reference, rules); }
};

TEST_F(ImageTest, GetUnpacksAndPutWritesOneChannel) {
  set_freq(8 * 4, F118_00833);
  set_name(4, "AB\x12 Z");
  mem()[ADDR_FLAGS + 4] = 0x40 | 0x15;   // tinh, and bits 4..0 that belong to the position

  ChannelView v;
  channel_get(image(), 4, v);
  // Index 4 starts at 8 * 4 = 32, and its name three bytes later. The blank, tinh and tskip
  // pointers all lead to the one flag byte, each value having its own bit there.
  EXPECT_EQ(v.freq_at, mem() + 32);
  EXPECT_EQ(v.name_at, mem() + 35);
  EXPECT_EQ(v.blank_at, mem() + ADDR_FLAGS + 4);
  EXPECT_EQ(v.tinh_at, v.blank_at);
  EXPECT_EQ(v.tskip_at, v.blank_at);
  EXPECT_EQ(Bytes({v.freq[0], v.freq[1], v.freq[2]}), F118_00833);
  // The comparison covers six bytes: the view adds the terminator that the stored name lacks.
  EXPECT_EQ(std::memcmp(v.name, "AB\x12 Z\0", 6), 0);
  EXPECT_EQ(v.blank, 0);
  EXPECT_EQ(v.tinh, 1);
  EXPECT_EQ(v.tskip, 0);

  CloneImage before = *document().main;
  std::memcpy(v.freq, F121_5.data(), 3);
  std::memcpy(v.name, "XY\0\0\0", 5);
  v.blank = 1;
  v.tinh = 0;
  v.tskip = 1;
  channel_put(image(), ChannelKind::memory, 4, v);

  // The expected bytes are put into the copy, and the whole image is compared, so a stray write
  // anywhere would show. The flags become 0xB5: blank and tskip set, tinh cleared, 0x15 kept.
  std::memcpy(before.radio_memory + 32, "\x36\x45\x00XY\0\0\0", 8);
  before.radio_memory[ADDR_FLAGS + 4] = 0x80 | 0x20 | 0x15;
  EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0);
}

TEST_F(ImageTest, PutStoresEachFlagInItsOwnBitOnly) {
  mem()[ADDR_FLAGS + 2] = 0x0A;
  ChannelView v;
  channel_get(image(), 2, v);
  // Only the lowest bit of each value counts. A 2 shifted to bit 5 without a mask would be 0x40,
  // the tinh bit. By the same rule 0xFF counts as 1 and 0x80 as 0, so tinh alone is set.
  v.tskip = 2;      // a value with its lowest bit clear must not reach tinh
  v.tinh = 0xFF;
  v.blank = 0x80;
  channel_put(image(), ChannelKind::memory, 2, v);
  EXPECT_EQ(mem()[ADDR_FLAGS + 2], 0x40 | 0x0A);
}

TEST_F(ImageTest, PutSkipsNullReferencesAndKindNone) {
  const CloneImage before = *document().main;
  ChannelView v;
  channel_get(image(), 1, v);
  v.freq[0] = 0x99;
  v.blank = 0;
  channel_put(image(), ChannelKind::none, 1, v);
  EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0);

  // A null pointer means that this value is not stored. The 0x99 placed in freq above therefore
  // never reaches the image, while clearing blank turns the channel on.
  v.freq_at = nullptr;
  v.name_at = nullptr;
  v.tinh_at = nullptr;
  v.tskip_at = nullptr;
  channel_put(image(), ChannelKind::memory, 1, v);   // only blank is stored
  EXPECT_EQ(channel_freq(1), F118);
  EXPECT_EQ(mem()[ADDR_FLAGS + 1], 0x00);
  EXPECT_EQ(v.blank_at, mem() + ADDR_FLAGS + 1);
  EXPECT_EQ(v.freq_at, nullptr);
}

TEST_F(ImageTest, IndexesOutsideTheChannelTableTouchNothing) {
  const CloneImage main_before = *document().main;
  // Index 19 is not far-fetched: channel_of_row gives it for the last row of the right pane. The
  // others cover both ends of the 16-bit range.
  for (int16_t index : {int16_t(19), int16_t(-1), int16_t(20), int16_t(255), int16_t(32767),
                        int16_t(-32768)}) {
    SCOPED_TRACE(index);
    ChannelView v;
    // The view is filled with rubbish so that channel_get has to clear it. Pointers left as they
    // were would be followed by a later channel_put.
    std::memset(&v, 0x5A, sizeof v);
    channel_get(image(), index, v);
    EXPECT_EQ(v.freq_at, nullptr);
    EXPECT_EQ(v.blank_at, nullptr);
    EXPECT_EQ(v.blank, 0);
    EXPECT_EQ(v.name[0], 0);

    channel_get(image(), 3, v);   // a full view with every reference set
    channel_put(image(), ChannelKind::memory, index, v);
    channel_from_reference(image(), *document().reference, ChannelKind::memory, index, v);
    EXPECT_FALSE(channel_in_use(image(), index));
    EXPECT_EQ(std::memcmp(document().main, &main_before, sizeof main_before), 0);
  }
}

TEST_F(ImageTest, ChannelFromReferenceCopiesIntoMainImage) {
  std::memcpy(document().reference->radio_memory + 8 * 6, "\x36\x45\x00REF\x11 ", 8);
  document().reference->radio_memory[ADDR_FLAGS + 6] = 0x60;
  mem()[ADDR_FLAGS + 6] = 0x83;
  const CloneImage reference_before = *document().reference;

  ChannelView v;
  channel_from_reference(image(), *document().reference, ChannelKind::memory, 6, v);
  // The view points into the main image and not into the reference, so editing this view later
  // changes the main image.
  EXPECT_EQ(v.freq_at, mem() + 48);
  EXPECT_EQ(v.name_at, mem() + 51);
  EXPECT_EQ(v.blank_at, mem() + ADDR_FLAGS + 6);
  EXPECT_EQ(std::memcmp(mem() + 48, "\x36\x45\x00REF\x11 ", 8), 0);
  // 0x60 from the reference and 0x83 in the image give 0x60 | 0x03 = 0x63; the blank bit goes
  // because the reference has it clear.
  EXPECT_EQ(mem()[ADDR_FLAGS + 6], 0x63);   // bits 4..0 stay with the position
  EXPECT_EQ(std::memcmp(document().reference, &reference_before, sizeof reference_before), 0);
}

TEST_F(ImageTest, ChannelOfRowMapsTheTwoPanes) {
  const struct {
    ChannelPane pane;
    int16_t row;
    ChannelKind kind;
    int16_t index;
  } cases[] = {
      {ChannelPane::low, 0, ChannelKind::memory, 0},   {ChannelPane::low, 9, ChannelKind::memory, 9},
      {ChannelPane::high, 0, ChannelKind::memory, 10}, {ChannelPane::high, 8, ChannelKind::memory, 18},
      {ChannelPane::high, 9, ChannelKind::memory, 19}, {ChannelPane::none, 3, ChannelKind::none, 0},
      {ChannelPane::none, 0, ChannelKind::none, 0},    {ChannelPane::none, 2, ChannelKind::none, 0},
  };
  for (const auto& c : cases) {
    // Both results start at 99, so a case that left one of them unset would fail, including those
    // for the pane none.
    ChannelKind kind = static_cast<ChannelKind>(99);
    int16_t index = 99;
    const int pane = static_cast<int>(c.pane);
    EXPECT_EQ(channel_of_row(c.pane, c.row, kind, index), c.kind);
    EXPECT_EQ(kind, c.kind) << pane << "/" << c.row;
    EXPECT_EQ(index, c.index) << pane << "/" << c.row;
  }
}

TEST_F(ImageTest, InUseAndFirstChannel) {
  EXPECT_TRUE(channel_in_use(image(), 0));   // the start image has channel 1 only
  EXPECT_FALSE(channel_in_use(image(), 1));
  EXPECT_FALSE(channel_in_use(image(), 18));
  EXPECT_TRUE(is_first_channel(ChannelKind::memory, 0));
  EXPECT_FALSE(is_first_channel(ChannelKind::memory, 1));
  EXPECT_FALSE(is_first_channel(ChannelKind::none, 0));
}

// The second argument is the 8.33 flag, and the third asks for repair. Without repair the scan
// reports whether anything is off the 25 kHz raster; with it the values are floored and the answer
// is false.
TEST_F(ImageTest, OffRasterScanReportsOrFloors) {
  EXPECT_FALSE(off_raster_scan(image(), 0, 0));
  set_freq(8 * 18, F118_00833);   // a blank channel counts too
  EXPECT_TRUE(off_raster_scan(image(), 0, 0));
  EXPECT_FALSE(off_raster_scan(image(), 1, 0));
  EXPECT_EQ(channel_freq(18), F118_00833);

  set_edge(3, {0x35, 0x39, 0x50});   // 117.98333
  EXPECT_FALSE(off_raster_scan(image(), 0, 1));
  // 3540.25 goes down to 3540.00 and the edge 3539.50 to 3539.25, the nearest multiples of 0.75
  // below them.
  EXPECT_EQ(channel_freq(18), F118);
  EXPECT_EQ(edge(3), F117_975);
  EXPECT_FALSE(off_raster_scan(image(), 0, 0));

  set_edge(3, {0x35, 0x39, 0x50});   // an edge alone
  EXPECT_TRUE(off_raster_scan(image(), 0, 0));
}

// Fields 0 to 3 are the band edges and field 4 is the default frequency. With the 8.33 flag the
// upper edge of band 1 moves up by two steps of 8.33 kHz, from 4109.25 to 4109.75.
TEST_F(ImageTest, BandEdgeDefaultTakesTheLineOfPlanAndSpacing) {
  const struct {
    int16_t plan, flag, field;
    Bytes stored;
  } cases[] = {
      {0, 0, 1, F136_975},
      {0, 1, 1, {0x41, 0x09, 0x75}},   // 136.99167
      {1, 0, 1, {0x41, 0x10, 0x00}},   // 137.000
      {1, 1, 1, {0x41, 0x10, 0x25}},   // 137.00833
      {2, 1, 4, {0x40, 0x50, 0x00}},   // 135.000
      {0, 0, 4, F121_5},
      {3, 0, 0, {0x11, 0x22, 0x33}},   // empty field: unchanged
      {3, 0, 1, {0x11, 0x22, 0x33}},   // rejected by the codec: unchanged
      {3, 0, 4, {0x11, 0x22, 0x33}},
      {0, 0, 5, {0x11, 0x22, 0x33}},   // no such field
      {0, 0, -1, {0x11, 0x22, 0x33}},
      // Band plans no radio reports use the first plan.
      {4, 0, 1, F136_975},
      {-1, 1, 1, {0x41, 0x09, 0x75}},
      {32767, 0, 2, F108},
      {0, 7, 1, {0x41, 0x09, 0x75}},   // any non-zero 8.33 flag is 1
  };
  for (const auto& c : cases) {
    // The three bytes are a marker: a plan without a usable value, or a field that does not exist,
    // must leave them as they are.
    Bytes where = {0x11, 0x22, 0x33};
    band_edge_default(c.plan, c.flag, c.field, where.data());
    EXPECT_EQ(where, c.stored) << "plan " << c.plan << " flag " << c.flag << " field " << c.field;
  }
}

// Characters that a name cannot hold, and zeros, become spaces. If nothing but spaces is left, the
// name is stored as five zeros: "A\tB\x7F\x0F" becomes "A B  ", while five spaces become zeros.
TEST_F(ImageTest, NormaliseRepairsNames) {
  const struct {
    const char name[6];
    const char stored[6];
  } cases[] = {
      {"     ", "\0\0\0\0\0"},
      {"  A  ", "  A  "},
      {"AB\0\0\0", "AB   "},
      {"\0\0\0\0\0", "\0\0\0\0\0"},
      {"a-\x15/9", "a-\x15/9"},         // letters, the "Dchr" set and glyphs stay
      {"\x10\x1F\x85\x8F.", "\x10\x1F\x85\x8F."},
      {"A\tB\x7F\x0F", "A B  "},
      {"\x01\x02\t\n\x7F", "\0\0\0\0\0"},
      {"AB_~`", "AB   "},
  };
  // Case i goes into index i + 1, so one call of normalise repairs all nine names.
  for (int i = 0; i < 9; ++i) set_name(i + 1, cases[i].name);
  normalise();
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(channel_name(i + 1), std::string(cases[i].stored, 5)) << "case " << i;
  }
}

// Without 8.33 a channel goes down to the 25 kHz raster, 3540.01 to 3540.00, and digits that are
// not decimal become zeros. With 8.33 the channels stay exactly as they are, even the unreadable
// one.
TEST_F(ImageTest, NormaliseFloorsChannelsOnlyWithout833) {
  for (uint16_t spacing : {0, 1}) {
    rules.spacing_833 = spacing != 0;
    set_freq(8 * 2, F118_00833);
    set_freq(8 * 3, {0xFF, 0xFF, 0xFF});
    set_freq(8 * 4, {0x35, 0x40, 0x01});
    normalise();
    EXPECT_EQ(channel_freq(2), spacing ? F118_00833 : F118);
    EXPECT_EQ(channel_freq(3), spacing ? (Bytes{0xFF, 0xFF, 0xFF}) : (Bytes{0, 0, 0}));
    EXPECT_EQ(channel_freq(4), spacing ? (Bytes{0x35, 0x40, 0x01}) : F118);
  }
}

TEST_F(ImageTest, NormaliseKeepsTheLowestBitOfSettings) {
  // Each of the seven settings is a switch held in bit 0: 0x02 and 0x80 become 0, and 0xFF and
  // 0x81 become 1.
  const uint8_t values[7] = {0x02, 0x03, 0xFF, 0x00, 0x01, 0x80, 0x81};
  std::memcpy(mem() + ADDR_SETTINGS, values, 7);
  normalise();
  const uint8_t expected[7] = {0, 1, 1, 0, 1, 0, 1};
  EXPECT_EQ(std::memcmp(mem() + ADDR_SETTINGS, expected, 7), 0);
}

// One set of band edges before and after normalising; the order is lower and upper of band 1, then
// lower and upper of band 2.
struct EdgeCase {
  const char* what;
  uint16_t settable, spacing;
  Bytes in[4];
  Bytes out[4];
};

// Two rules apply when edges may be set. An edge that is unreadable or off the raster takes its
// default together with all edges after it, so a bad edge 2 leaves band 1 alone. A band narrower
// than 25 kHz, or upside down, resets all four. For width, 4080.00 to 4080.50 is 0.50 and too
// narrow, while 4080.75 gives the 0.75 needed.
TEST_F(ImageTest, NormaliseResetsBandEdges) {
  constexpr Bytes F119 = {0x35, 0x70, 0x00}, F137 = {0x41, 0x10, 0x00}, F109 = {0x32, 0x70, 0x00},
                  F116 = {0x34, 0x80, 0x00}, F109_00833 = {0x32, 0x70, 0x25},
                  F136 = {0x40, 0x80, 0x00}, F136_01667 = {0x40, 0x80, 0x50},
                  F136_025 = {0x40, 0x80, 0x75}, BAD = {0xFF, 0xFF, 0xFF};
  const Bytes defaults[4] = {F118, F136_975, F108, F117_975};
  const EdgeCase cases[] = {
      {"valid edges stay", 1, 0, {F119, F137, F109, F116}, {F119, F137, F109, F116}},
      {"not settable: defaults", 0, 0, {F119, F137, F109, F116},
       {defaults[0], defaults[1], defaults[2], defaults[3]}},
      {"from the first off-raster edge on", 1, 0, {F119, F137, F109_00833, F116},
       {F119, F137, F108, F117_975}},
      {"on the 8.33 raster with 8.33", 1, 1, {F119, F137, F109_00833, F116},
       {F119, F137, F109_00833, F116}},
      {"band 1 too narrow", 1, 1, {F136, F136_01667, F109, F116},
       {F118, {0x41, 0x09, 0x75}, F108, F117_975}},
      {"25 kHz apart is wide enough", 1, 1, {F136, F136_025, F109, F116},
       {F136, F136_025, F109, F116}},
      {"band 2 upside down", 1, 0, {F119, F137, F116, F109},
       {defaults[0], defaults[1], defaults[2], defaults[3]}},
      {"a non-decimal lower edge", 1, 0, {BAD, F137, F109, F116},
       {defaults[0], defaults[1], defaults[2], defaults[3]}},
      {"a non-decimal band 2 lower edge", 1, 0, {F119, F137, BAD, F116},
       {F119, F137, F108, F117_975}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    rules.edges_settable = c.settable != 0;
    rules.spacing_833 = c.spacing != 0;
    for (int e = 0; e < 4; ++e) set_edge(e, c.in[e]);
    normalise();
    for (int e = 0; e < 4; ++e) EXPECT_EQ(edge(e), c.out[e]) << "edge " << e;
  }
}

// The default frequency comes from the band plan, or from the stored value if the plan has none.
// If it cannot be read or lies outside band 1, the lower edge takes its place: 121.5 is below a
// band of 125 to 137, which gives 125, and above one of 118 to 120, which gives 118.
TEST_F(ImageTest, NormalisePutsTheDefaultFrequencyIntoBand1) {
  constexpr Bytes F125 = {0x37, 0x50, 0x00}, F120 = {0x36, 0x00, 0x00}, F119 = {0x35, 0x70, 0x00},
                  F137 = {0x41, 0x10, 0x00}, F130 = {0x39, 0x00, 0x00};
  const struct {
    const char* what;
    uint16_t plan;
    Bytes lower, upper, stored_default, result;
  } cases[] = {
      {"the default field inside band 1", 0, F119, F137, F130, F121_5},
      {"below band 1", 0, F125, F137, F130, F125},
      {"above band 1", 0, F118, F120, F130, F118},
      {"on the lower edge", 0, F121_5, F137, F130, F121_5},
      {"no default field keeps the stored one", 3, F119, F137, F130, F130},
      {"a stored non-decimal default", 3, F119, F137, {0xFF, 0xFF, 0xFF}, F119},
  };
  // Edges that may not be set would be replaced by the plan's defaults, and the limits of each
  // case would be lost.
  rules.edges_settable = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rules.band_plan = static_cast<int16_t>(c.plan);
    set_edge(0, c.lower);
    set_edge(1, c.upper);
    set_freq(ADDR_DEFAULT_FREQ, c.stored_default);
    normalise();
    EXPECT_EQ(freq_at(ADDR_DEFAULT_FREQ), c.result);
  }
}

TEST_F(ImageTest, NormaliseRepairsCommentFixedBytesAndTag) {
  uint8_t* ref = document().reference->radio_memory;
  // Four bytes are copied whole from the reference, so it gets values that the image does not
  // have.
  ref[0x9B] = 0x11;
  ref[0x9D] = 0x22;
  ref[0x9F] = 0x33;
  ref[0xA7] = 0x44;
  ref[0xA8] = 0x80;
  mem()[0x9C] = 0x05;
  mem()[0xA8] = 0x7F;
  // Unlike a channel name, the comment keeps all codes from 0x20 to 0x7F, including 0x7F and the
  // backquote. The others become spaces, and so do zeros and bytes from 0x80 up.
  const uint8_t comment[16] = {'H', 'i', 0x19, 0x80, 0xFF, 0x7F, '`', 0, 'x', ' ', 0x0A, 'Q', 0x20, 0x7E, 0x9F, 'z'};
  std::memcpy(mem() + ADDR_COMMENT, comment, 16);
  std::memcpy(mem() + ADDR_FORMAT_TAG, "ZorvCloneFormat9", 16);
  // Bytes that are not touched, and the flag bits of each position.
  uint8_t untouched[256];
  // Since 7 is odd, no two addresses get the same value, so a byte copied from elsewhere among
  // them would show.
  for (int a = 0; a < 256; ++a) untouched[a] = static_cast<uint8_t>(a * 7 + 3);
  const int free_bytes[] = {0x9E, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xC3, 0xD0, 0xD5, 0xDF};
  for (int a : free_bytes) mem()[a] = untouched[a];
  for (int i = 0; i < CHANNEL_COUNT; ++i) mem()[ADDR_FLAGS + i] = static_cast<uint8_t>(0x80 | i);

  normalise();

  EXPECT_EQ(std::memcmp(mem() + ADDR_COMMENT, "Hi   \x7F`\x20x \x20Q ~ z", 16), 0);
  EXPECT_EQ(mem()[0x9B], 0x11);
  EXPECT_EQ(mem()[0x9D], 0x22);
  EXPECT_EQ(mem()[0x9F], 0x33);
  EXPECT_EQ(mem()[0xA7], 0x44);
  // These two bytes are changed only in part. 0x05 gets bit 7 and keeps the rest; 0x7F becomes
  // 0xBF, with its top two bits turned from 01 to 10 and the lower six kept.
  EXPECT_EQ(mem()[0x9C], 0x85);
  EXPECT_EQ(mem()[0xA8], 0xBF);
  EXPECT_EQ(std::memcmp(mem() + ADDR_FORMAT_TAG, "ZorvCloneFormat3", 16), 0);
  for (int a : free_bytes) EXPECT_EQ(mem()[a], untouched[a]) << a;
  for (int i = 0; i < CHANNEL_COUNT; ++i) EXPECT_EQ(mem()[ADDR_FLAGS + i], 0x80 | i);
}

TEST_F(ImageTest, NormaliseWorksOnTheImageItIsGiven) {
  std::memcpy(document().saved, document().main, sizeof(CloneImage));
  // This is done after the copy, so the bad name is in the main image alone. It must still be
  // there at the end, which shows that the function repairs the image passed to it and not the
  // document's main one.
  set_name(3, "  \x01  ");
  document().saved->radio_memory[ADDR_SETTINGS] = 3;
  image_normalise(*document().saved, *document().reference, rules);
  EXPECT_EQ(document().saved->radio_memory[ADDR_SETTINGS], 1);
  EXPECT_EQ(channel_name(3), std::string("  \x01  ", 5));
}

}  // namespace
