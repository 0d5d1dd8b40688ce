// The 8.3 cut, path splitting and the command line over a real DOS view:
// C:\START is current at start, the program lives in C:\PROG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/directories.h"
#include "app/dos_path.h"
#include "app/startup.h"
#include "platform/fake/fake_platform.h"
#include "screen/services.h"
#include "support/temp_dos.h"

namespace {

std::string text_of(const DirRecord& d) { return std::to_string(d.drive) + ":" + d.dir; }

}  // namespace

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
  char out[12];
  EXPECT_FALSE(cut_name_8_3("ABCDEFGH.ICF", out, sizeof out)) << "no room for the terminator";
  EXPECT_STREQ(out, "");
}

class CommandLine : public ::testing::Test {
 protected:
  platform::FakePlatform fake;
  testsupport::TempDos disk{"START"};

  void SetUp() override {
    disk.make_dir("PROG");
    read_dir(start_dir);
    data_dir = start_dir;
    ASSERT_TRUE(disk.enter("C:\\PROG"));   // start-up has made the program's directory current
    data_file_name[0] = '\0';
    auto_read = 0;
    port_option = -1;
  }

  void parse(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("KP5730")};
    for (std::string& a : args) argv.push_back(a.data());
    parse_command_line(static_cast<int>(argv.size()), argv.data());
  }
};

TEST_F(CommandLine, OptionGroups) {
  struct Case {
    std::vector<std::string> args;
    int auto_read, port;
  };
  const Case cases[] = {
      {{}, 0, -1},
      {{"/CP2"}, 1, 1},
      {{"/P2C"}, 1, 1},
      {{"-c", "-p2"}, 1, 1},
      {{"/p1"}, 0, 0},
      {{"/P3"}, 0, -1},
      {{"/PC"}, 1, -1},
      {{"/P2", "/P1"}, 0, 0},
      {{"-XP"}, 0, -1},
      {{"/" + std::string(100, 'C')}, 1, -1},   // option groups have no length limit
  };
  for (const Case& c : cases) {
    SetUp();
    parse(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(auto_read, c.auto_read) << what;
    EXPECT_EQ(port_option, c.port) << what;
    EXPECT_STREQ(data_file_name, "") << what;
    EXPECT_EQ(text_of(data_dir), text_of(start_dir)) << what;
  }
}

TEST_F(CommandLine, FileArgumentOnTheStartDrive) {
  parse({"radio"});
  EXPECT_STREQ(data_file_name, "RADIO.ICF");
  EXPECT_EQ(text_of(data_dir), "3:\\START");
  parse({"\\data\\my.txt"});
  EXPECT_STREQ(data_file_name, "MY.TXT") << "a later file argument replaces the earlier one";
  EXPECT_EQ(text_of(data_dir), "3:\\DATA") << "a root-based directory on the program's drive";
  parse({"sub\\verylongname.icf2"});
  EXPECT_STREQ(data_file_name, "VERYLONG.ICF") << "the extension is cut to 3 characters";
  EXPECT_EQ(text_of(data_dir), "3:\\START\\SUB") << "a relative directory from the start directory";
}

TEST_F(CommandLine, PathsWithoutADriveAreFromTheStartDirectoryWhereverTheProgramIs) {
  ASSERT_TRUE(disk.enter("Z:\\"));   // the program on another drive
  parse({"radio"});
  EXPECT_STREQ(data_file_name, "RADIO.ICF");
  EXPECT_EQ(text_of(data_dir), "3:\\START");
  parse({"old\\..\\mine.icf"});
  EXPECT_EQ(text_of(data_dir), "3:\\START\\OLD\\..");
  parse({"\\data\\my"});
  EXPECT_EQ(text_of(data_dir), "3:\\DATA");
  EXPECT_EQ(get_drive(), 26) << "the program's drive stays current";
}

TEST_F(CommandLine, BareNameOnAnotherDriveTakesThatDrivesCurrentDirectory) {
  parse({"z:radio"});
  EXPECT_STREQ(data_file_name, "RADIO.ICF");
  EXPECT_EQ(data_dir.drive, 26);
  EXPECT_EQ(get_drive(), 26) << "that drive is selected";
  EXPECT_EQ(disk.current(), std::string("Z:") + data_dir.dir);
}

TEST_F(CommandLine, ArgumentsThatCannotNameAFileAreIgnored) {
  const std::string name79 = std::string(75, 'A') + ".ICF";
  parse({std::string(76, 'B') + ".ICF"});   // 80 characters
  EXPECT_STREQ(data_file_name, "");
  EXPECT_EQ(text_of(data_dir), "3:\\START");
  parse({name79});
  EXPECT_STREQ(data_file_name, "AAAAAAAA.ICF");
}
