// Memory, fatal errors, the cursor, console output and the drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/fake/fake_platform.h"
#include "screen/services.h"
#include "screen/windows.h"

namespace {

// Death tests match what the child writes to standard error.
void stdout_to_stderr() {
  // Text still buffered must leave through the old descriptor first, or it would turn up in the
  // standard error that the death test matches.
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

// Writes a mark when the terminal is restored, so a test can see whether that happened before or
// after the error message.
class LoudTerminal : public platform::Terminal {
 public:
  void suspend() override {}
  void resume() override {}
  void restore() override { std::fputs("[restored]", stderr); }
};

// The two blocks must not share an address, and a request for 0 bytes still has to return a
// usable, non-null pointer.
TEST(MemAlloc, BlocksAreZeroFilledAndDistinct) {
  mem_set_budget(-1);
  auto* a = static_cast<unsigned char*>(mem_alloc(64));
  auto* b = static_cast<unsigned char*>(mem_alloc(64));
  EXPECT_NE(a, b);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], 0);
  EXPECT_NE(mem_alloc(0), nullptr);
}

// The first 60 bytes fit the budget of 100; 41 more would make 101, one too many. The expression
// is anchored at both ends, so the mark must come before the message and nothing else may be
// printed. The statement runs in a child process, so its budget and services do not reach the
// other tests.
TEST(MemAllocDeathTest, ExhaustionIsFatalAfterTheTerminalIsRestored) {
  EXPECT_EXIT(
      {
        platform::FakePlatform fake;
        LoudTerminal terminal;
        platform::Services s;
        s.terminal = &terminal;
        platform::install(s);
        stdout_to_stderr();
        mem_set_budget(100);
        mem_alloc(60);
        mem_alloc(41);
      },
      testing::ExitedWithCode(1), "^\\[restored\\]\\*Error: cannot allocate memory\\.\n\n$");
}

// After the reset screen_init has to allocate its blocks again, and 20000 bytes are too few for
// them.
TEST(MemAllocDeathTest, ScreenInitWithoutMemoryIsFatal) {
  EXPECT_EXIT(
      {
        platform::FakePlatform fake;
        stdout_to_stderr();
        window_engine_reset();   // no blocks from an earlier screen_init
        mem_set_budget(20000);
        screen_init();
      },
      testing::ExitedWithCode(1), "\\*Error: cannot allocate memory\\.\n\n$");
}

// Standard output is sent to /dev/null, so the match can succeed only if the message went to
// standard error. Should the redirection fail, exit code 9 makes the test fail instead of passing
// by accident.
TEST(FatalErrorDeathTest, TheMessageGoesToStandardErrorNotTheOutput) {
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) std::_Exit(9);
        fatal_error("not in the data", 1);
      },
      testing::ExitedWithCode(1), "^\\*Error: not in the data\n\n$");
}

// The count of 200 between the two anchors fails if the message is cut short or padded. The second
// check shows that the exit code is the caller's and not a fixed 1.
TEST(FatalErrorDeathTest, LongMessagesPrintWhole) {
  const std::string message(200, 'm');
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        fatal_error(message.c_str(), 1);
      },
      testing::ExitedWithCode(1), "^\\*Error: m{200}\n\n$");
  EXPECT_EXIT(fatal_error("other code", 3), testing::ExitedWithCode(3), "");
}

// The order of the cases matters, because the shape carries over from one to the next: 3 after 0
// and -1 after 2 both expect the shape that was already set.
TEST(Cursor, TypesMapToShapesAndOthersChangeNothing) {
  platform::FakePlatform fake;
  const std::pair<int16_t, platform::CursorShape> cases[] = {
      {0, platform::CursorShape::hidden}, {3, platform::CursorShape::hidden},
      {2, platform::CursorShape::block},  {-1, platform::CursorShape::block},
      {1, platform::CursorShape::underline}};
  for (const auto& [type, shape] : cases) {
    set_cursor_type(type);
    EXPECT_EQ(fake.display.cursor_shape, shape) << type;
  }
  set_cursor_pos(12, 7);
  EXPECT_EQ(fake.display.cursor_column, 12);
  EXPECT_EQ(fake.display.cursor_row, 7);
}

// Clearing drops "before", and the two later writes join up without anything between them.
TEST(Console, ClearAndWriteGoToTheConsole) {
  platform::FakePlatform fake;
  put_text("before");
  clear_display();
  put_text("*Err: ");
  put_text("text");
  EXPECT_EQ(fake.display.console_clears, 1);
  EXPECT_EQ(fake.display.console, "*Err: text");
}

// Drives A to D exist.
class FakeDrives : public platform::DosFs {
 public:
  int current_drive() override { return drive; }
  void select_drive(int d) override {
    // Drives count from 1, so 1 to 4 are A to D. Other numbers are ignored without an error, and a
    // caller learns the outcome only by asking for the current drive.
    if (d >= 1 && d <= 4) drive = d;
  }
  // The test below needs only the two drive methods above. The remaining calls give fixed answers
  // and touch no files.
  int current_directory(char*, int) override { return 0; }
  int change_directory(const char*) override { return 0; }
  int make_directory(const char*) override { return 0; }
  bool exists(const char*) override { return false; }
  int remove_file(const char*) override { return 0; }
  int rename_file(const char*, const char*) override { return 0; }
  platform::DosStream* open(const char*, const char*) override { return nullptr; }
  platform::DosStream* open_replacing(const char*, bool) override { return nullptr; }
  bool commit(platform::DosStream*) override { return false; }
  bool close(platform::DosStream*) override { return true; }
  int find_first(const char*, uint8_t, platform::FindEntry&) override { return 18; }
  int find_next(platform::FindEntry&) override { return 18; }
  int last_error() override { return 0; }
  int drive = 3;
};

// Drive 26 is outside the fake's range, so drive 1 from the call before must still be current. The
// guard is declared after the drives and therefore ends before they do.
TEST(Drive, SelectingAMissingDriveLeavesTheCurrentOne) {
  FakeDrives drives;
  platform::Services s;
  s.dos = &drives;
  const platform::ServicesGuard guard(s);
  EXPECT_EQ(get_drive(), 3);
  set_drive(1);
  EXPECT_EQ(get_drive(), 1);
  set_drive(26);
  EXPECT_EQ(get_drive(), 1);
}

}  // namespace
