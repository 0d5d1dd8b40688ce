// Directory records, the current directory and drive through the DOS view,
// and the small text helpers of the application shell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/directories.h"
#include "text/text_utils.h"
#include "platform/fake/fake_platform.h"
#include "platform/posix/dos_posix.h"
#include "screen/services.h"
#include "support/temp_dos.h"

namespace {

// Puts both fields into one string so that a single comparison checks them; drives count from A as
// 1, so C:\RADIO reads as 3:\RADIO.
std::string text_of(const DirRecord& d) { return std::to_string(d.drive) + ":" + d.dir; }

}  // namespace

TEST(DirFromPath, TakesTheDriveAndTheDirectoryWithoutTrailingBackslashes) {
  // A single backslash after the drive is the root and stays, whereas a run of two is stripped to
  // nothing. The drive letter may be in either case.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\", "3:\\"},
      {"c:\\RADIO\\", "3:\\RADIO"},
      {"Z:\\A\\B", "26:\\A\\B"},
      {"C:", "3:"},
      {"C:\\\\", "3:"},        // only backslashes: the drive's current directory
      {"A:DATA\\\\", "1:DATA"},
  };
  for (const auto& [path, expected] : cases) {
    DirRecord d{};
    ASSERT_TRUE(dir_from_path(d, path)) << path;
    EXPECT_EQ(text_of(d), expected) << path;
  }
}

TEST(DirFromPath, RefusesWhatIsNoPathOrDoesNotFit) {
  const std::string longest = "C:\\" + std::string(92, 'D');   // 93 characters of directory
  // One more D makes 94 characters of directory, the first length that must be refused.
  const std::string too_long = longest + "D";
  DirRecord d{};
  ASSERT_TRUE(dir_from_path(d, longest.c_str()));
  EXPECT_EQ(std::strlen(d.dir), 93u);
  // In order: one character too long, empty, a letter without a colon, no drive, a digit as drive,
  // a colon without a letter, and null.
  for (const char* bad : {too_long.c_str(), "", "C", "RADIO", "1:\\X", ":\\", static_cast<const char*>(nullptr)}) {
    // The record starts with contents none of these inputs could produce, so even a partial write
    // before the refusal would show.
    DirRecord kept{7, "\\KEEP"};
    EXPECT_FALSE(dir_from_path(kept, bad)) << (bad ? bad : "null");
    EXPECT_EQ(text_of(kept), "7:\\KEEP") << "never cut into another directory";
  }
}

TEST(TextUtils, UpcaseAndCharPos) {
  // '{' comes right after 'z' in ASCII and '`' right before 'a', so these two catch a range that
  // is one too wide at either end.
  char text[] = "ab-Zy{";
  upcase_text(text);
  EXPECT_STREQ(text, "AB-ZY{");
  EXPECT_EQ(upcase_char('`'), '`');
  EXPECT_EQ(upcase_char(static_cast<char>(0xE4)), static_cast<char>(0xE4));
  // Positions count from 0: L is 0, S is 1, D is 2.
  EXPECT_EQ(char_pos("LSDHX", 'D'), 2);
  EXPECT_EQ(char_pos("LSDHX", 'Q'), -1);
  EXPECT_EQ(char_pos("", 'A'), -1);
  char backslashes[] = "\\\\";
  strip_backslashes(backslashes);
  EXPECT_STREQ(backslashes, "");
}

TEST(TextUtils, FormatNumbersTakesOnlyItsPlaceholdersAndFits) {
  const int32_t sizes[] = {80, 25, 60, -1};
  const struct {
    const char* format;
    size_t size;
    const char* out;
  } cases[] = {
      {" %d x %d needed, %d x %d here.", 64, " 80 x 25 needed, 60 x -1 here."},
      {"%s %x %% %d%", 64, "%s %x % 80%"},      // anything but %d and %% as it stands
      {"%d %d %d %d %d", 64, "80 25 60 -1 0"},  // values run out: 0
      {"%d needed", 6, "80 ne"},                // cut to the buffer
  };
  for (const auto& c : cases) {
    char out[64];
    // The size passed is the row's, not that of the array: with 6, five characters and the
    // terminator fit, so "80 needed" ends as "80 ne".
    format_numbers(out, c.size, c.format, sizes, 4);
    EXPECT_STREQ(out, c.out) << c.format;
  }
}

TEST(EscapeBackquotes, DoublesEveryBackquoteWithinTheSize) {
  char out[16];
  EXPECT_STREQ(escape_backquotes(out, sizeof out, "A`B.ICF"), "A``B.ICF");
  EXPECT_STREQ(escape_backquotes(out, sizeof out, "``"), "````");
  EXPECT_STREQ(escape_backquotes(out, sizeof out, "plain"), "plain");
  EXPECT_STREQ(escape_backquotes(out, sizeof out, nullptr), "");
  // Room for three characters and the terminator. After "ab" a doubled backquote would need five
  // bytes in all, so the output stops there instead of leaving half a pair.
  char four[4];
  EXPECT_STREQ(escape_backquotes(four, sizeof four, "ab`c"), "ab") << "a pair is never split";
  EXPECT_STREQ(escape_backquotes(four, sizeof four, "abcdef"), "abc");
}

class DirsOnDisk : public ::testing::Test {
 protected:
  // Declared before the disk, so the fake platform is constructed first and destroyed last.
  platform::FakePlatform fake;
  testsupport::TempDos disk{"START"};
  void SetUp() override {
    platform::set_device_error_handler(critical_error_handler);
    disk.make_dir("PROG");
    // Has to run while START is still the current directory, because the tests expect start_dir()
    // to keep naming it after they move elsewhere.
    start_dir_reread();
  }
};

TEST_F(DirsOnDisk, ReadAndEnterDirectories) {
  EXPECT_EQ(text_of(start_dir()), "3:\\START");
  DirRecord prog{3, "\\PROG"};
  EXPECT_TRUE(enter_dir(prog));
  DirRecord now{};
  read_dir(now);
  EXPECT_EQ(text_of(now), "3:\\PROG");
  EXPECT_TRUE(enter_dir(DirRecord{3, ""})) << "empty text: the drive's current directory";
  EXPECT_EQ(disk.current(), "C:\\PROG");
  EXPECT_FALSE(enter_dir(DirRecord{3, "\\NONE"}));
  EXPECT_FALSE(enter_dir(DirRecord{4, "\\"})) << "drive D is not mapped";
  // Neither the missing directory nor the unmapped drive may move the current drive away from C.
  EXPECT_EQ(get_drive(), 3);
  EXPECT_TRUE(enter_dir(start_dir()));
  EXPECT_EQ(disk.current(), "C:\\START");
}

TEST_F(DirsOnDisk, DeviceErrorsFailTheChangeAndReadTheStartDirectory) {
  // Cleared first, so that the 1 read below can only come from the injected fault.
  disk_error_set(false);
  platform::dos_inject_fault(platform::DOS_FAULT_DIRECTORY);
  EXPECT_FALSE(enter_dir(DirRecord{3, "\\PROG"}));
  EXPECT_EQ(disk_error(), 1);
  EXPECT_EQ(disk.current(), "C:\\START");
  // The same change now succeeds: an injected fault is used up by one failing call, which is why
  // it is injected again before read_dir.
  ASSERT_TRUE(enter_dir(DirRecord{3, "\\PROG"}));
  DirRecord now{};
  platform::dos_inject_fault(platform::DOS_FAULT_DIRECTORY);
  read_dir(now);
  // PROG is current at this point, so START can only come from the remembered start directory and
  // not from the disk.
  EXPECT_EQ(text_of(now), "3:\\START") << "the start directory stands in";
}
