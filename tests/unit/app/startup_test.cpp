// The whole start-up and shutdown over a real DOS view: the program in
// C:\PROG with the shipped text resources, C:\DATA current at start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shared_buffers.h"
#include "app/command_line.h"
#include "text/directories.h"
#include "commands/panels.h"
#include "files/settings.h"
#include "app/startup.h"
#include "commands/screen_handler.h"
#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "support/keys.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"
#include "image/document.h"
#include "sheets/sheet_table.h"

namespace {

// Runs kp5730_main, or start_up and shut_down directly, against a fake platform and a temporary
// DOS disk, then checks the global state, the screen and the settings file left behind. A run
// returns because the fake keyboard, polled from the main loop, moves the clock on and sooner or
// later presses Alt+F4. SetUp puts the program's files on the disk and installs that keyboard, so
// it must come before a run. What a run leaves in the layers stays readable until TearDown resets
// them.
std::string shipped_file(const char* name) {
  std::ifstream in(std::string(KP_SOURCE_DIR "/resources/") + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string shipped_resources() { return shipped_file("KP5730.OVL"); }

// The shipped text resources with `factor` - 1 sections of its own key
// after each section, holding a copy of its body: the shipped keys lie
// spread over a file `factor` times as large.
std::string grown_resources(int factor, int& sections) {
  const std::string shipped = shipped_resources();
  std::vector<size_t> starts;
  // Moves from line start to line start, since a key counts only in the first column of a line.
  for (size_t at = 0; at < shipped.size(); at = shipped.find('\n', at) + 1) {
    // A bare '#' line is not a key: it stays in the body of the section before it and is copied
    // along with that body.
    if (shipped[at] == '#' && at + 1 < shipped.size() && shipped[at + 1] != '\r' && shipped[at + 1] != '\n')
      starts.push_back(at);
    // After the last newline find gives npos, and npos + 1 wraps to 0: without this break the scan
    // would begin again at the top and never end.
    if (shipped.find('\n', at) == std::string::npos) break;
  }
  // Text before the first key is copied once. With no key at all the whole file is returned and
  // `sections` stays 0.
  std::string out = shipped.substr(0, starts.empty() ? shipped.size() : starts[0]);
  sections = 0;
  int serial = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : shipped.size();
    const std::string section = shipped.substr(starts[i], end - starts[i]);
    const std::string body = section.substr(section.find('\n') + 1);
    out += section;
    ++sections;
    // The loop header counts the copies too. With factor 100 each shipped section gets 99 copies,
    // so `sections` ends at 100 times the shipped number. `serial` runs on over the whole file, so
    // no two copies share a key.
    for (int k = 1; k < factor; ++k, ++sections) out += "#zz" + std::to_string(++serial) + "\r\n" + body;
  }
  return out;
}

// Time passes while the main loop waits for input, as it does for real.
// After a while the user presses Alt+F4, again and again until the editor
// ends; an editor that never ends is stopped and the test fails.
struct TickingKeyboard : platform::FakeKeyboard {
  // Alt+F4 is pressed at poll 2000 and then at every 50th poll that finds the buffer empty, which
  // leaves the idle work plenty of passes before the end.
  static constexpr int FIRST_EXIT_POLL = 2000;
  static constexpr int GIVE_UP_POLL = 20000;
  // Must be set before the first poll, which uses it without a check.
  platform::FakeClock* clock = nullptr;
  bool gave_up = false;
  void poll(int ms) override {
    FakeKeyboard::poll(ms);
    clock->advance(1);
    // The test for an empty buffer keeps the key from piling up while the editor has not yet taken
    // the last one.
    if (polls >= FIRST_EXIT_POLL && polls % 50 == 0 && buffer.empty()) press(KEY_ALT_F4);
    if (polls > GIVE_UP_POLL) {
      gave_up = true;
      request_quit();
    }
  }
};

// Time passes as long as the main loop asks to wait. A wait without limit
// is the idle editor asleep: there the user ends it with Alt+F4.
struct SleepingKeyboard : platform::FakeKeyboard {
  // Must be set before a run, while `display` may stay null: then no row is recorded.
  platform::FakeClock* clock = nullptr;
  const platform::FakeDisplay* display = nullptr;
  std::string first_channel_row;   // as shown when the editor fell asleep
  int timed_waits = 0;          // wake-ups at a deadline before the first sleep
  long asleep_at = -1;          // tick of the first wait without limit
  bool opening_gone = false;
  bool indexed = false;
  // The sign of `ms` tells the waits apart: above zero a deadline, below zero no limit, zero a
  // pass that does not wait. Everything is recorded up to the first wait without limit and is
  // frozen from then on.
  void poll(int ms) override {
    FakeKeyboard::poll(ms);
    if (asleep_at < 0 && ms > 0) {
      ++timed_waits;
      // The fake clock jumps over the whole wait, so the deadline has come when poll returns.
      clock->sleep_ms(ms);
    }
    if (asleep_at < 0 && ms < 0) {
      // The state is taken before the key is pressed, because the exit that follows changes the
      // screen and resets layers.
      asleep_at = clock->tick;
      opening_gone = !opening_shown();
      indexed = text_index_state() == IndexPhase::indexed;
      if (display != nullptr) first_channel_row = display->shown_text(8);
      press(KEY_ALT_F4);
    }
    // Backstop for an editor that never sleeps: `asleep_at` is then still -1 and `indexed` false,
    // so the checks after the run fail instead of the test hanging.
    if (polls > 100000) request_quit();
  }
};

// Drives are numbered from 1 for A, so C:\PROG reads "3:\PROG".
std::string text_of(const DirRecord& d) { return std::to_string(d.drive) + ":" + d.dir; }

// A death test matches only what the child writes to stderr, while the message goes to stdout.
// Call it only inside the EXPECT_EXIT statement, so that the test process keeps its own stdout.
void stdout_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

}  // namespace

// Members are destroyed in reverse order: the guard puts the former services back before
// `keyboard`, to which the installed ones point, is gone.
class Startup : public ::testing::Test {
 protected:
  platform::FakePlatform fake;
  TickingKeyboard keyboard;
  platform::ServicesGuard keyboard_guard;   // the fake keyboard comes back after the test
  testsupport::TempDos disk{"DATA"};

  void TearDown() override {
    EXPECT_FALSE(keyboard.gave_up) << "Alt+F4 did not end the editor";
    // The runs keep their state for the checks; it goes while the folder is here.
    reset_app_layer();
  }

  void SetUp() override {
    keyboard.clock = &fake.clock;
    platform::Services s;
    s.keyboard = &keyboard;
    platform::install(s);
    // The folder of this path becomes the program directory, where the resources and the settings
    // file lie; DATA is only the current directory.
    fake.process.path = "C:\\PROG\\KP5730.EXE";
    ASSERT_TRUE(disk.write("PROG/KP5730.OVL", shipped_resources()));
    ASSERT_TRUE(disk.write("PROG/KP5730IN.ICF", shipped_file("KP5730IN.ICF")));
  }

  int run(std::vector<std::string> args = {}) {
    // The pointers lead into `args`, which is taken by value and so outlives the call.
    std::vector<char*> argv{const_cast<char*>("kp5730")};
    for (std::string& a : args) argv.push_back(a.data());
    return kp5730_main(static_cast<int>(argv.size()), argv.data());
  }

  std::string settings_file() { return disk.read("PROG/KP5730.ENV"); }

  // Gives -1 if the file cannot be found. tm_year counts from 1900, so 101 stands for 2001.
  long file_year(const char* relative) {
    struct stat st {};
    if (stat(disk.host(relative).c_str(), &st) != 0) return -1;
    struct tm local {};
    localtime_r(&st.st_mtime, &local);
    return local.tm_year + 1900;
  }
};

TEST_F(Startup, NormalRunEndsWithAltF4AndWritesDefaultSettings) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text_of(program_dir()), "3:\\PROG");
  EXPECT_EQ(text_of(data_dir()), "3:\\DATA");
  EXPECT_FALSE(screen_auto_read_pending());
  EXPECT_STREQ(document().model_code, "2078");
  EXPECT_STREQ(document().model_revision, "0001");
  EXPECT_EQ(link_state().clone_memory_kb, 64);
  EXPECT_EQ(screen_refresh_delay(), 2);
  EXPECT_EQ(text_index_state(), IndexPhase::indexed) << "the indexer ran in the idle passes";
  EXPECT_STREQ(document().file_name, "NONAME.ICF") << "no file named: the editor works on a new one";
  EXPECT_EQ(handler_stack().handler_count, 0);
  // Defaults from colour section 0, written at exit.
  const std::string file = settings_file();
  ASSERT_EQ(file.size(), 90u);
  EXPECT_EQ(file.substr(0, 10), std::string(10, '\0'));
  // The length is given because the first byte is zero: a plain C string would end there and
  // compare as empty.
  EXPECT_EQ(file.substr(10, 16), std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16));
  EXPECT_EQ(static_cast<uint8_t>(file[42]), 17) << "palette 0, letter a: \"H\"";
  EXPECT_EQ(disk.current(), "C:\\DATA") << "the start directory is current again";
  EXPECT_GE(fake.terminal.restores, 1);
  EXPECT_EQ(fake.display.cursor_shape, platform::CursorShape::underline);
}

TEST_F(Startup, IdleEditorSleepsOnceTheOpeningBoxHasClosedAndTheTextsAreIndexed) {
  SleepingKeyboard sleeping;
  sleeping.clock = &fake.clock;
  platform::Services s;
  s.keyboard = &sleeping;
  // Replaces the fixture's keyboard for this test only. The guard is declared after `sleeping`, so
  // the old services are back before `sleeping` goes.
  const platform::ServicesGuard guard(s);
  EXPECT_EQ(run(), 0);
  ASSERT_GE(sleeping.asleep_at, 0) << "the idle editor never waited without a limit";
  EXPECT_TRUE(sleeping.opening_gone) << "the opening box's timer woke the editor until it closed";
  EXPECT_TRUE(sleeping.indexed) << "the idle indexer ran to the end before the editor slept";
  // The clock runs at the PC timer's 18.2065 ticks a second: 73 ticks are about 4.0 seconds.
  const double seconds = sleeping.asleep_at / 18.2065;
  EXPECT_LT(seconds, 6.0) << "the opening box closes after three to four seconds";
  // Two wake-ups a second and two to spare: asleep after 4 seconds, the editor may have woken 10
  // times at most.
  EXPECT_LE(sleeping.timed_waits, 2 * seconds + 2) << "woken only when the seconds change";
  EXPECT_LT(sleeping.polls, 5000) << "no pass without work in between";
}

TEST_F(Startup, TextResourcesAHundredTimesTheShippedOnesStartAndAreIndexedWhole) {
  int sections = 0;
  ASSERT_TRUE(disk.write("PROG/KP5730.OVL", grown_resources(100, sections)));
  // Makes sure the file really is large: more than 12000 sections at factor 100 means more than
  // 120 shipped ones.
  ASSERT_GT(sections, 12000);
  SleepingKeyboard sleeping;
  sleeping.clock = &fake.clock;
  sleeping.display = &fake.display;
  platform::Services s;
  s.keyboard = &sleeping;
  const platform::ServicesGuard guard(s);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(sleeping.indexed);
  EXPECT_EQ(text_index_count(), sections);
  // The row was copied when the editor fell asleep, as the screen after the run no longer shows
  // the channel list.
  EXPECT_NE(sleeping.first_channel_row.find("121.50000"), std::string::npos) << sleeping.first_channel_row;
}

TEST_F(Startup, SettingsAreWrittenOnlyWhenTheyDiffer) {
  // Zeroed first, so that the bytes not set below are known when the whole file is compared.
  Settings kept{};
  kept.port_choice = 1;
  kept.colour_scheme = 2;
  for (int i = 0; i < 16; ++i) kept.fg_remap[i] = kept.bg_remap[i] = static_cast<uint8_t>(i);
  const std::string bytes(reinterpret_cast<const char*>(&kept), sizeof kept);
  ASSERT_TRUE(disk.write("PROG/KP5730.ENV", bytes));
  // Any write would give the file today's date, so the old year shows whether it was touched.
  ASSERT_TRUE(disk.set_time("PROG/KP5730.ENV", 2001, 5, 6, 7, 8, 10));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(settings_file(), bytes);
  EXPECT_EQ(file_year("PROG/KP5730.ENV"), 2001) << "an unchanged file keeps its date";
  EXPECT_EQ(screen_fg_remap()[5], 5);
  // The port option changes them: the file is written.
  EXPECT_EQ(run({"/P1"}), 0);
  const std::string file = settings_file();
  ASSERT_EQ(file.size(), 90u);
  EXPECT_EQ(file[6], 0) << "port_choice COM1";
  EXPECT_EQ(file.substr(8), bytes.substr(8));
  EXPECT_NE(file_year("PROG/KP5730.ENV"), 2001);
}

TEST_F(Startup, PortOptionIsNotAppliedWhenTheFileIsMissing) {
  // One argument carries both options, C and P2. Port 2 is parsed as 1, yet with no settings file
  // to start from it does not reach the file written at exit.
  EXPECT_EQ(run({"/CP2", "radio"}), 0);
  EXPECT_EQ(last_command_line().port, 1);
  EXPECT_FALSE(screen_auto_read_pending()) << "option C is cancelled by the file named";
  EXPECT_STREQ(document().file_name, "RADIO.ICF");
  const std::string file = settings_file();
  ASSERT_EQ(file.size(), 90u);
  EXPECT_EQ(file[6], 0) << "the defaults' COM1 stays";
}

TEST_F(Startup, ShortSettingsFileMeansDefaultsAndAFullFileAtExit) {
  // 60 bytes of 1 instead of the full 90: any byte taken over from the short file would show as a
  // 1 where zeros are expected below.
  ASSERT_TRUE(disk.write("PROG/KP5730.ENV", std::string(60, '\x01')));
  EXPECT_EQ(run({"-p2"}), 0);
  const std::string file = settings_file();
  ASSERT_EQ(file.size(), 90u);
  EXPECT_EQ(file.substr(0, 10), std::string(10, '\0'));
  EXPECT_EQ(file[10], 0) << "remap from colour section 0, not the short file";
}

TEST_F(Startup, TooSmallDisplayEndsAtOnceWithExitCodeZero) {
  fake.display.set_size(79, 25);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake.display.console, "*Err: Display mode is too small. 80 x 25 needed, 79 x 25 here.");
  // Indexing is done in the idle passes of the main loop, so this phase shows that none took
  // place.
  EXPECT_EQ(text_index_state(), IndexPhase::indexing) << "the main loop did not run";
  EXPECT_EQ(settings_file().size(), 90u) << "the settings are still saved";
  EXPECT_EQ(disk.current(), "C:\\DATA");
}

TEST_F(Startup, ProgramPathWithoutDriveTakesTheStartDrive) {
  fake.process.path = "\\PROG\\KP5730.EXE";
  // 40 columns are below the minimum, so the run ends before the main loop, and the directories
  // are already set by then.
  fake.display.set_size(40, 25);   // end early
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text_of(program_dir()), "3:\\PROG");
  EXPECT_EQ(text_of(program_drive_dir()), "3:\\DATA");
}

TEST_F(Startup, MissingTextResourcesAreFatalBeforeTheScreenExists) {
  fake.process.path = std::string(300, 'X');   // cannot be told: the start directory stands in
  // The statement runs in a child process, so its exit and its changes to memory do not touch this
  // one. The pattern spans the whole output: nothing else may be printed.
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        run();
      },
      testing::ExitedWithCode(1), "^\\*Error: Cannot read 'KP5730\\.OVL'\\.\n\n$");
  ASSERT_TRUE(disk.write("DATA/KP5730.OVL", shipped_resources()));
  ASSERT_TRUE(disk.write("DATA/KP5730IN.ICF", shipped_file("KP5730IN.ICF")));
  fake.display.set_size(40, 25);
  // The same unusable path now works, because the start directory holds the files.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text_of(program_dir()), "3:\\DATA");
}

TEST_F(Startup, AProgramFolderOnNoDriveStopsAndNamesTheDriveSetting) {
  // The start directory holds the program's files: they are not taken instead.
  ASSERT_TRUE(disk.write("DATA/KP5730.OVL", shipped_resources()));
  ASSERT_TRUE(disk.write("DATA/KP5730IN.ICF", shipped_file("KP5730IN.ICF")));
  fake.process.on_no_drive = true;
  // The name holds the escape sequence that clears a terminal. The message must show its control
  // byte as '?', so that printing a folder name cannot act on the terminal.
  fake.process.path = "/opt/kp\x1b[2J5730";
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        run();
      },
      testing::ExitedWithCode(1),
      "^\\*Error: No drive holds the program folder '/opt/kp\\?\\[2J5730': map one to it in "
      "KP5730_DRIVES\\.\n\n$");
  EXPECT_FALSE(disk.exists("DATA/KP5730.ENV"));
}

// Shut-down resets every layer: a later start-up in the same process
// starts as the first did, whatever the run before left.
TEST_F(Startup, AShutDownLeavesEveryLayerAsAtProgramStartForTheNextStart) {
  std::vector<std::string> args{"kp5730", "/CP2"};
  std::vector<char*> argv{args[0].data(), args[1].data()};
  const StartOptions options{.argc = 2, .argv = argv.data(), .ignore_interrupt = false};
  // Start-up and shut-down are called separately here, so that the state between them can be
  // checked and single passes run by hand.
  ASSERT_TRUE(start_up(options));
  const int16_t handlers_at_start = handler_stack().handler_count;   // the root handler, the indexer
  ASSERT_TRUE(screen_auto_read_pending());
  for (int i = 0; i < 50; ++i) main_loop_step();   // the root handler hands over
  ASSERT_NE(current_sheet(), nullptr);
  shut_down();
  EXPECT_EQ(handler_stack().handler_count, 0) << "screen";
  EXPECT_FALSE(screen_ready()) << "screen";
  EXPECT_FALSE(text_resources_open()) << "text";
  EXPECT_EQ(program_dir().drive, 0) << "text";
  EXPECT_EQ(document().main, nullptr) << "image";
  EXPECT_EQ(settings().palette_0.entry[1], 0) << "files";
  EXPECT_EQ(link_state().clone_memory_kb, 0) << "link";
  EXPECT_EQ(current_sheet(), nullptr) << "sheets";
  EXPECT_FALSE(screen_auto_read_pending()) << "commands";
  EXPECT_EQ(last_command_line().port, -1) << "app";

  // Started without arguments: a port or a pending read seen after this could only come from the
  // first start's /CP2.
  ASSERT_TRUE(start_up({.ignore_interrupt = false}));
  EXPECT_EQ(handler_stack().handler_count, handlers_at_start);
  EXPECT_TRUE(screen_ready());
  EXPECT_EQ(text_of(program_dir()), "3:\\PROG");
  EXPECT_FALSE(screen_auto_read_pending());
  EXPECT_EQ(last_command_line().port, -1);
  shut_down();
}

class DisplayMinimum : public Startup {};

TEST_F(DisplayMinimum, ColumnsAndRowsOrColumnsAloneWithoutAComma) {
  struct Case {
    const char* minimum;
    int16_t cols, rows;
    bool too_small;
  };
  // Either measure alone can fail the display: 132 x 24 has the columns but not the rows. Without
  // a comma only the columns count, so 80 x 1 passes for "80". A leading blank is skipped.
  const Case cases[] = {
      {"80,25", 80, 25, false}, {"80,25", 79, 60, true}, {"80,25", 132, 24, true},
      {"80", 80, 1, false},     {"81", 80, 60, true},    {" 132,43", 132, 43, false},
  };
  // No start-up runs in this test, so the buffers and the directory are prepared by hand before
  // the resources are opened.
  allocate_shared_buffers();
  program_dir_reread();
  for (const Case& c : cases) {
    // Each case opens the resources anew, so the handlers of the case before are dropped first.
    handler_stack_reset();
    ASSERT_TRUE(disk.write("DATA/KP5730.OVL", std::string("#Bmindsp\r\n") + c.minimum + "\r\n#\r\n"));
    open_text_resources();
    fake.display.set_size(c.cols, c.rows);
    // Resizing the fake display is not enough: the program's own size is read again before the
    // check.
    screen_read_size();
    EXPECT_EQ(display_below_minimum(), c.too_small) << c.minimum << " on " << c.cols << "x" << c.rows;
  }
}
