// KP5730CL_FAIL: each injected failure as the editor would meet it.
#include <cstring>

#include "driver_harness.h"

namespace driver_test {
namespace {

// Placed in the exchange file before a run, this tells three results apart: the text still there
// means the driver did not touch the file, an empty file means it gave no answer, and anything
// else is its answer.
constexpr char STALE[] = "STALE\r\n";

enum class Which { probe, identify, read, write };

std::vector<std::string> args_of(Which job) {
  switch (job) {
    case Which::probe: return probe_args();
    case Which::identify: return identify_args();
    case Which::read: return read_args();
    case Which::write: return write_args();
  }
  return {};
}

// An identify answer has only the two header lines and no data rows. The first line is passed in,
// so a test can expect a changed model or revision.
std::string identity_answer(const char* line1) {
  return std::string(line1) + "\r\n#41" + comment_of(fixture_image()) + "\r\n";
}

struct Injection {
  const char* name;
  const char* fail;
  Which job;
  int status;
  std::string exchange;  // what the exchange file holds afterwards
};

class Injections : public DriverTest, public ::testing::WithParamInterface<Injection> {};

// The whole exchange file is compared, so leftovers of the old content or extra lines would fail
// as well.
TEST_P(Injections, ShapeTheAnswer) {
  const Injection& c = GetParam();
  install_initial_image(fixture_image());
  set_exchange(STALE);
  Outcome r = run(args_of(c.job), {std::string("KP5730CL_FAIL=") + c.fail});
  EXPECT_EQ(r.status, c.status) << r.stderr_text;
  EXPECT_EQ(exchange(), c.exchange);
}

// The rows also cover how entries are read. A prefix such as "JI:" limits an entry to one job, in
// either case, and an entry without one applies to the job being run. Blanks around entries and a
// trailing semicolon are accepted. Where several apply, exit wins over silent and silent over
// report, whatever their order.
INSTANTIATE_TEST_SUITE_P(
    Modes, Injections,
    ::testing::Values(
        Injection{"SilentProbe", "silent", Which::probe, 0, ""},
        Injection{"SilentIdentify", "JI:silent", Which::identify, 0, ""},
        Injection{"SilentRead", "jr:silent", Which::read, 0, ""},
        Injection{"Report81", "JI:report=81", Which::identify, 0, "*81\r\n"},
        Injection{"Report80", "JI:report=80", Which::identify, 0, "*80\r\n"},
        Injection{"Report1", "report=1", Which::read, 0, "*1\r\n"},
        Injection{"Report84", "JR:report=84", Which::read, 0, "*84\r\n"},
        Injection{"Report901", "report=901", Which::identify, 0, "*901\r\n"},
        Injection{"Report902", "JT:report=902", Which::probe, 0, "*902\r\n"},
        Injection{"ExitLeavesFile", "exit=3", Which::probe, 3, STALE},
        Injection{"ExitOnRead", "JR:exit=1", Which::read, 1, STALE},
        Injection{"NonNumericProbe", "JT:probe=abc", Which::probe, 0, "abc\r\n"},
        Injection{"EmptyProbe", "probe=", Which::probe, 0, "\r\n"},
        Injection{"OtherModel", "JI:model=2079", Which::identify, 0, identity_answer("20790001")},
        Injection{"OtherRevision", "revision=0002", Which::identify, 0,
                  identity_answer("20780002")},
        Injection{"OtherScope", "JR:report=81;JW:silent", Which::identify, 0,
                  identity_answer("20780001")},
        Injection{"SeveralEntries", " JI:report=81 ; JT:probe=7 ;", Which::probe, 0, "7\r\n"},
        Injection{"SilentBeforeReport", "report=84;silent", Which::identify, 0, ""},
        Injection{"ExitBeforeSilent", "silent;exit=5", Which::identify, 5, STALE}),
    [](const auto& info) { return std::string(info.param.name); });

using ReadFaults = DriverTest;

TEST_F(ReadFaults, MissingAddressSplitsItsRow) {
  Image image = fixture_image();
  install_initial_image(image);
  ASSERT_EQ(run(read_args(), {"KP5730CL_FAIL=JR:missing=9e"}).status, 0);
  std::string expected = "20780001\r\n#41" + comment_of(image) + "\r\n" + data_lines(image);
  std::string row = data_line(image, 0x90, 16);
  // Leaving out 0x9E splits the row in two: 14 bytes from 0x90 to 0x9D, then one byte at 0x9F. The
  // other fifteen rows stay as they are.
  expected.replace(expected.find(row), row.size(), data_line(image, 0x90, 14) + data_line(image, 0x9F, 1));
  EXPECT_EQ(exchange(), expected);
}

TEST_F(ReadFaults, MissingRangeDropsWholeRows) {
  Image image = fixture_image();
  install_initial_image(image);
  ASSERT_EQ(run(read_args(), {"KP5730CL_FAIL=missing=E0-FF"}).status, 0);
  std::string lines = data_lines(image);
  // Each row is 40 characters long: six for address and count, 32 for the data and two for the
  // line end. The first 14 rows end at 0xDF. The comment line still shows the text stored at 0xE0,
  // although those bytes are missing from the rows.
  EXPECT_EQ(exchange(), "20780001\r\n#41" + comment_of(image) + "\r\n" +
                            lines.substr(0, 14 * 40));
}

TEST_F(ReadFaults, WrongTagReplacesTheTagBytesOnly) {
  Image image = fixture_image();
  install_initial_image(image);
  ASSERT_EQ(run(read_args(), {"KP5730CL_FAIL=JR:tag=OldFormat"}).status, 0);
  // The nine characters of the given tag are padded with seven blanks to fill all 16 bytes, so
  // nothing of the old tag shows through.
  memcpy(image.bytes + 0xF0, "OldFormat       ", 16);
  EXPECT_EQ(exchange(), "20780001\r\n#41" + comment_of(image) + "\r\n" + data_lines(image));
  // The radio itself keeps its tag.
  ASSERT_EQ(run(read_args()).status, 0);
  // The second run has no injected fault, so this row shows what is really stored: the tag of the
  // fixture image.
  EXPECT_NE(exchange().find("\r\n00F0105A6F7276436C6F6E65466F726D617433\r\n"), std::string::npos);
}

struct WriteFault {
  const char* name;
  const char* fail;
  int status;
  // Kept apart from the exchange text because the two can disagree: with "noconfirm" the image is
  // stored, yet the file stays as it was sent.
  bool taken;            // the radio holds the new image afterwards
  const char* exchange;  // nullptr: the image sent, unchanged
};

class WriteFaults : public DriverTest, public ::testing::WithParamInterface<WriteFault> {};

// The exchange file alone cannot show whether the memory changed, so a second run without a fault
// reads it back. The new image differs from the fixture only in its 16 comment bytes, which is
// enough to tell the two apart.
TEST_P(WriteFaults, DecideWhetherTheRadioTakesTheImage) {
  const WriteFault& c = GetParam();
  install_initial_image(fixture_image());
  Image image = fixture_image();
  memcpy(image.bytes + 0xE0, "WRITTEN  IMAGE  ", 16);
  std::string sent = clone_file("20780000", comment_of(image), image);
  set_exchange(sent);
  Outcome r = run(write_args(), {std::string("KP5730CL_FAIL=") + c.fail});
  EXPECT_EQ(r.status, c.status) << r.stderr_text;
  EXPECT_EQ(exchange(), c.exchange ? std::string(c.exchange) : sent);
  ASSERT_EQ(run(read_args()).status, 0);
  Image held = c.taken ? image : fixture_image();
  EXPECT_EQ(exchange(), "20780001\r\n#41" + comment_of(held) + "\r\n" + data_lines(held));
}

// The last row shows that tag, missing and model have no effect on a write: the image is stored
// and the answer is the usual "*83".
INSTANTIATE_TEST_SUITE_P(
    Modes, WriteFaults,
    ::testing::Values(WriteFault{"NoConfirmation", "JW:noconfirm", 0, true, nullptr},
                      WriteFault{"NoAnswer", "JW:silent", 0, false, ""},
                      WriteFault{"ErrorReport", "JW:report=82", 0, false, "*82\r\n"},
                      WriteFault{"ExitStatus", "JW:exit=2", 2, false, nullptr},
                      WriteFault{"ReadOnlyFaultsIgnored", "tag=X;missing=00-FF;model=2079", 0,
                                 true, "*83\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteFaults, StoreChangesOnlyTheNamedBytesAndStillConfirms) {
  install_initial_image(fixture_image());
  Image image = fixture_image();
  set_exchange(clone_file("20780000", comment_of(image), image));
  // Two entries for two bytes; read jobs ignore them.
  ASSERT_EQ(run(write_args(), {"KP5730CL_FAIL=JW:store=10:37;store=ef:41"}).status, 0);
  EXPECT_EQ(exchange(), "*83\r\n");
  // If a read job applied this entry, byte 0x10 would come back as 00. The expected 0x37 shows
  // that the value from the write is still there.
  ASSERT_EQ(run(read_args(), {"KP5730CL_FAIL=store=10:00"}).status, 0);
  image.bytes[0x10] = 0x37;
  // This is the last byte of the comment, so the expected header line changes along with the data
  // row: its final blank becomes "A".
  image.bytes[0xEF] = 0x41;
  EXPECT_EQ(exchange(), "20780001\r\n#41" + comment_of(image) + "\r\n" + data_lines(image));
}

class BadGrammar : public DriverTest, public ::testing::WithParamInterface<const char*> {};

// One bad entry rejects the whole setting, even after a valid one as in "JT:silent;bogus". The
// driver must then leave the exchange file alone.
TEST_P(BadGrammar, StopsWithoutAnAnswer) {
  set_exchange(STALE);
  Outcome r = run(identify_args(), {std::string("KP5730CL_FAIL=") + GetParam()});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(exchange(), STALE);
  EXPECT_EQ(r.stderr_text.rfind("KP5730CL: ", 0), 0u) << r.stderr_text;
  // The first line feed is also the last character, so the message is exactly one line.
  EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1);
}

// Many entries lie just outside a limit: 256 for an exit status, 100 hex for an address, 1FF for a
// byte, 17 characters for a tag. Others have a range running backwards or lack a value. The
// literal "a\x01" "b" is split because the hex escape would otherwise take in the "b" as another
// digit.
INSTANTIATE_TEST_SUITE_P(Entries, BadGrammar,
                         ::testing::Values("frobnicate", "JX:silent", "JT:silent;bogus",
                                           "silent=1", "report", "report=", "report=8a",
                                           "exit=256", "exit=-1", "missing=1G",
                                           "missing=20-10", "missing=100", "model=20789",
                                           "revision=00a1", "tag=SEVENTEEN_CHARS__", "probe=a\x01" "b",
                                           "store=10", "store=100:00", "store=10:1FF", "store"));

}  // namespace
}  // namespace driver_test
