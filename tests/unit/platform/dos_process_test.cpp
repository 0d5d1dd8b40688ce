// Child programs, the environment and ports.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/fake/fake_platform.h"
#include "platform/posix/dos_posix.h"
#include "support/scoped_env.h"
#include "support/temp_dos.h"

using testsupport::ScopedEnv;
using testsupport::TempDos;

namespace {

// Members are built in the order written. process is made from disk, so disk must stand before it,
// and process is then destroyed first.
struct Child {
  platform::FakePlatform fake;   // counts terminal hand-overs
  TempDos disk{"RADIO"};
  ScopedEnv env;
  std::unique_ptr<platform::Process> process = disk.make_process();

  // Writes a host shell script and then sets its mode. The default lets it be executed; 0644 makes
  // a file that exists but cannot be run.
  void program(const std::string& relative, const std::string& body, mode_t mode = 0755) {
    disk.write(relative, "#!/bin/sh\n" + body);
    disk.set_mode(relative, mode);
  }
  // Runs name with no arguments beyond itself, the list ending in a null pointer. The result is
  // the child's exit status, or -1 with a DOS code in error when it could not be started.
  int run(const char* name, bool search_path, int& error) {
    const char* argv[] = {name, nullptr};
    return process->run(name, argv, search_path, error);
  }
};

}  // namespace

// The script writes each argument on its own line, so a split or changed argument would show in
// args.txt. The two touch texts would create files if a shell read them. The upper-case name finds
// the lower-case host file, and pwd shows that the child starts in the DOS current folder.
TEST(DosProcess, RunsAProgramFromTheCurrentFolderWithoutAShell) {
  Child c;
  c.program("RADIO/kp5730cl", "printf '%s\\n' \"$@\" > args.txt\npwd > where.txt\nexit 7\n");
  const char* argv[] = {"KP5730CL", "/J1", "a b", "; touch hacked", "$(touch hacked2)", nullptr};
  int error = -1;
  EXPECT_EQ(c.process->run("KP5730CL", argv, false, error), 7);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(c.disk.read("RADIO/args.txt"), "/J1\na b\n; touch hacked\n$(touch hacked2)\n");
  EXPECT_EQ(c.disk.read("RADIO/where.txt"), c.disk.host("RADIO") + "\n");
  EXPECT_FALSE(c.disk.exists("RADIO/hacked"));
  EXPECT_FALSE(c.disk.exists("RADIO/hacked2"));
  // The terminal is handed to the child once and taken back once.
  EXPECT_EQ(c.fake.terminal.suspends, 1);
  EXPECT_EQ(c.fake.terminal.resumes, 1);
}

// A name without an extension tries .com before .exe: TOOL runs tool.com with status 1, and the
// full name is needed to reach Tool.exe. ONLY has no .com and falls through to .exe. A file
// without execute permission and a folder both exist, so they give access denied and not file not
// found.
TEST(DosProcess, ProgramNamesResolveInTheCurrentFolderOnly) {
  Child c;
  c.program("RADIO/tool.com", "exit 1\n");
  c.program("RADIO/Tool.exe", "exit 2\n");
  c.program("RADIO/only.exe", "exit 3\n");
  c.program("RADIO/plain", "exit 0\n", 0644);
  c.disk.make_dir("RADIO/SUB");
  c.program("bin/onpath", "exit 0\n");
  // PATH does hold the folder of onpath, so its row fails only because run was told not to search.
  c.env.set("PATH", c.disk.host("bin") + ":/usr/bin:/bin");
  struct Case {
    const char* name;
    int status, error;
  } cases[] = {
      {"TOOL", 1, 0},        {"tool.exe", 2, 0},     {"ONLY", 3, 0},
      {"C:\\RADIO\\ONLY.EXE", 3, 0},
      {"PLAIN", -1, platform::DOS_ACCESS_DENIED},
      {"SUB", -1, platform::DOS_ACCESS_DENIED},
      {"MISSING", -1, platform::DOS_FILE_NOT_FOUND},
      {"ONPATH", -1, platform::DOS_FILE_NOT_FOUND},   // no path search
      {"NODIR\\TOOL", -1, platform::DOS_PATH_NOT_FOUND},
  };
  for (const Case& k : cases) {
    int error = -1;
    EXPECT_EQ(c.run(k.name, false, error), k.status) << k.name;
    EXPECT_EQ(error, k.error) << k.name;
  }
  // Holds over failed starts as well as good ones: no row may leave the terminal suspended.
  EXPECT_EQ(c.fake.terminal.suspends, c.fake.terminal.resumes);
}

// With search_path set, names are looked up in PATH, here the bin folder alone. login-shell lies
// outside it and can be reached only through SHELL. COMMAND.COM leads there in either case and
// with a DOS folder before it.
TEST(DosProcess, PathSearchAndTheCommandInterpreter) {
  Child c;
  c.program("bin/myshell", "exit 4\n");
  c.program("login-shell", "exit 5\n");
  c.program("RADIO/LOCAL", "exit 0\n");
  c.env.set("PATH", c.disk.host("bin"));
  c.env.set("SHELL", c.disk.host("login-shell"));
  struct Case {
    const char* name;
    int status, error;
  } cases[] = {
      {"myshell", 4, 0},
      {"COMMAND.COM", 5, 0},   // no COMMAND.COM on the host: the login shell
      {"command.com", 5, 0},
      {"C:\\DOS\\COMMAND.COM", 5, 0},
      {"/bin/true", 0, 0},     // COMSPEC may name a host program
      {"NOSUCH", -1, platform::DOS_FILE_NOT_FOUND},
      {"LOCAL", -1, platform::DOS_FILE_NOT_FOUND},   // the current folder is not searched
  };
  for (const Case& k : cases) {
    int error = -1;
    EXPECT_EQ(c.run(k.name, true, error), k.status) << k.name;
    EXPECT_EQ(error, k.error) << k.name;
  }
}

// An ignored signal stays ignored across exec, so without a reset in the child the kill would do
// nothing and the script would end with 0. Death by a signal is reported as 128 plus its number,
// 130 for SIGINT.
TEST(DosProcess, TheChildGetsDefaultSignalHandlers) {
  Child c;
  c.program("RADIO/INTR", "kill -INT $$\nexit 0\n");
  struct sigaction ignore {}, before {}, after {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &before);
  int error = -1;
  EXPECT_EQ(c.run("INTR", false, error), 128 + SIGINT);
  // One call puts back the setting from before the test and hands over the one in force after the
  // run.
  sigaction(SIGINT, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);   // the parent's own setting is back
}

TEST(DosProcess, EnvironmentMemoryAndOwnPath) {
  Child c;
  c.env.set("COMSPEC", "/bin/sh");
  EXPECT_STREQ(c.process->environment("COMSPEC"), "/bin/sh");
  c.env.unset("COMSPEC");
  EXPECT_EQ(c.process->environment("COMSPEC"), nullptr);
  EXPECT_GT(c.process->free_memory(), 0u);

  char path[80];
  ASSERT_EQ(c.process->program_path(path, sizeof path), platform::ProgramPlace::found);
  EXPECT_EQ(path[1], ':');
  EXPECT_NE(std::string(path).find('\\'), std::string::npos);
  EXPECT_TRUE(c.disk.fs().exists(path)) << path;   // the DOS text leads back to the program
  // Four bytes cannot hold the path. The answer is unknown, not a cut DOS path that could name
  // something else.
  char small[4];
  EXPECT_EQ(c.process->program_path(small, sizeof small), platform::ProgramPlace::unknown);
}

// C: and Z: are both pointed at the temporary folder, so no DOS path leads to the test program.
// The result is then the host folder, without the program's name or a final slash.
TEST(DosProcess, AProgramFolderThatNoDriveShowsIsToldByItsHostPath) {
  TempDos disk;
  platform::PosixDosConfig config;
  const std::string elsewhere = disk.host("");
  config.home = elsewhere.c_str();
  const std::string drives = "Z=" + elsewhere;   // the test program lies outside both
  config.drives = drives.c_str();
  auto fs = platform::make_posix_dos_fs(config);
  auto process = platform::make_posix_process(*fs, nullptr);
  char path[4096];
  ASSERT_EQ(process->program_path(path, sizeof path), platform::ProgramPlace::on_no_drive);
  char* self = realpath("/proc/self/exe", nullptr);
  ASSERT_NE(self, nullptr);
  // The range ends at the last slash, which leaves it and the file name out.
  const std::string folder(self, std::strrchr(self, '/'));
  std::free(self);
  EXPECT_EQ(std::string(path), folder);
  char small[8];
  // Unlike a DOS path, this text is cut to fit: eight bytes take seven characters and the closing
  // null, and the answer stays on_no_drive.
  EXPECT_EQ(process->program_path(small, sizeof small), platform::ProgramPlace::on_no_drive);
  EXPECT_EQ(std::string(small), folder.substr(0, 7));
}

// A base of 0 for all four ports says that none is there. A write has no effect that the read
// after it can see.
TEST(DosProcess, NoSerialPortsOnTheHost) {
  auto ports = platform::make_posix_ports();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ports->com_port_base(i), 0) << i;
  ports->write_port(0x3FA, 0);
  EXPECT_EQ(ports->read_port(0x3FA), 0);
}
