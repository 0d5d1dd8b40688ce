// How the driver is started: its command lines, its folders, its log.
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "driver_harness.h"

namespace driver_test {
namespace {

// A marker the driver would not write itself, so finding it unchanged after a run shows that the
// exchange file was left alone.
constexpr char STALE[] = "STALE\r\n";

struct BadLine {
  // Becomes the test's name suffix, so it must be unique in the suite and made of letters and
  // digits.
  const char* name;
  std::vector<std::string> args;
};

class BadCommandLines : public DriverTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadCommandLines, StopWithOneLineOnStderr) {
  set_exchange(STALE);
  Outcome r = run(GetParam().args);
  EXPECT_EQ(r.status, 2);
  // A refused command line leaves the old exchange file in place; the caller learns of the refusal
  // from status 2 and stderr.
  EXPECT_EQ(exchange(), STALE);
  // rfind with position 0 can match at the start alone, so this is a "starts with" test.
  EXPECT_EQ(r.stderr_text.rfind("KP5730CL: ", 0), 0u) << r.stderr_text;
  // The first line feed must also be the last character, which means exactly one line. On empty
  // text both sides would equal npos, so the prefix check above is needed as well.
  EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << r.stderr_text;
  EXPECT_FALSE(exists(prog + "/radio"));
}

// Puts one job between arguments that are otherwise well formed, so that a refusal can come from
// the job alone.
std::vector<std::string> with_job(const char* job) { return {"KP5730.ICT", "/P1,9600", job, "/T1000"}; }

// Each case breaks one rule: a missing or doubled job, an exchange name outside the folder, a
// wrong field in the job, or a port that is not a usable digit. LetterInRevision has a capital O
// among the zeros.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadCommandLines,
    ::testing::Values(
        BadLine{"NoArguments", {}}, BadLine{"NoJob", {"KP5730.ICT", "/S", "/B10"}},
        BadLine{"NoExchangeName", {"/S", "/JT"}},
        BadLine{"ExchangeOutsideFolder", {"../KP5730.ICT", "/S", "/JT"}},
        BadLine{"UnknownJob", with_job("/JX2078,0000")}, BadLine{"BareJ", with_job("/J")},
        BadLine{"ProbeWithFields", with_job("/JT2078")},
        BadLine{"NoRevision", with_job("/JR2078")}, BadLine{"ShortRevision", with_job("/JR2078,01")},
        BadLine{"BlankInModel", with_job("/JR20 8,0001")},
        BadLine{"LetterInRevision", with_job("/JI2078,00O0")},
        BadLine{"BadTail", with_job("/JW2078,0000,,x,,0")},
        BadLine{"LongJob", with_job("/JR2078,0001,,,,0,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,")},
        BadLine{"TwoJobs", {"KP5730.ICT", "/JT", "/JI2078,0000"}},
        BadLine{"PortWithoutDigit", {"KP5730.ICT", "/Px,9600", "/JI2078,0000"}},
        BadLine{"PortZero", {"KP5730.ICT", "/P0,9600", "/JI2078,0000"}},
        BadLine{"BarePort", {"KP5730.ICT", "/P", "/JI2078,0000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, ArgumentsAreFoundByPrefixInAnyOrderAndCase) {
  // The unknown arguments "junk" and "/x" are passed over without an error, and the exchange name
  // is the one argument given in upper case.
  Outcome r = run({"KP5730.ICT", "junk", "/x", "/b10", "/jr2078,0001,,,,0", "/t7", "/p2,9600", "/s"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(exchange().substr(0, 10), "20780001\r\n");
  EXPECT_TRUE(exists(prog + "/radio/COM2.ICF"));
  EXPECT_FALSE(exists(prog + "/radio/COM1.ICF"));
}

TEST_F(DriverTest, ExchangeFileNameIgnoresCase) {
  // The existing lower-case file must be reused although the command line names it in upper case.
  // This needs a file system that tells the two spellings apart.
  write(prog + "/kp5730.ict", "");
  ASSERT_EQ(run(probe_args()).status, 0);
  EXPECT_FALSE(exists(prog + "/KP5730.ICT"));
  EXPECT_TRUE(std::regex_match(read(prog + "/kp5730.ict"), std::regex("[0-9]+\r\n")));
}

TEST_F(DriverTest, RadioFolderSettingTakesTheRadios) {
  std::string radios = root + "/radios";
  Outcome r = run(read_args('2'), {"KP5730CL_RADIO_DIR=" + radios});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  // Both files of the radio, memory and identity, follow the setting, and the default folder must
  // not appear as well.
  EXPECT_TRUE(exists(radios + "/COM2.ICF"));
  EXPECT_TRUE(exists(radios + "/COM2.ID"));
  EXPECT_FALSE(exists(prog + "/radio"));
}

TEST_F(DriverTest, DefaultRadioFolderIsBesideTheRealProgram) {
  install_initial_image(fixture_image());
  std::string bin = root + "/bin", work = root + "/work";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
  // The driver is started through a link, so the folder it was called from, its working directory
  // and its real folder are three different places.
  ASSERT_EQ(symlink((prog + "/KP5730CL").c_str(), (bin + "/KP5730CL").c_str()), 0);
  Outcome r = run_in(work, bin + "/KP5730CL", read_args(), {});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  // The link has to be resolved before the radio folder is derived; otherwise the radio would
  // appear under bin.
  EXPECT_TRUE(exists(prog + "/radio/COM1.ICF"));
  EXPECT_FALSE(exists(bin + "/radio"));
  EXPECT_FALSE(exists(work + "/radio"));
  // The exchange file is the working directory's; the radio is the real program folder's.
  EXPECT_EQ(read(work + "/KP5730.ICT"),
            "20780001\r\n#41" + comment_of(fixture_image()) + "\r\n" + data_lines(fixture_image()));
}

struct SetupCase {
  const char* name;
  const char* file;  // relative to the program folder
  // A std::string and not a literal, because some cases compute their text with lacking_image().
  std::string text;
};

class BadSetups : public DriverTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(BadSetups, StopWithoutAnAnswer) {
  const SetupCase& c = GetParam();
  // The radio folder must exist before a case can plant COM1 files in it; the driver has not run
  // yet to create it.
  ASSERT_EQ(mkdir((prog + "/radio").c_str(), 0755), 0);
  write(prog + "/" + c.file, c.text);
  set_exchange(STALE);
  Outcome r = run(read_args());
  // Status 3 marks a faulty setup, as against 2 for a faulty command line. The stale exchange file
  // survives in both.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(exchange(), STALE);
  EXPECT_EQ(r.stderr_text.rfind("KP5730CL: ", 0), 0u) << r.stderr_text;
  EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << r.stderr_text;
}

std::string lacking_image() {
  std::string text = clone_file("20780001", comment_of(fixture_image()), fixture_image());
  // A full row is 4 address digits, 2 count digits, 32 data digits and CR LF, 40 characters
  // together, so the cut removes exactly the last row.
  return text.substr(0, text.size() - 40);  // no row F0
}

// InitialImageLacksRow plants no radio memory, so the driver has to turn to the initial image and
// meets the gap there. The identity cases show that an unknown key, a line without "=" and a
// five-digit model stop the run instead of falling back to defaults.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSetups,
    ::testing::Values(SetupCase{"CorruptMemory", "radio/COM1.ICF", "20780001\r\n#\r\n00001\r\n"},
                      SetupCase{"MemoryLacksRow", "radio/COM1.ICF", lacking_image()},
                      SetupCase{"InitialImageLacksRow", "KP5730IN.ICF", lacking_image()},
                      SetupCase{"BandPlanOutOfRange", "radio/COM1.ID", "band_plan=4\n"},
                      SetupCase{"UnknownIdentityKey", "radio/COM1.ID", "bandplan=1\n"},
                      SetupCase{"IdentityLineWithoutValue", "radio/COM1.ID", "spacing_833\n"},
                      SetupCase{"LongModel", "radio/COM1.ID", "model=20789\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, RadioFolderThatIsAFileStops) {
  // A plain file stands where the folder should be, so the driver can neither use nor create it.
  write(root + "/radios", "");
  Outcome r = run(read_args(), {"KP5730CL_RADIO_DIR=" + root + "/radios"});
  EXPECT_EQ(r.status, 3);
}

TEST_F(DriverTest, LogHoldsEveryArgumentVector) {
  std::string log = root + "/driver.log";
  std::vector<std::string> env = {"KP5730CL_LOG=" + log};
  ASSERT_EQ(run(probe_args(), env).status, 0);
  ASSERT_EQ(run(write_args('2'), env).status, 0);
  // The refused run still has to appear in the log, so the arguments must be logged before they
  // are judged.
  ASSERT_EQ(run({"KP5730.ICT", "/JQ"}, env).status, 2);
  ASSERT_EQ(run({"KP5730.ICT", "/JT", "a\"b\\c\td\xE9"}, env).status, 0);
  // One JSON array for each run, in the order of the runs: the log is appended to and not started
  // anew.
  EXPECT_EQ(read(log),
            "[\"KP5730CL\",\"KP5730.ICT\",\"/S\",\"/JT\"]\n"
            "[\"KP5730CL\",\"KP5730.ICT\",\"/P2,9600\",\"/JW2078,0000,,,,0\",\"/T1000\",\"/S\","
            "\"/B10\",\"/W\"]\n"
            "[\"KP5730CL\",\"KP5730.ICT\",\"/JQ\"]\n"
            "[\"KP5730CL\",\"KP5730.ICT\",\"/JT\",\"a\\\"b\\\\c\\u0009d\\u00e9\"]\n");
}

}  // namespace
}  // namespace driver_test
