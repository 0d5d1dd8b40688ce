/*
 * Prints headings and sheets to a file on the test disk and compares the text that arrives there.
 * When a job has no stream, each print call opens the output named by the "Dprn" resource, appends
 * to it and lets it go again, so the results of successive calls add up in one file. A job that
 * brings its own stream is written to directly and stays open. The last fixture sends the output
 * to the host's spooler instead, where a failure can show as late as the close.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "commands/print.h"
#include "extras_fixture.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "platform/posix/dos_posix.h"
#include "sheets/sheet_contents.h"

namespace {

// Lines of a printout: CR LF ends each.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Steps over both characters of each CR LF, so text that ends in one yields no empty last line.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // A tail without CR LF, such as a lone form feed, counts as a line and would upset a comparison
  // rather than be lost.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class PrintTest : public ExtrasTest {
 protected:
  // A fixed file name and a blank comment make the heading the same in each test: "NONAME.ICF / "
  // and sixteen blanks.
  explicit PrintTest(int rows = 25) : ExtrasTest("C:\\PRINT.TXT", rows) {
    document_set_file("NONAME.ICF", nullptr);
    std::memset(document().main->radio_memory + ADDR_COMMENT, ' ', COMMENT_SIZE);
  }

  std::string printout() const { return disk.read("PRINT.TXT"); }

  PrintJob job;

  // Defines the never-used spare sheet 13 as a table of `rows` rows of one
  // column of a kind that shows "?35", 9 wide, at (x, y).
  Sheet* table(int16_t rows, int16_t heading_lines, Layout layout, int16_t x, int16_t y) {
    table_template = {SheetKind::table, false, rows, heading_lines, layout,
                      {col(ColumnKind::unused_35), COLUMNS_END}};
    return sheet_define(SheetId::spare_13, table_template, x, y, &settings().palette_0,
                        KeyHelpPanel::mode_table);
  }

  SheetTemplate table_template{};  // the sheet keeps its column list
};

TEST_F(PrintTest, HeadingLineHoldsFileNameAndCommentAsPrintableCharacters) {
  ASSERT_TRUE(print_heading(job));
  EXPECT_EQ(printout(), "NONAME.ICF / " + std::string(16, ' ') + "\r\n\r\n");

  document_set_file("MY.ICF", nullptr);
  // Bytes 0x01, 0x80 and 0xFF each become one blank and 0x7F stays, so the printed comment is
  // still sixteen characters long.
  const char comment[] = "Tower\x01\x7F\x80\xFF" "Q      ";
  std::memcpy(document().main->radio_memory + ADDR_COMMENT, comment, COMMENT_SIZE);
  ASSERT_TRUE(print_heading(job));
  // Appended after the first one; only 0x20..0x7F print as they are.
  EXPECT_EQ(printout(), "NONAME.ICF / " + std::string(16, ' ') + "\r\n\r\n" +
                            "MY.ICF / Tower \x7F  Q      \r\n\r\n");
  // The job had no stream at the start and must have none after, or the next call would write to
  // it instead of opening the output.
  EXPECT_EQ(job.stream, nullptr);
}

TEST_F(PrintTest, NoSheetWritesTheFormFeed) {
  // The earlier contents must survive, since the output is opened for appending.
  disk.write("PRINT.TXT", "before\r\n");
  ASSERT_TRUE(print_sheets(job, nullptr));
  EXPECT_EQ(printout(), "before\r\n\f");
}

TEST_F(PrintTest, AJobWithItsOwnStreamWritesThereAndLeavesItOpen) {
  job.stream = platform::dos().open("C:\\OWN.TXT", "a");
  ASSERT_NE(job.stream, nullptr);
  ASSERT_TRUE(print_heading(job));
  ASSERT_TRUE(print_sheets(job, nullptr));
  // Still set after two calls, so closing is up to the caller. The test closes it before reading
  // the file, as buffered output may reach the disk only then.
  ASSERT_NE(job.stream, nullptr);
  ASSERT_TRUE(platform::dos().close(job.stream));
  EXPECT_EQ(disk.read("OWN.TXT"), "NONAME.ICF / " + std::string(16, ' ') + "\r\n\r\n\f");
  EXPECT_EQ(printout(), "") << "the output \"Dprn\" names is never opened";
}

TEST_F(PrintTest, TranslationFollowsTheCharacterMap) {
  // Starts at 1 because a zero byte would make the text an empty string.
  for (int c = 1; c < 256; ++c) {
    char text[2] = {static_cast<char>(c), '\0'};
    print_translate(text);
    char expected = static_cast<char>(c);
    // These are the frame characters of the PC character set. The order of the branches matters:
    // 0xBA, 0xC4 and 0xCD also lie in the range 0xB4 to 0xD6 of the last branch, but they must
    // become lines, not corners. A byte that no branch takes stays as it is.
    if (c == 0xB3 || c == 0xBA)
      expected = '|';
    else if (c == 0xC4 || c == 0xCD)
      expected = '-';
    else if (c == 0xDB || c == 0xB0 || c == ' ')
      expected = ' ';
    else if ((c >= 0xB4 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDA) || c == 0xDC)
      expected = '+';
    EXPECT_EQ(text[0], expected) << "byte " << std::hex << c;
  }
}

TEST_F(PrintTest, BoxedTableOfTenRowsPrintsFrameRowsAndBottomFrame) {
  Sheet* s = table(10, 0, Layout::boxed_list, 5, 3);
  ASSERT_TRUE(print_sheets(job, s));
  // The column is 9 wide, so the frame has nine dashes and "?35" is padded with six blanks. The
  // exact comparison also shows that no form feed follows; the call with a null sheet writes that.
  std::vector<std::string> expected = {"+---------+"};
  for (int r = 0; r < 10; ++r) expected.push_back("|?35      |");
  expected.push_back("+---------+");
  EXPECT_EQ(lines_of(printout()), expected);
  EXPECT_EQ(s->state, SheetState::closed) << "tables close again after printing";
}

TEST_F(PrintTest, EveryRowOfATallTablePrintsAndTheViewIsPutBack) {
  Sheet* s = table(40, 0, Layout::boxed_list, 5, 2);
  // A row other than the first, so that a cursor left at either end by the printing would be
  // noticed.
  s->cur_row = 7;
  // print_group() gets a sheet that is already open and a stream from its caller. Going through
  // print_sheets() would close the table, and the restored view could not be checked.
  sheet_set_state(s, SheetState::shown);
  ASSERT_LT(s->window->height, 40) << "the window shows only part of the rows";
  platform::DosStream* stream = platform::dos().open("C:\\PRINT.TXT", "a");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(print_group(stream, s));
  EXPECT_EQ(s->cur_row, 7);
  EXPECT_EQ(s->window->origin_row, s->origin_y);
  ASSERT_TRUE(platform::dos().close(stream));

  std::vector<std::string> expected = {"+---------+"};
  for (int r = 0; r < 40; ++r) expected.push_back("|?35      |");
  expected.push_back("+---------+");
  EXPECT_EQ(lines_of(printout()), expected);
}

// Channel i (0..18) in use, named "CH" and its number.
void name_channels() {
  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    uint8_t* at = document().main->radio_memory + i * CHANNEL_STRIDE;
    // Two decimal digits to a byte: 35 40 00 reads as 354000, and a third of that is 118000 kHz.
    at[0] = 0x35;  // 118.000 MHz in thirds of a kilohertz
    at[1] = 0x40;
    at[2] = 0x00;
    char name[8];
    // Three digits keep every name at five characters, "CH001" to "CH019", which is what the copy
    // below takes, without the terminating zero.
    std::snprintf(name, sizeof name, "CH%03d", i + 1);
    std::memcpy(at + CHANNEL_NAME_OFFSET, name, 5);
    // With the flags at zero, both the Inhibit and the Skip column print a dash.
    document().main->radio_memory[ADDR_FLAGS + i] = 0;
  }
}

// The channel list: both panes in one block of lines.
std::vector<std::string> channel_block() {
  std::vector<std::string> lines = {
      "+---+-------------------------------+ +---+-------------------------------+",
      "|CH |Frequency Name  Inhibit   Skip | |CH |Frequency Name  Inhibit   Skip |",
      "|No.|   (MHz)                       | |No.|   (MHz)                       |",
      "+---+-------------------------------+ +---+-------------------------------+",
  };
  for (int r = 0; r < 10; ++r) {
    char left[48], right[48];
    std::snprintf(left, sizeof left, "  %2d 118.00000 CH%03d    -       -    ", r + 1, r + 1);
    // Nineteen channels fill ten rows on the left and nine on the right. The tenth right row has
    // no channel and prints "--" and 33 blanks, which with the two leading blanks makes 37
    // columns, as wide as a filled row.
    if (r < 9)
      std::snprintf(right, sizeof right, "  %2d 118.00000 CH%03d    -       -    ", r + 11, r + 11);
    else
      std::snprintf(right, sizeof right, "  --%33s", "");
    lines.push_back(std::string(left) + " " + right);
  }
  return lines;
}

TEST_F(PrintTest, ChannelPanesPrintAsOneBlockWithHeadingsAndRowNumbers) {
  name_channels();
  // Only the left pane is passed, yet both print side by side and both must be closed afterwards.
  ASSERT_TRUE(print_sheets(job, sheet(SheetId::left_pane)));
  EXPECT_EQ(lines_of(printout()), channel_block());
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::closed);
  EXPECT_EQ(sheet(SheetId::right_pane)->state, SheetState::closed);
}

// A display too short for the panes: their rows are scrolled into view.
class PrintShortDisplay : public PrintTest {
 protected:
  PrintShortDisplay() : PrintTest(16) {}
};

TEST_F(PrintShortDisplay, ChannelPanesScrollThroughEveryRow) {
  name_channels();
  // Opened only to prove that fewer than ten rows fit, then closed again so that printing starts
  // from a closed sheet.
  sheet_set_state(sheet(SheetId::left_pane), SheetState::shown);
  ASSERT_LT(sheet(SheetId::left_pane)->window->height, 10);
  sheet_set_state(sheet(SheetId::left_pane), SheetState::closed);
  ASSERT_TRUE(print_sheets(job, sheet(SheetId::left_pane)));
  EXPECT_EQ(lines_of(printout()), channel_block());
}

TEST_F(PrintTest, ModeTablePrintsItsRulesLabelsAndTheFooterLine) {
  ASSERT_TRUE(print_sheets(job, sheet(SheetId::mode_table)));
  const std::vector<std::string> lines = lines_of(printout());
  // The rule above the heading line, the heading, the rule below it, the
  // sixteen rows and the footer rule.
  ASSERT_EQ(lines.size(), 20u) << printout();
  EXPECT_EQ(lines[0].find_first_not_of("+-"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[2].find_first_not_of("+-"), std::string::npos) << lines[2];
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // first data row begins with that label.
  EXPECT_EQ(lines[3].rfind("| Comment       |", 0), 0u) << lines[3];
  EXPECT_EQ(lines[19].find_first_not_of("+-"), std::string::npos) << lines[19];
}

class PrintFailure : public PrintTest {};

TEST_F(PrintFailure, UnopenableOutputGivesOne) {
  // The output is named in the text resources, so they have to be opened again before the new name
  // counts. Its folder does not exist, which makes each open fail.
  disk.write("KP5730/KP5730.OVL", resources_with_printer("C:\\NOSUCH\\PRINT.TXT"));
  open_text_resources();
  EXPECT_FALSE(print_heading(job));
  EXPECT_FALSE(print_sheets(job, nullptr));
  EXPECT_FALSE(print_sheets(job, table(10, 0, Layout::boxed_list, 5, 3)));
  EXPECT_EQ(job.stream, nullptr);
}

TEST_F(PrintFailure, FailedWriteGivesOne) {
  // The fault has to last through all three calls, so that each of them meets a failing write of
  // its own.
  platform::dos_inject_fault(platform::DOS_FAULT_WRITE, 0, 1000);
  EXPECT_FALSE(print_heading(job));
  EXPECT_FALSE(print_sheets(job, nullptr));
  EXPECT_FALSE(print_sheets(job, table(10, 0, Layout::boxed_list, 5, 3)));
  platform::dos_clear_faults();
  EXPECT_EQ(job.stream, nullptr);
}

}  // namespace

// "PRN" goes to the host's print spooler: a stand-in lpr on a PATH of its own.
class PrintSpooler : public ExtrasTest {
 protected:
  PrintSpooler() : ExtrasTest("PRN") {
    document_set_file("NONAME.ICF", nullptr);
    std::memset(document().main->radio_memory + ADDR_COMMENT, ' ', COMMENT_SIZE);
    // The search path is saved and then narrowed to one empty folder, so that no spooler of the
    // host can be found and no paper is printed. The destructor puts it back, because the
    // environment outlives the test.
    const char* path = std::getenv("PATH");
    old_path = path ? path : "";
    disk.make_dir("bin");
    setenv("PATH", disk.host("bin").c_str(), 1);
    setenv("KP_TEST_SPOOL", disk.host("spooled").c_str(), 1);
  }
  ~PrintSpooler() override { setenv("PATH", old_path.c_str(), 1); }

  PrintJob job;

  void spooler(const std::string& script) {
    ASSERT_TRUE(disk.write("bin/lpr", "#!/bin/sh\n" + script));
    // A freshly written script can't be run until it has the execute permission.
    ASSERT_TRUE(disk.set_mode("bin/lpr", 0755));
  }

  std::string old_path;
};

TEST_F(PrintSpooler, PrinterOutputGoesToTheSpooler) {
  // The script names cat by its full path, because the search path it inherits holds only the
  // test's own folder.
  spooler("exec /bin/cat > \"$KP_TEST_SPOOL\"\n");
  ASSERT_TRUE(print_heading(job));
  EXPECT_EQ(disk.read("spooled"), "NONAME.ICF / " + std::string(16, ' ') + "\r\n\r\n");
}

TEST_F(PrintSpooler, NoSpoolerOrAFailingOneGivesOne) {
  EXPECT_FALSE(print_heading(job)) << "no spooler installed";
  // The spooler takes everything and then fails: only closing can tell.
  spooler("/bin/cat > /dev/null\nexit 1\n");
  // All the bytes were accepted and the exit status came last, so the print call has to take the
  // result of the close into account.
  EXPECT_FALSE(print_heading(job));
  EXPECT_FALSE(print_sheets(job, nullptr));
  EXPECT_EQ(job.stream, nullptr);
}
