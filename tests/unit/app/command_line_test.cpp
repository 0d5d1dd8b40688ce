// The command line over a real DOS view: C:\START is current at start,
// the program lives in C:\PROG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "text/directories.h"
#include "app/startup.h"
#include "platform/fake/fake_platform.h"
#include "text/resource_keys.h"
#include "screen/services.h"
#include "support/temp_dos.h"
#include "image/document.h"

namespace {

std::string text_of(const DirRecord& d) { return std::to_string(d.drive) + ":" + d.dir; }

}  // namespace

class CommandLineParsing : public ::testing::Test {
 protected:
  platform::FakePlatform fake;
  testsupport::TempDos disk{"START"};

  void SetUp() override {
    disk.make_dir("PROG");
    start_dir_reread();
    ASSERT_TRUE(disk.enter("C:\\PROG"));   // start-up has made the program's directory current
    reset();
  }

  // The state start-up gives before it parses the command line.
  void reset() {
    data_dir_set(start_dir());
    document_forget_file();
    line = CommandLine{};
  }

  // Parses the arguments and applies them as start-up does.
  void parse(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("KP5730")};
    for (std::string& a : args) argv.push_back(a.data());
    line = parse_command_line(static_cast<int>(argv.size()), argv.data());
    apply_command_line(line);
  }

  CommandLine line;
};

TEST_F(CommandLineParsing, OptionGroups) {
  struct Case {
    std::vector<std::string> args;
    bool auto_read;
    int port;
  };
  const Case cases[] = {
      {{}, false, -1},
      {{"/CP2"}, true, 1},
      {{"/P2C"}, true, 1},
      {{"-c", "-p2"}, true, 1},
      {{"/p1"}, false, 0},
      {{"/P3"}, false, -1},
      {{"/PC"}, true, -1},
      {{"/P2", "/P1"}, false, 0},
      {{"/" + std::string(100, 'C')}, true, -1},   // option groups have no length limit
  };
  for (const Case& c : cases) {
    reset();
    parse(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.auto_read, c.auto_read) << what;
    EXPECT_EQ(line.port, c.port) << what;
    EXPECT_STREQ(document().file_name, "") << what;
    EXPECT_EQ(text_of(data_dir()), text_of(start_dir())) << what;
  }
}

// Anything but option letters and digits after the "/" or "-" makes the
// argument a file: an absolute host path holding "c" and "p1" is no option.
TEST_F(CommandLineParsing, AnArgumentWithOtherCharactersIsTheDataFile) {
  disk.write("START/clone/P1.ICF", "");
  for (const std::string& arg : {disk.host("START/clone/P1.ICF"), std::string("-XP")}) {
    reset();
    parse({arg});
    EXPECT_FALSE(line.auto_read) << arg;
    EXPECT_EQ(line.port, -1) << arg;
  }
  parse({disk.host("START/clone/P1.ICF")});
  EXPECT_STREQ(document().file_name, "P1.ICF");
  EXPECT_EQ(text_of(data_dir()), "3:\\START\\CLONE");
  parse({"-XP"});
  EXPECT_STREQ(document().file_name, "-XP.ICF") << "a file of that name in the start folder";
  EXPECT_EQ(text_of(data_dir()), "3:\\START");
}

// The argument is a host path from the start folder ("/" between names,
// long names, any case); the editor takes the DOS names the DOS view gives.
TEST_F(CommandLineParsing, AFileArgumentIsAHostPathTakenByItsDosName) {
  disk.write("START/odd/good.icf", "");
  disk.write("START/odd/Radio Backup.icf", "");
  disk.write("START/sub/verylongname.icf2", "");
  disk.write("PROG/x.icf", "");
  ASSERT_EQ(symlink(disk.host("PROG").c_str(), disk.host("START/link").c_str()), 0);
  struct Case {
    std::string arg;
    const char *name, *dir;
  };
  const std::string long_way = std::string("odd/..") + std::string(40, '/') + "/odd/./good.icf";
  const Case cases[] = {
      {"radio", "RADIO.ICF", "3:\\START"},   // missing, but a DOS name: Save can make it
      {"odd/good", "GOOD.ICF", "3:\\START\\ODD"},
      {"odd/GOOD.ICF", "GOOD.ICF", "3:\\START\\ODD"},
      {"odd/Radio Backup.icf", "RADIOB~1.ICF", "3:\\START\\ODD"},
      {"odd/RADIOB~1", "RADIOB~1.ICF", "3:\\START\\ODD"},   // the alias, as the editor shows it
      {"sub/verylongname.icf2", "VERYLO~1.ICF", "3:\\START\\SUB"},
      {"../PROG/x.icf", "X.ICF", "3:\\PROG"},
      {"link/x.icf", "X.ICF", "3:\\START\\LINK"},   // the link's path, as typed
      {"link/../START/odd/good.icf", "GOOD.ICF", "3:\\START\\ODD"},   // ".." as the host takes it
      {disk.host("START/odd/good.icf"), "GOOD.ICF", "3:\\START\\ODD"},
      {long_way, "GOOD.ICF", "3:\\START\\ODD"},   // a long host path, a short DOS one
      {"odd/", "", "3:\\START\\ODD"},             // a folder: the data folder, no file
      {"odd", "", "3:\\START\\ODD"},
  };
  for (const Case& c : cases) {
    reset();
    parse({c.arg});
    EXPECT_STREQ(document().file_name, c.name) << c.arg;
    EXPECT_EQ(text_of(data_dir()), c.dir) << c.arg;
    EXPECT_EQ(line.problem_key, nullptr) << c.arg;
    if (c.name[0] != '\0') {
      EXPECT_EQ(text_of(document().file_dir), c.dir) << c.arg;
    }
  }
}

TEST_F(CommandLineParsing, AFileThatCannotBeNamedInDosIsNotLoaded) {
  disk.write("START/odd/good.icf", "");
  struct Case {
    const char* arg;
    const char* problem;
    const char* dir;
  };
  const Case cases[] = {
      {"nowhere/x.icf", keys::folder_error, "3:\\START"},
      {"odd/good.icf/x.icf", keys::folder_error, "3:\\START"},
      {"odd/No Such File.icf", keys::file_not_found, "3:\\START\\ODD"},   // no DOS name to make it by
      {"odd\\good.icf", keys::file_not_found, "3:\\START"},            // a host name with a backslash
      {"odd/../../../../../../../../../../../../../..", nullptr, "26:\\"},
  };
  for (const Case& c : cases) {
    reset();
    parse({c.arg});
    EXPECT_STREQ(document().file_name, "") << c.arg;
    EXPECT_EQ(line.problem_key, c.problem) << c.arg;
    EXPECT_EQ(text_of(data_dir()), c.dir) << c.arg;
  }
  parse({"odd/good.icf", "nowhere/x.icf"});
  EXPECT_STREQ(document().file_name, "") << "a later file argument replaces the earlier one";
}

TEST_F(CommandLineParsing, PathsAreFromTheStartFolderWhereverTheProgramIs) {
  disk.write("START/odd/good.icf", "");
  ASSERT_TRUE(disk.enter("Z:\\"));   // the program on another drive
  parse({"radio"});
  EXPECT_STREQ(document().file_name, "RADIO.ICF");
  EXPECT_EQ(text_of(data_dir()), "3:\\START");
  parse({"odd/good.icf"});
  EXPECT_EQ(text_of(data_dir()), "3:\\START\\ODD");
  EXPECT_EQ(get_drive(), 26) << "the program's drive stays current";
}

TEST_F(CommandLineParsing, ArgumentsTooLongForAHostPathAreIgnored) {
  parse({"radio", std::string(ARGUMENT_MAX, 'B')});
  EXPECT_STREQ(document().file_name, "RADIO.ICF");
}
