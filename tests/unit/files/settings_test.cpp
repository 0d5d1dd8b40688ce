// KP5730.ENV byte for byte, colour sections into the tables, and the
// repair of a settings file from outside.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_start.h"
#include "text/directories.h"
#include "files/settings.h"
#include "support/settings_edit.h"
#include "platform/fake/fake_platform.h"
#include "platform/posix/dos_posix.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

namespace {

// A #Bcol section holds one colour scheme. Its five lines fill fg_remap, bg_remap, palette_0,
// palette_1 and palette_2 in that order, one character per entry: 0 to 9 and A to V stand for 0 to
// 31, and in the fifth line Z gives 32 and ! gives 33.
const char* const COLOURS =
    "#m_selcol\r\n A@ B\r\n"
    "#Bcol0\r\n"
    "0123456789abcdef\r\n"            // lower case reads as upper case
    "FEDCBA9876543210\r\n"
    "0123456789ABCDEF\r\n"
    "GHIJKLMNOPQRSTUV\r\n"
    "Z!01\r\n"                        // a character outside code_digits; a short line
    "#Bcol1\r\n"
    "1111111111111111\r\n"
    "22222222\r\n"
    "AAAAAAAAAAAAAAAA123\r\n"         // only 16 entries exist
    "0\r\n"
    "\r\n"
    "#\r\n";

// This takes the raw bytes of the struct, which are also the file's layout: five 16-bit words and
// five tables of 16 bytes, 10 + 80 = 90 bytes. A std::string compares across zero bytes.
std::string bytes_of(const Settings& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

// All values are in range, so reading them back must change none. The doubled entries end at 30,
// and the last is set to 33, the highest a palette entry may have.
Settings sample() {
  Settings s{};
  s.band_plan = 2;
  s.spacing_833 = 1;
  s.edges_settable = 1;
  s.port_choice = 1;
  s.colour_scheme = 1;
  for (int i = 0; i < 16; ++i) {
    s.fg_remap[i] = static_cast<uint8_t>(15 - i);
    s.bg_remap[i] = static_cast<uint8_t>(i);
    s.palette_0.entry[i] = static_cast<uint8_t>(i);
    s.palette_1.entry[i] = static_cast<uint8_t>(16 + i);
    s.palette_2.entry[i] = static_cast<uint8_t>(i * 2);
  }
  s.palette_2.entry[15] = 33;
  return s;
}

}  // namespace

// The program path and the colour resource must be in place before start_up runs. Start-up leaves
// out the settings step, so a test can put its own KP5730.ENV on the disk first and then call
// read_settings.
class SettingsFile : public ::testing::Test {
 protected:
  platform::FakePlatform fake;
  testsupport::TempDos disk{"PROG"};

  void SetUp() override {
    fake.process.path = "C:\\PROG\\KP5730.EXE";
    ASSERT_TRUE(disk.write("PROG/KP5730.OVL", COLOURS));
    start_up(testsupport::start_without(
        {&StartOptions::settings, &StartOptions::screen, &StartOptions::sheets, &StartOptions::start_image}));
  }
  void TearDown() override { shut_down(); }
};

TEST_F(SettingsFile, ColourSectionFillsRemapsAndPalettesOnly) {
  // These fields get values other than 0 first, so a settings_defaults that cleared more than the
  // colours would show.
  testsupport::edit_settings([&](Settings& s) {
    s.band_plan = 3;
    s.port_choice = 1;
    s.colour_scheme = 1;
  });
  settings_defaults(0);
  EXPECT_EQ(settings().band_plan, 3);
  EXPECT_EQ(settings().port_choice, 1);
  EXPECT_EQ(settings().colour_scheme, 1) << "the caller sets the scheme";
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(settings().fg_remap[i], i);
    EXPECT_EQ(settings().bg_remap[i], 15 - i);
    EXPECT_EQ(settings().palette_0.entry[i], i);
    EXPECT_EQ(settings().palette_1.entry[i], 16 + i);
  }
  // The line has four characters; the twelve entries after them are 0.
  const uint8_t palette_2[16] = {32, 33, 0, 1};
  EXPECT_EQ(0, std::memcmp(settings().palette_2.entry, palette_2, 16));
  EXPECT_EQ(0, std::memcmp(screen_fg_remap(), settings().fg_remap, 16)) << "the remaps take effect at once";
  EXPECT_EQ(0, std::memcmp(screen_bg_remap(), settings().bg_remap, 16));
}

TEST_F(SettingsFile, ShortLinesLeaveZerosNotTheOldScheme) {
  // Scheme 0 is loaded first to leave old values behind. Its palette_1 holds 16 to 31, so the
  // zeros expected below show that the tables are cleared before the short lines are read.
  settings_defaults(0);
  settings_defaults(1);
  // Eight characters give eight entries of 2, and the rest are 0.
  const uint8_t bg[16] = {2, 2, 2, 2, 2, 2, 2, 2};
  EXPECT_EQ(0, std::memcmp(settings().bg_remap, bg, 16));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(settings().palette_0.entry[i], 10);
    EXPECT_EQ(settings().palette_1.entry[i], 0);
    EXPECT_EQ(settings().palette_2.entry[i], 0);
  }
}

// G is 0 here, although the same letter stands for 16 in a palette line: this function knows
// hexadecimal digits only.
TEST(HexDigitValue, DigitsAndLettersElseZero) {
  const std::pair<char, int> cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'F', 15},
                                        {'G', 0}, {'g', 0},  {' ', 0},  {'\0', 0}};
  for (const auto& [c, v] : cases) EXPECT_EQ(hex_digit_value(c), v) << c;
}

TEST_F(SettingsFile, FullFileIsReadByteForByte) {
  const Settings s = sample();
  ASSERT_TRUE(disk.write("PROG/KP5730.ENV", bytes_of(s)));
  EXPECT_TRUE(read_settings());
  EXPECT_EQ(bytes_of(settings()), bytes_of(s));
  // Little-endian words at fixed offsets.
  testsupport::edit_settings([&](Settings& s) {
    // The words are written as they stand, even out of range: 0x0201 becomes the bytes 01 02.
    // band_plan is at offset 0 and colour_scheme, the fifth word, at 8. palette_2 begins at 10 + 4
    // * 16 = 74, so its entry 15 is byte 89.
    s.band_plan = 0x0201;
    s.colour_scheme = 0x0403;
    s.palette_2.entry[15] = 0x2A;
  });
  ASSERT_TRUE(write_settings_file());
  const std::string file = disk.read("PROG/KP5730.ENV");
  ASSERT_EQ(file.size(), 90u);
  EXPECT_EQ(file[0], 0x01);
  EXPECT_EQ(file[1], 0x02);
  EXPECT_EQ(file[8], 0x03);
  EXPECT_EQ(file[9], 0x04);
  EXPECT_EQ(file[89], 0x2A);
}

TEST_F(SettingsFile, MissingOrShortFileFails) {
  EXPECT_FALSE(read_settings());
  const Settings s = sample();
  // 60 bytes cover the five words, three whole tables and the first two entries of palette_1. The
  // reset that follows clears the memory, so the last 30 bytes stay zero.
  ASSERT_TRUE(disk.write("PROG/KP5730.ENV", bytes_of(s).substr(0, 60)));
  settings_reset();
  EXPECT_FALSE(read_settings());
  EXPECT_EQ(bytes_of(settings()).substr(0, 60), bytes_of(s).substr(0, 60))
      << "a short file still fills the start";
  EXPECT_EQ(bytes_of(settings()).substr(60), std::string(30, '\0'));
}

TEST_F(SettingsFile, FieldsOutOfRangeTakeTheirDefaults) {
  Settings s = sample();
  // Each value lies beyond its range: band plans run from 0 to 3, and the other three fields take
  // 0 or 1. The eight bytes before offset 8 are these four words.
  s.band_plan = 4;
  s.spacing_833 = 2;
  s.edges_settable = 0xFFFF;
  s.port_choice = 2;
  ASSERT_TRUE(disk.write("PROG/KP5730.ENV", bytes_of(s)));
  ASSERT_TRUE(read_settings());
  EXPECT_EQ(settings().band_plan, 0);
  EXPECT_EQ(settings().spacing_833, 0);
  EXPECT_EQ(settings().edges_settable, 0);
  EXPECT_EQ(settings().port_choice, 0);
  EXPECT_EQ(bytes_of(settings()).substr(8), bytes_of(s).substr(8)) << "valid colours stay";

  // A scheme the resources do not offer: scheme 0 and its colours.
  s = sample();
  s.colour_scheme = 2;
  ASSERT_TRUE(disk.write("PROG/KP5730.ENV", bytes_of(s)));
  ASSERT_TRUE(read_settings());
  EXPECT_EQ(settings().colour_scheme, 0);
  // The sample has 0 here, so 15 can only have come from the resource's scheme 0.
  EXPECT_EQ(settings().bg_remap[0], 15);
  EXPECT_EQ(settings().port_choice, 1);

  // A table entry out of range: the colours of the file's scheme.
  for (auto spoil : {+[](Settings& t) { t.fg_remap[3] = 16; }, +[](Settings& t) { t.bg_remap[15] = 0xFF; },
                     +[](Settings& t) { t.palette_1.entry[0] = 34; }}) {
    // One bad entry has all five tables loaded again from the resource: fg_remap[3] goes from 12
    // to 1 and palette_1.entry[0] from 16 to 0. The scheme number itself is valid and stays.
    s = sample();
    spoil(s);
    ASSERT_TRUE(disk.write("PROG/KP5730.ENV", bytes_of(s)));
    ASSERT_TRUE(read_settings());
    EXPECT_EQ(settings().colour_scheme, 1);
    EXPECT_EQ(settings().fg_remap[3], 1) << "scheme 1";
    EXPECT_EQ(settings().palette_1.entry[0], 0);
  }
}

TEST_F(SettingsFile, FailedWriteLeavesTheOldFileWhole) {
  const Settings old = sample();
  ASSERT_TRUE(disk.write("PROG/KP5730.ENV", bytes_of(old)));
  // After the reset the settings in memory differ from the file, so a write that got through in
  // part would show.
  settings_reset();
  platform::dos_inject_fault(platform::DOS_FAULT_WRITE);
  EXPECT_FALSE(write_settings_file());
  EXPECT_EQ(disk.read("PROG/KP5730.ENV"), bytes_of(old));
  // No fault is cleared in between: the injected one was used up by the first write, and this one
  // succeeds.
  write_settings();
  EXPECT_EQ(disk.read("PROG/KP5730.ENV"), bytes_of(settings()));
}
