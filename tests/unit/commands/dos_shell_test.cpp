/*
 * Runs dos_shell() over a fake process layer and checks both sides of the call: what is in force
 * while the shell runs, and what holds once it has returned. The hook that shell_runs() installs
 * copies the first part into seen, because dos_shell() has changed the screen, cursor and
 * resources again before a test can look. Each test therefore installs its hook and any resize
 * values first, calls dos_shell() and only then compares.
 */
#include "commands/dos_shell.h"

#include <string>
#include <vector>

#include "extras_fixture.h"
#include "sheets/prompts.h"
#include "support/screen_grid.h"

namespace {

constexpr char kNotice[] = "Type 'EXIT' to return to the program.\n";

class DosShellTest : public ExtrasTest {
 protected:
  // Starts in the program folder, so finding C:\DATA current later shows that dos_shell() went
  // there.
  DosShellTest() {
    EXPECT_TRUE(disk.enter("C:\\KP5730"));
    repaint_screen();
  }

  // What the shell saw when it ran.
  struct Seen {
    std::string console;
    platform::CursorShape cursor;
    bool resources_open;
    std::string directory;
  };

  // A nonzero dos_error plays a shell that never started: the run gives -1 and the error.
  // Otherwise the run gives the shell's own exit status.
  void shell_runs(int status, int dos_error = 0) {
    fake.process.on_run = [this, status, dos_error](const std::vector<std::string>&, bool,
                                                    int& error) {
      seen = {fake.display.console, fake.display.cursor_shape, text_resources().ftex != nullptr, disk.current()};
      // The size changes only after the snapshot, as if the shell had switched the video mode.
      // Zero columns leave the display alone.
      if (resize_to_cols > 0) fake.display.set_size(resize_to_cols, resize_to_rows, true);
      error = dos_error;
      return dos_error != 0 ? -1 : status;
    };
  }

  Seen seen{};
  int resize_to_cols = 0, resize_to_rows = 0;
};

TEST_F(DosShellTest, RunsComspecInTheDataDirectoryAndComesBack) {
  fake.process.env["COMSPEC"] = "/bin/zsh";
  // Exit status 5 belongs to the shell that ran, so it must leave neither an error nor a message.
  shell_runs(5);
  dos_shell();
  ASSERT_EQ(fake.process.runs.size(), 1u);
  EXPECT_EQ(fake.process.runs[0], std::vector<std::string>{"/bin/zsh"});
  EXPECT_EQ(seen.console, kNotice);
  EXPECT_EQ(seen.cursor, platform::CursorShape::underline);
  EXPECT_FALSE(seen.resources_open) << "the resource file is closed while the shell runs";
  EXPECT_EQ(seen.directory, "C:\\DATA");

  // Back: the resources open again, the data directory still current, the
  // normal screen cleared, the cursor hidden, no message for a shell that ran.
  EXPECT_NE(text_resources().ftex, nullptr);
  EXPECT_EQ(text_index_state(), IndexPhase::indexing);
  EXPECT_EQ(disk.current(), "C:\\DATA");
  EXPECT_EQ(fake.display.console, "");
  EXPECT_EQ(fake.display.cursor_shape, platform::CursorShape::hidden);
  EXPECT_STREQ(last_message(), "");
  EXPECT_EQ(last_shell_error(), 0);
}

TEST_F(DosShellTest, WithoutComspecTheCommandInterpreterIsSearchedOnThePath) {
  bool searched = false;
  // Has its own hook because shell_runs() ignores the search flag.
  fake.process.on_run = [&searched](const std::vector<std::string>&, bool search_path, int&) {
    searched = search_path;
    return 0;
  };
  dos_shell();
  ASSERT_EQ(fake.process.runs.size(), 1u);
  EXPECT_EQ(fake.process.runs[0], std::vector<std::string>{"COMMAND.COM"});
  EXPECT_TRUE(searched);
}

TEST_F(DosShellTest, AShellThatDoesNotStartIsReportedByItsError) {
  struct Case {
    int dos_error;
    const char* message;
  };
  // Only error 8 has a text of its own; the others share the general one.
  for (const Case& c : {Case{8, " Not enough memory to start the program."},
                        Case{2, " Cannot start the command shell."},
                        Case{5, " Cannot start the command shell."}}) {
    // Cleared so that a message from the round before cannot satisfy the check.
    show_message("");
    shell_runs(0, c.dos_error);
    dos_shell();
    EXPECT_EQ(last_shell_error(), c.dos_error);
    EXPECT_STREQ(last_message(), c.message) << c.dos_error;
    EXPECT_NE(fake.display.shown_text(24).find(c.message), std::string::npos)
        << fake.display.shown_text(24);
    EXPECT_EQ(disk.current(), "C:\\DATA");
  }
}

TEST_F(DosShellTest, NewDisplaySizeIsTakenAndBoxesStayOnRowsThatExist) {
  struct Case {
    // message_row is the last plane row still shown, min(rows, 25) - 1: 50 rows give 24, 20 rows
    // give 19.
    int cols, rows, message_row;
  };
  // The planes stay 80 x 25: a larger display shows them, a smaller one a part.
  for (const Case& c : {Case{80, 50, 24}, Case{80, 20, 19}, Case{100, 25, 24}}) {
    show_message("");
    resize_to_cols = c.cols;
    resize_to_rows = c.rows;
    // The start fails on purpose, so that there is a message whose row can be checked.
    shell_runs(0, 2);
    dos_shell();
    EXPECT_EQ(display_cols(), c.cols);
    EXPECT_EQ(display_rows(), c.rows);
    EXPECT_EQ(plane_rows(), 25);
    const std::string row = fake.display.shown_text(c.message_row);
    EXPECT_NE(row.find("Cannot start the command shell."), std::string::npos) << c.rows << ": " << row;
    // A centred box lies within the rows shown.
    Window* box = text_box_open("Anprn", Frame::box);
    ASSERT_NE(box, nullptr);
    // With 20 rows shown the sum may be at most 19.
    EXPECT_LT(box->row + box->height, std::min(c.rows, 25)) << c.rows;
    window_close(box);
  }
}

}  // namespace
