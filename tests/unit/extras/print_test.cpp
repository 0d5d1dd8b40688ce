#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "commands/print.h"
#include "extras_fixture.h"
#include "image/clone_image.h"
#include "platform/posix/dos_posix.h"
#include "sheets/sheet_contents.h"

namespace {

// Lines of a printout: CR LF ends each.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // Text after the last CR LF becomes a line of its own, and a text that ends in CR LF gets no
  // empty line at the end.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class PrintTest : public ExtrasTest {
 protected:
  PrintTest() {
    images_allocate();
    std::strcpy(data_file_name, "NONAME.ICF");
    std::memset(current_image->radio_memory + ADDR_COMMENT, ' ', COMMENT_SIZE);
  }

  std::string printout() const { return disk.read("PRINT.TXT"); }

  // Defines the never-used sheet 13 as a table of `rows` rows of one
  // 10-wide column (kind 31) at (x, y).
  Sheet* table(int16_t rows, int16_t heading_lines, uint8_t layout, int16_t x, int16_t y) {
    sheet_templates[13] = {KIND_TABLE, 0, rows, heading_lines, layout, {31, 0}};
    return sheet_define(13, &sheet_templates[13], x, y, &settings.palette_0, 0);
  }
};

TEST_F(PrintTest, HeadingLineHoldsFileNameAndCommentAsPrintableCharacters) {
  ASSERT_EQ(print_heading(), 0);
  EXPECT_EQ(printout(), "NONAME.ICF / " + std::string(16, ' ') + "\r\n\r\n");

  std::strcpy(data_file_name, "MY.ICF");
  const char comment[] = "Tower\x01\x7F\x80\xFF" "Q      ";
  // Copies exactly COMMENT_SIZE bytes: Tower, four special bytes, Q and six blanks make sixteen,
  // and the literal's end mark is left out. 0x01, 0x80 and 0xFF come out as blanks, 0x7F stays.
  std::memcpy(current_image->radio_memory + ADDR_COMMENT, comment, COMMENT_SIZE);
  ASSERT_EQ(print_heading(), 0);
  // Appended after the first one; only 0x20..0x7F print as they are.
  EXPECT_EQ(printout(), "NONAME.ICF / " + std::string(16, ' ') + "\r\n\r\n" +
                            "MY.ICF / Tower \x7F  Q      \r\n\r\n");
  EXPECT_EQ(print_stream, nullptr);
}

TEST_F(PrintTest, NoSheetWritesTheFormFeed) {
  disk.write("PRINT.TXT", "before\r\n");
  ASSERT_EQ(print_sheets(nullptr), 0);
  EXPECT_EQ(printout(), "before\r\n\f");
}

TEST_F(PrintTest, TranslationFollowsTheCharacterMap) {
  // Starts at 1 because a zero byte would end the string.
  for (int c = 1; c < 256; ++c) {
    char text[2] = {static_cast<char>(c), '\0'};
    print_translate(text);
    char expected = static_cast<char>(c);
    // The order of these tests matters. 0xBA, 0xC4 and 0xCD also lie in the range 0xB4 to 0xD6, so
    // they have to be picked out before it gives '+'. 0xD7 is in neither range and stays as it is.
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
  Sheet* s = table(10, 0, 0, 5, 3);
  ASSERT_EQ(print_sheets(s), 0);
  std::vector<std::string> expected = {"+----------+"};
  for (int r = 0; r < 10; ++r) {
    std::string cell = std::to_string(r) + ".31";
    expected.push_back("|" + cell + std::string(10 - cell.size(), ' ') + "|");
  }
  expected.push_back("+----------+");
  EXPECT_EQ(lines_of(printout()), expected);
  EXPECT_EQ(s->state, SHEET_CLOSED) << "tables close again after printing";
}

TEST_F(PrintTest, RowsBelowTheWindowAreScrolledIntoViewAndPrintedInOrder) {
  Sheet* s = table(40, 0, 0, 5, 2);
  // A cursor away from the top row, and a sheet already open, so that any scrolling done to print
  // can be seen to be put back.
  s->cur_row = 7;
  sheet_set_state(s, SHEET_SHOWN);
  ASSERT_LT(s->window->height, 40) << "the window shows only part of the rows";
  // print_group writes to a stream its caller has opened. The test therefore opens and closes it,
  // and reads the file after the close, when buffered text has been written out.
  print_stream = platform::dos().open("C:\\PRINT.TXT", "a");
  ASSERT_NE(print_stream, nullptr);
  EXPECT_EQ(print_group(print_stream, s), 0);
  // The cursor and the scroll position are what they were.
  EXPECT_EQ(s->cur_row, 7);
  EXPECT_EQ(s->window->origin_row, s->origin_y);
  ASSERT_TRUE(platform::dos().close(print_stream));
  print_stream = nullptr;

  const std::vector<std::string> lines = lines_of(printout());
  // Two frame lines and forty rows, so row r is at index r + 1.
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines.front(), "+----------+");
  EXPECT_EQ(lines.back(), "+----------+");
  for (int r = 0; r < 40; ++r) {
    const std::string cell = std::to_string(r) + ".31";
    EXPECT_EQ(lines[r + 1], "|" + cell + std::string(10 - cell.size(), ' ') + "|") << "row " << r;
  }
}

TEST_F(PrintTest, ChannelPanesPrintAsOneBlockWithHeadingsAndRowNumbers) {
  cell_text_hook = [](Sheet* s, int16_t kind, int16_t row) {
    return std::string(sheet_number(s) == 7 ? "L" : "R") + std::to_string(row) + "k" +
           std::to_string(kind);
  };
  ASSERT_EQ(print_sheets(sheet(7)), 0);
  // The top frame, two heading lines and the rule under them, then the ten
  // rows; this layout has no bottom frame, and the right pane, printed
  // beside the left one, does not come again on its own.
  std::vector<std::string> expected = {
      "+---+-------------------------------+ +---+-------------------------------+",
      "|CH |Freq      Name                 | |CH |Freq      Name                 |",
      "|No.| MHz                           | |No.| MHz                           |",
      "+---+-------------------------------+ +---+-------------------------------+",
  };
  for (int r = 0; r < 10; ++r) {
    char line[96];
    // Left rows are numbered 1 to 10 and right rows from 11. The tenth right row would be 20, past
    // the nineteen channels, so it shows "--", though its cells are still asked for and printed.
    std::snprintf(line, sizeof line, "  %2d L%dk1      L%dk2  L%dk3    L%dk4       %s R%dk1      R%dk2  R%dk3    R%dk4    ",
                  r + 1, r, r, r, r, r < 9 ? std::to_string(11 + r).c_str() : "--", r, r, r, r);
    expected.push_back(line);
  }
  EXPECT_EQ(lines_of(printout()), expected);
  EXPECT_EQ(sheet(7)->state, SHEET_CLOSED);
  EXPECT_EQ(sheet(8)->state, SHEET_CLOSED);
}

TEST_F(PrintTest, ModeTablePrintsItsRulesLabelsAndTheFooterLine) {
  cell_text_hook = [](Sheet*, int16_t kind, int16_t row) {
    return "v" + std::to_string(row) + "." + std::to_string(kind);
  };
  ASSERT_EQ(print_sheets(sheet(9)), 0);
  const std::vector<std::string> lines = lines_of(printout());
  // The rule above the heading line, the heading, the rule below it, the
  // sixteen rows and the footer rule.
  ASSERT_EQ(lines.size(), 20u) << printout();
  EXPECT_EQ(lines[0].find_first_not_of("+-"), std::string::npos) << lines[0];
  // rfind with position 0 looks at the start of the line and nowhere else, so these are prefix
  // checks.
  EXPECT_EQ(lines[1].rfind("|Mode settings", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].find_first_not_of("+-"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3].rfind("|Comment        |v0.6            |", 0), 0u) << lines[3];
  EXPECT_EQ(lines[18].rfind("|               |v15.6           |", 0), 0u) << lines[18];
  EXPECT_EQ(lines[19].find_first_not_of("+-"), std::string::npos) << lines[19];
}

class PrintFailure : public PrintTest {};

TEST_F(PrintFailure, UnopenableOutputGivesOne) {
  disk.write("KP5730/KP5730.OVL", resources_with_printer("C:\\NOSUCH\\PRINT.TXT"));
  // The fixture has already read the old printer name, so the changed resources are opened again.
  open_text_resources();
  EXPECT_EQ(print_heading(), 1);
  EXPECT_EQ(print_sheets(nullptr), 1);
  EXPECT_EQ(print_sheets(table(10, 0, 0, 5, 3)), 1);
  EXPECT_EQ(print_stream, nullptr);
}

TEST_F(PrintFailure, FailedWriteGivesOne) {
  platform::dos_inject_fault(platform::DOS_FAULT_WRITE, 0, 1000);
  EXPECT_EQ(print_heading(), 1);
  EXPECT_EQ(print_sheets(nullptr), 1);
  EXPECT_EQ(print_sheets(table(10, 0, 0, 5, 3)), 1);
  // EXPECT goes on after a failure, so the fault is lifted whatever the calls returned.
  platform::dos_clear_faults();
  EXPECT_EQ(print_stream, nullptr);
}

}  // namespace

// "PRN" goes to the host's print spooler: a stand-in lpr on a PATH of its own.
class PrintSpooler : public ExtrasTest {
 protected:
  PrintSpooler() : ExtrasTest("PRN") {
    images_allocate();
    std::strcpy(data_file_name, "NONAME.ICF");
    std::memset(current_image->radio_memory + ADDR_COMMENT, ' ', COMMENT_SIZE);
    const char* path = std::getenv("PATH");
    // Copied into a string before setenv, which may make the pointer from getenv invalid.
    old_path = path ? path : "";
    disk.make_dir("bin");
    // With this folder as the whole PATH, an lpr installed on the host is not found. The scripts
    // name /bin/cat in full for the same reason.
    setenv("PATH", disk.host("bin").c_str(), 1);
    setenv("KP_TEST_SPOOL", disk.host("spooled").c_str(), 1);
  }
  ~PrintSpooler() override { setenv("PATH", old_path.c_str(), 1); }

  void spooler(const std::string& script) {
    ASSERT_TRUE(disk.write("bin/lpr", "#!/bin/sh\n" + script));
    ASSERT_TRUE(disk.set_mode("bin/lpr", 0755));
  }

  std::string old_path;
};

TEST_F(PrintSpooler, PrinterOutputGoesToTheSpooler) {
  spooler("exec /bin/cat > \"$KP_TEST_SPOOL\"\n");
  ASSERT_EQ(print_heading(), 0);
  EXPECT_EQ(disk.read("spooled"), "NONAME.ICF / " + std::string(16, ' ') + "\r\n\r\n");
}

TEST_F(PrintSpooler, NoSpoolerOrAFailingOneGivesOne) {
  EXPECT_EQ(print_heading(), 1) << "no spooler installed";
  // The spooler takes everything and then fails: only closing can tell.
  spooler("/bin/cat > /dev/null\nexit 1\n");
  EXPECT_EQ(print_heading(), 1);
  EXPECT_EQ(print_sheets(nullptr), 1);
  EXPECT_EQ(print_stream, nullptr);
}
