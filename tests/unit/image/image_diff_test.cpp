/*
 * Compares two radio images and checks the list of differences as the editor would show it. The
 * fixture starts the program on a temporary disk with the real resource file and builds two equal
 * images, a and b; a test changes some bytes, and diff() runs image_diff and copies its items into
 * comparable rows. Rows come in screen order, channels before the mode table, and differing bytes
 * that no row shows are gathered in one last row. The final test checks the text lines made from
 * such items.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_start.h"
#include "image/clone_image.h"
#include "image/image_diff.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

namespace {

using Bytes = std::array<uint8_t, 3>;
// Thirds of a kilohertz in BCD: 354025 / 3 is 118008.33 kHz.
constexpr Bytes F118_00833 = {0x35, 0x40, 0x25};
constexpr Bytes F118_025 = {0x35, 0x40, 0x75};
constexpr Bytes F121_5 = {0x36, 0x45, 0x00};
constexpr Bytes F136_975 = {0x41, 0x09, 0x25};
constexpr Bytes F136_99167 = {0x41, 0x09, 0x75};

std::string shipped_resources() {
  // Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string,
  // not an error.
  std::ifstream in(std::string(KP_SOURCE_DIR) + "/resources/KP5730.OVL", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two images alike: channel 1 in use (121.5, no name), the rest blank.
class ImageDiffTest : public ::testing::Test {
 protected:
  ImageDiffTest() : disk("KP5730") {
    // The resource file must be on the disk before start_up runs.
    disk.write("KP5730/KP5730.OVL", shipped_resources());
    start_up(testsupport::start_without(
        {&StartOptions::settings, &StartOptions::screen, &StartOptions::sheets, &StartOptions::start_image}));
    std::memset(&a, 0, sizeof a);
    // A set top bit in the flag byte marks a channel blank; use() clears it.
    for (int i = 0; i < CHANNEL_COUNT; ++i) a.radio_memory[ADDR_FLAGS + i] = 0x80;
    use(a, 0, F121_5);
    b = a;
  }
  // The body runs before the members are destroyed, so the program shuts down while disk and fake
  // still exist.
  ~ImageDiffTest() override { shut_down(); }

  // The index counts from 0, while rows show channels from 1. A channel takes 8 bytes, three of
  // frequency and five of name, so name must supply at least five bytes; the default literal is
  // five NULs. The other flag bits are kept.
  static void use(CloneImage& image, int index, Bytes freq, const char* name = "\0\0\0\0\0") {
    std::memcpy(image.radio_memory + 8 * index, freq.data(), 3);
    std::memcpy(image.radio_memory + 8 * index + 3, name, 5);
    image.radio_memory[ADDR_FLAGS + index] &= 0x7F;
  }

  // Holds its own strings, so the rows outlive the ImageDiff they were copied from.
  struct Row {
    int channel;
    DiffField field;
    std::string name, ours, theirs;
    bool operator==(const Row&) const = default;
    // GoogleTest finds this by argument lookup and prints readable rows when a comparison fails.
    friend void PrintTo(const Row& r, std::ostream* os) {
      *os << r.channel << " " << static_cast<int>(r.field) << " [" << r.name << "] [" << r.ours
          << "] [" << r.theirs << "]";
    }
  };
  // The first style value is the 8.33 kHz flag of the codec, the second asks for designators.
  std::vector<Row> diff(DiffStyle style = {1, false}) {
    ImageDiff d;
    const int16_t n = image_diff(a, b, style, d);
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) {
      const Difference& x = d.items[i];
      rows.push_back({x.channel, x.field, x.field_name, x.ours, x.theirs});
    }
    return rows;
  }

  platform::FakePlatform fake;
  testsupport::TempDos disk;
  CloneImage a, b;
};

TEST_F(ImageDiffTest, EqualImagesHaveNoDifferences) {
  EXPECT_TRUE(diff().empty());
}

TEST_F(ImageDiffTest, EachFieldAsTheEditorShowsIt) {
  // Code 0x12 shows as C, and the blanks that pad "APP" are cut.
  use(a, 4, F118_00833, "TW\x12 R");
  use(b, 4, F118_025, "APP  ");
  a.radio_memory[ADDR_FLAGS + 4] |= 0x40;   // inhibited here
  b.radio_memory[ADDR_FLAGS + 4] |= 0x20;   // skipped there
  std::memcpy(a.radio_memory + ADDR_COMMENT, "TOWER\x01", 6);
  a.radio_memory[0xA3] = 1;
  // An edge takes three bytes, so offset 3 is the upper edge of band 1.
  std::memcpy(b.radio_memory + ADDR_BAND_EDGES + 3, F136_99167.data(), 3);
  std::memcpy(a.radio_memory + ADDR_BAND_EDGES + 3, F136_975.data(), 3);
  std::memcpy(b.radio_memory + ADDR_DEFAULT_FREQ, F121_5.data(), 3);

  const std::vector<Row> want = {
      {5, DiffField::frequency, "Frequency", "118.00833", "118.02500"},
      {5, DiffField::name, "Name", "TWC R", "APP"},
      {5, DiffField::inhibit, "Inhibit", "Inhibit", "-"},
      {5, DiffField::skip, "Skip", "-", "Skip"},
      {0, DiffField::comment, "Comment", "TOWER", ""},
      {0, DiffField::band_edge, "Band 1 upper", "136.97500", "136.99167"},
      {0, DiffField::setting, "Setting A3h", "Enabled", "Disabled"},
      {0, DiffField::default_frequency, "Default frequency", "  0.00000", "121.50000"},
  };
  EXPECT_EQ(diff(), want);
  // Designators for channel frequencies only; off the raster as marked.
  const std::vector<Row> shown = diff({1, true});
  EXPECT_EQ(shown[0].ours, "118.010");
  EXPECT_EQ(shown[0].theirs, "118.025");
  EXPECT_EQ(shown[5].theirs, "136.99167");
  // Under flag 0 the codec's marks appear, but without its trailing blank.
  EXPECT_EQ(diff({0, false})[0].ours, "118.008**");
}

// The changes are made out of order on purpose, so the result cannot just follow the writes. A4h
// comes before A3h because the rows of the table decide, not the addresses.
TEST_F(ImageDiffTest, ScreenOrderRunsDownTheChannelsThenTheModeTable) {
  use(b, 11, F121_5, "B    ");
  use(a, 11, F121_5, "A    ");
  use(b, 2, F118_025);
  use(a, 2, F118_00833);
  a.radio_memory[0xA3] = 1;   // row 12 of the mode table
  a.radio_memory[0xA4] = 1;   // row 11
  a.radio_memory[0xA0] = 1;   // row 2
  std::memcpy(a.radio_memory + ADDR_BAND_EDGES, F118_025.data(), 3);
  a.radio_memory[ADDR_COMMENT] = 'X';
  std::vector<std::string> order;
  for (const Row& r : diff()) order.push_back(std::to_string(r.channel) + " " + r.name);
  EXPECT_EQ(order, (std::vector<std::string>{"3 Frequency", "12 Name", "0 Comment",
                                             "0 Setting A0h", "0 Band 1 lower", "0 Setting A4h",
                                             "0 Setting A3h"}));
}

// If one side is blank all four channel fields are listed, since the word "blank" differs from
// whatever the other side shows.
TEST_F(ImageDiffTest, BlankChannelsShowOneWordAndHiddenBytesStillCount) {
  use(b, 6, F118_025, "TWR  ");
  const std::vector<Row> want = {
      {7, DiffField::frequency, "Frequency", "blank", "118.02500"},
      {7, DiffField::name, "Name", "blank", "TWR"},
      {7, DiffField::inhibit, "Inhibit", "blank", "-"},
      {7, DiffField::skip, "Skip", "blank", "-"},
  };
  EXPECT_EQ(diff(), want);

  // Both blank: the cells show filler alike, but the memories differ.
  b = a;
  // Five bytes differ: three of frequency from 8 * 6 = 30h on, one flag byte and one setting.
  std::memcpy(b.radio_memory + 8 * 6, F118_025.data(), 3);
  b.radio_memory[ADDR_FLAGS + 2] |= 0x01;   // a bit no cell shows
  b.radio_memory[0xA3] = 2;                 // shows as bit 0, which is alike
  const std::vector<Row> hidden = {{0, DiffField::other_bytes, "Other bytes", "5 bytes", "from 30h"}};
  EXPECT_EQ(diff(), hidden);

  // Bytes that a listed field shows are not counted again; a flag byte's
  // other bits are.
  b = a;
  use(b, 6, F118_025);
  // Bit 0x40 appears in the inhibit row, 0x01 in none, so the flag byte at B6h is the one byte
  // left over.
  b.radio_memory[ADDR_FLAGS + 6] |= 0x40 | 0x01;
  const std::vector<Row> rows = diff();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), (Row{0, DiffField::other_bytes, "Other bytes", "1 bytes", "from B6h"}));
}

// The fields start at column 5, this image at 25 and the other at 45. A row without a channel
// leaves the number blank, and an empty last cell adds no trailing blanks.
TEST_F(ImageDiffTest, LinesInColumnsForTheBoxAndForAStream) {
  use(b, 4, F118_025);
  use(a, 4, F118_00833);
  std::memcpy(a.radio_memory + ADDR_COMMENT, "TOWER", 5);
  ImageDiff d;
  ASSERT_EQ(image_diff(a, b, {1, false}, d), 2);
  char line[80];
  const size_t length = diff_heading(line, sizeof line);
  EXPECT_EQ(length, std::strlen(line));
  EXPECT_STREQ(line, " CH  Field               This image          Other image");
  diff_line(d.items[0], line, sizeof line);
  EXPECT_STREQ(line, "  5  Frequency           118.00833           118.02500");
  diff_line(d.items[1], line, sizeof line);
  EXPECT_STREQ(line, "     Comment             TOWER");
  // A short buffer is filled and terminated, never overrun.
  char small[12];
  std::memset(small, 'x', sizeof small);
  // Size 10 gives nine characters and the terminator; the return value is the length written, not
  // the length wanted.
  EXPECT_EQ(diff_line(d.items[0], small, 10), 9u);
  EXPECT_EQ(small[9], '\0');
  EXPECT_EQ(small[10], 'x');
}

}  // namespace
