// DOS names cut to 8.3, paths split into drive, directory and name, and
// composed back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/fake/fake_platform.h"
#include "support/temp_dos.h"
#include "text/directories.h"
#include "text/dos_path.h"

namespace {

std::string text_of(const DirRecord& d) { return std::to_string(d.drive) + ":" + d.dir; }

// The first dot decides the split: "A.B.C.D" keeps "A", then the three characters "B.C" after that
// dot.
TEST(CutName83, KeepsEightBeforeTheDotAndThreeAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"NAME", "NAME"},
      {"ABCDEFGHIJ", "ABCDEFGH"},
      {"VERYLONGNAME.ICF", "VERYLONG.ICF"},
      {"X.TOOLONG", "X.TOO"},
      {"ABCDEFGH.IJKL", "ABCDEFGH.IJK"},
      {"ABCDEFGHIJ.K", "ABCDEFGH.K"},
      {"ABCDEFGHIJ.KLMNOPQRST", "ABCDEFGH.KLM"},
      {"ABCDEFGHI.JKLMNOPQRSTUVWXYZ", "ABCDEFGH.JKL"},
      {"A.B.C.D", "A.B.C"},
      {".ICF", ".ICF"},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) {
    char out[20];
    ASSERT_TRUE(cut_name_8_3(name, out, sizeof out)) << name;
    EXPECT_STREQ(out, expected) << name;
  }
  // "ABCDEFGH.ICF" is exactly 12 characters, so its terminator would need a thirteenth byte.
  char out[12];
  EXPECT_FALSE(cut_name_8_3("ABCDEFGH.ICF", out, sizeof out)) << "no room for the terminator";
  EXPECT_STREQ(out, "");
}

class Paths : public ::testing::Test {
 protected:
  platform::FakePlatform fake;
  // Makes C the current drive, which is where the 3 comes from for texts without a drive letter.
  // DATA itself is not filled in: such a text gets an empty directory.
  testsupport::TempDos disk{"DATA"};
};

TEST_F(Paths, SplitPathTakesDriveDirectoryAndThe83Name) {
  struct Case {
    const char* text;
    const char* dir;   // drive number, ":", directory text
    const char* name;
  };
  // The last separator divides directory from name, and the results are in upper case.
  // "../odd/A~1" becomes directory "..\ODD" and name "A~1". A digit is no drive letter, so
  // "1:NAME" passes whole as a name.
  const Case cases[] = {
      {"B:DATA\\VERYLONGNAME.ICF", "2:DATA", "VERYLONG.ICF"},
      {"x.toolong", "3:", "X.TOO"},
      {"c:\\radio\\my.icf", "3:\\RADIO", "MY.ICF"},
      {"\\", "3:\\", ""},
      {"SUB\\\\", "3:SUB", ""},
      {"z:", "26:", ""},
      {"ABCDEFGHIJ.KLMNOPQRST", "3:", "ABCDEFGH.KLM"},
      {"a\\b\\ABCDEFGHIJKLMNOPQRSTUVWXYZ.ICFXYZ", "3:A\\B", "ABCDEFGH.ICF"},
      {"1:NAME", "3:", "1:NAME"},
      {"..\\", "3:..", ""},
      // "/" parts names as DOS does, and "." and ".." are folders: no
      // name ever holds a "/" or is a "..".
      {"../odd/A~1", "3:..\\ODD", "A~1"},
      {"c:/radio/my.icf", "3:\\RADIO", "MY.ICF"},
      {"odd/..", "3:ODD\\..", ""},
      {"..", "3:..", ""},
      {".", "3:.", ""},
  };
  for (const Case& c : cases) {
    DirRecord dir{};
    // Filled beforehand, so that the rows expecting an empty name prove it was written.
    char name[NAME_8_3_SIZE] = "unchanged";
    ASSERT_TRUE(split_path(c.text, dir, name, sizeof name)) << c.text;
    EXPECT_EQ(text_of(dir), c.dir) << c.text;
    EXPECT_STREQ(name, c.name) << c.text;
  }
}

TEST_F(Paths, SplitPathRefusesWhatDoesNotFitAndChangesNothing) {
  DirRecord dir{7, "\\KEEP"};
  char name[NAME_8_3_SIZE] = "KEEP.ICF";
  // The leading backslash and 93 letters make 94 characters of directory, too many for the record.
  EXPECT_FALSE(split_path(("\\" + std::string(93, 'D') + "\\X.ICF").c_str(), dir, name, sizeof name));
  // Cutting to eight letters would make this name fit, yet a text of this length is refused as a
  // whole.
  EXPECT_FALSE(split_path(std::string(300, 'A').c_str(), dir, name, sizeof name));
  char small[8] = "KEEP";
  // The directory part would fit and only the name lacks room, so this checks that the directory
  // is not stored before the name is known to fit.
  EXPECT_FALSE(split_path("ABCDEFGH.ICF", dir, small, sizeof small));
  EXPECT_EQ(text_of(dir), "7:\\KEEP");
  EXPECT_STREQ(name, "KEEP.ICF");
  EXPECT_STREQ(small, "KEEP");
  // 92 characters of directory (with its leading backslash) still fit.
  EXPECT_TRUE(split_path(("\\" + std::string(91, 'D') + "\\X.ICF").c_str(), dir, name, sizeof name));
  EXPECT_EQ(std::strlen(dir.dir), 92u);
}

TEST_F(Paths, FullPathComposesDriveDirectoryAndName) {
  struct Case {
    DirRecord dir;
    const char* name;
    const char* path;
  };
  // Drive numbers outside 1 to 26 are clamped: 0 gives A and 40 gives Z. An empty directory
  // composes as the root, although enter_dir takes it as the drive's current directory. The root
  // gets no second backslash, while "SUB" gets one even when the name is empty.
  const Case cases[] = {
      {{3, "\\RADIO"}, "MY.ICF", "C:\\RADIO\\MY.ICF"},
      {{3, "\\"}, "*.ICF", "C:\\*.ICF"},
      {{3, ""}, "X", "C:\\X"},
      {{26, "SUB"}, "", "Z:SUB\\"},
      {{0, "\\"}, "A", "A:\\A"},
      {{40, "\\"}, "A", "Z:\\A"},
  };
  for (const Case& c : cases) {
    char out[64];
    ASSERT_TRUE(full_path(c.dir, c.name, out, sizeof out)) << c.path;
    EXPECT_STREQ(out, c.path);
  }
  char small[8] = "x";
  // The full path is 15 characters and needs 16 bytes. On failure the buffer is emptied, as
  // cut_name_8_3 does, whereas split_path leaves its outputs alone.
  EXPECT_FALSE(full_path(DirRecord{3, "\\RADIO"}, "MY.ICF", small, sizeof small));
  EXPECT_STREQ(small, "");
}

}  // namespace
