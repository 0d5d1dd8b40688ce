// The added options' own text file: what it reads, what it refuses, and
// that it is written only when something changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/options.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_dos.h"
#include "text/directories.h"

namespace {

// The size goes along with the text and leaves out the terminating zero, so options_parse is
// called here just as it is later with a buffer and the count from options_format.
Options parse(const std::string& text) { return options_parse(text.data(), text.size()); }

}  // namespace

// The sample mixes yes, off and 1 as switch values, blanks around an equals sign, and lines ending
// in \n alone as well as \r\n.
TEST(OptionsText, ReadsEachNameAndPassesOverWhatItDoesNotKnow) {
  const Options o = parse(
      "# a comment\r\n"
      "show_designators = yes\r\n"
      "readback_check=off\n"
      "backups_kept=7\r\n"
      "import_blanks_unnamed=1\r\n"
      "colour_of_the_sky=blue\r\n"
      "no equals sign here\r\n");
  EXPECT_TRUE(o.show_designators);
  EXPECT_FALSE(o.readback_check);
  EXPECT_EQ(o.backups_kept, 7);
  EXPECT_TRUE(o.import_blanks_unnamed);
}

// 9999 is accepted in the next test, so 10000 is the first count too high. 999999999999 is
// 0xE8D4A50FFF: cut to its low 16 bits it would be 4095, a valid count, so the range has to be
// checked before the value is narrowed.
TEST(OptionsText, ValuesOutOfRangeKeepTheirDefaults) {
  const Options defaults;
  const char* const cases[] = {
      "backups_kept=-1", "backups_kept=10000", "backups_kept=12x", "backups_kept=",
      "backups_kept=999999999999", "readback_check=maybe", "show_designators=2",
  };
  for (const char* line : cases) {
    const Options o = parse(line);
    EXPECT_EQ(o.backups_kept, defaults.backups_kept) << line;
    EXPECT_EQ(o.readback_check, defaults.readback_check) << line;
    EXPECT_EQ(o.show_designators, defaults.show_designators) << line;
  }
  EXPECT_EQ(parse("backups_kept=0").backups_kept, 0) << "0 keeps no backups";
}

TEST(OptionsText, FormatReadsBackAndRefusesATooSmallBuffer) {
  Options o;
  o.show_designators = true;
  o.readback_check = false;
  o.backups_kept = 9999;
  o.import_blanks_unnamed = true;
  char text[256];
  const size_t n = options_format(o, text, sizeof text);
  ASSERT_GT(n, 0u);
  const Options back = options_parse(text, n);
  EXPECT_TRUE(back.show_designators);
  EXPECT_FALSE(back.readback_check);
  EXPECT_EQ(back.backups_kept, 9999);
  EXPECT_TRUE(back.import_blanks_unnamed);

  // The name show_designators alone has 16 characters, which leaves no room for the terminating
  // zero.
  char small[16];
  // A return of 0 together with an empty string means a caller never finds half a text in the
  // buffer.
  EXPECT_EQ(options_format(o, small, sizeof small), 0u);
  EXPECT_EQ(small[0], '\0');
}

// The options are shared by the whole program, so they are reset on both sides of a test. The disk
// is a member and therefore exists before SetUp reads the program directory again.
class OptionsFile : public ::testing::Test {
 protected:
  platform::FakePlatform fake;
  testsupport::TempDos disk{"PROG"};
  void SetUp() override {
    program_dir_reread();
    options_reset();
  }
  void TearDown() override { options_reset(); }
};

TEST_F(OptionsFile, AMissingFileIsTheDefaultsAndIsNotWrittenForThem) {
  ASSERT_TRUE(options_load());
  EXPECT_FALSE(options().show_designators);
  EXPECT_TRUE(options().readback_check);
  ASSERT_TRUE(options_save_if_changed());
  EXPECT_FALSE(disk.exists("PROG/KP5730.OPT"));
}

TEST_F(OptionsFile, AChangeIsWrittenAndReadAtTheNextStart) {
  Options o = options();
  o.show_designators = true;
  o.backups_kept = 3;
  options_set(o);
  ASSERT_TRUE(options_save_if_changed());
  ASSERT_TRUE(disk.exists("PROG/KP5730.OPT"));

  // The reset drops the values held in memory, so the ones checked below must come from the file.
  options_reset();
  ASSERT_TRUE(options_load());
  EXPECT_TRUE(options().show_designators);
  EXPECT_EQ(options().backups_kept, 3);
}

// What counts is the options' values, not the text: "on", a comment line and the names left out
// are no reason to write the file again.
TEST_F(OptionsFile, AFileThatHoldsTheseOptionsIsLeftAsItIs) {
  const std::string written = "show_designators=on\r\n# kept as the user wrote it\r\n";
  ASSERT_TRUE(disk.write("PROG/KP5730.OPT", written));
  ASSERT_TRUE(options_load());
  EXPECT_TRUE(options().show_designators);
  ASSERT_TRUE(options_save_if_changed());
  EXPECT_EQ(disk.read("PROG/KP5730.OPT"), written);
}
