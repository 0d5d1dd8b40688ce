// The four jobs' answers byte for byte, and what a write does to the radio.
#include <cstring>
#include <regex>

#include "driver_harness.h"

namespace driver_test {
namespace {

using Jobs = DriverTest;

TEST_F(Jobs, ProbeAnswersADecimalLineWithoutTouchingARadio) {
  Outcome r = run(probe_args());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(std::regex_match(exchange(), std::regex("[0-9]+\r\n"))) << exchange();
  // A probe must not create a radio as a side effect, unlike identify, read and write.
  EXPECT_FALSE(exists(prog + "/radio"));
}

struct IdentityCase {
  const char* id_file;  // nullptr: none, the radio starts with defaults
  const char* header;   // line 1 and the identity bytes
};

class IdentifyBytes : public DriverTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentifyBytes, HeaderCarriesModelIdentityBytesAndComment) {
  const IdentityCase& c = GetParam();
  install_initial_image(fixture_image());
  if (c.id_file) {
    // The identity file has to be in place before the first run, since a radio without one is
    // given the defaults.
    ASSERT_EQ(mkdir((prog + "/radio").c_str(), 0755), 0);
    write(prog + "/radio/COM1.ID", c.id_file);
  }
  Outcome r = run(identify_args());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  std::string header = c.header;
  EXPECT_EQ(exchange(), header.substr(0, 8) + "\r\n#" + header.substr(8) +
                            comment_of(fixture_image()) + "\r\n");
}

// The first identity character is the digit 0 plus the band plan, plus 4 with 8.33 kHz spacing:
// the defaults (plan 0, spacing on) give 4, plan 1 with spacing gives 5, plan 3 without gives 3.
// The second is 1 when the edges are settable, otherwise 0. The texts also show that CR LF ends,
// note lines, empty lines and blanks around key and value are accepted.
INSTANTIATE_TEST_SUITE_P(
    Identities, IdentifyBytes,
    ::testing::Values(
        IdentityCase{nullptr, "2078000141"},
        // 0x35: band plan 1 with 8.33 kHz; 0x30: edges fixed.
        IdentityCase{"band_plan=1\r\nspacing_833=1\r\nedges_settable=0\r\n", "2078000150"},
        IdentityCase{"# notes\n\n band_plan = 3 \nspacing_833=0\n", "2078000131"},
        IdentityCase{"model=2079\nrevision=0002\n", "2079000241"}));

TEST_F(Jobs, FirstUseCreatesTheIdentityFileWithDefaults) {
  ASSERT_EQ(run(identify_args()).status, 0);
  std::string id = radio_file("COM1.ID");
  // The line feed on both sides makes each search match a whole line, so "band_plan=0" cannot be
  // found inside a longer entry.
  for (const char* line : {"\nband_plan=0\n", "\nspacing_833=1\n", "\nedges_settable=1\n",
                           "\nmodel=2078\n", "\nrevision=0001\n"})
    EXPECT_NE(id.find(line), std::string::npos) << line;
}

TEST_F(Jobs, ReadAnswersTheWholeMemory) {
  Image image = fixture_image();
  install_initial_image(image);
  Outcome r = run(read_args());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  std::string text = exchange();
  EXPECT_EQ(text, "20780001\r\n#41" + comment_of(image) + "\r\n" + data_lines(image));
  // Row F0 written out by hand: address 00F0, count 10 hex for 16 bytes, then the bytes. It checks
  // the row format independently of the data_lines helper.
  EXPECT_NE(text.find("\r\n00F0105A6F7276436C6F6E65466F726D617433\r\n"), std::string::npos);
}

TEST_F(Jobs, CommentBytesOutsideCharactersAreBlankedInLine2Only) {
  Image image = fixture_image();
  // The literal is split after \x90 because the D that follows would otherwise be read as a
  // further hex digit of the escape.
  memcpy(image.bytes + 0xE0, "A\nB\rC\x90" "D\x1F", 8);
  install_initial_image(image);
  ASSERT_EQ(run(read_args()).status, 0);
  std::string text = exchange();
  EXPECT_EQ(text.substr(0, 31), "20780001\r\n#41A B C D 8.1 GND \r\n");
  // The data row still carries the raw bytes 0A, 0D, 90 and 1F; blanking them here would change
  // the memory on a read followed by a write.
  EXPECT_NE(text.find("\r\n00E010410A420D4390441F"), std::string::npos);
}

TEST_F(Jobs, RadioKeepsItsMemoryOnceCreated) {
  install_initial_image(fixture_image());
  ASSERT_EQ(run(read_args()).status, 0);
  std::string first = exchange();
  Image other = fixture_image();
  // One differing byte is enough to show whether the second run looked at the initial image again.
  other.bytes[0x10] ^= 0xFF;
  install_initial_image(other);
  ASSERT_EQ(run(read_args()).status, 0);
  EXPECT_EQ(exchange(), first);
  EXPECT_EQ(radio_file("COM1.ICF"), clone_file("20780001", comment_of(fixture_image()), fixture_image()));
}

TEST_F(Jobs, WithoutAnInitialImageTheRadioStartsFromTheDefaultImage) {
  Outcome r = run(read_args());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const char* expected =
      "20780001\r\n"
      "#41                \r\n"
      "00001036450000000000003540000000000000\r\n"
      "00101035400000000000003540000000000000\r\n"
      "00201035400000000000003540000000000000\r\n"
      "00301035400000000000003540000000000000\r\n"
      "00401035400000000000003540000000000000\r\n"
      "00501035400000000000003540000000000000\r\n"
      "00601035400000000000003540000000000000\r\n"
      "00701035400000000000003540000000000000\r\n"
      "00801035400000000000003540000000000000\r\n"
      // channel 19, default 121.500, fixed bytes
      "00901035400000000000003645000080000000\r\n"
      "00A01000000000000000000000000000000000\r\n"
      // flags: channel 1 in use, 2..19 blank
      "00B01000808080808080808080808080808080\r\n"
      // band edges 118.000 136.975 108.000 117.975
      "00C01080808000354000410925324000353925\r\n"
      "00D01000000000000000000000000000000000\r\n"
      "00E01020202020202020202020202020202020\r\n"
      "00F0105A6F7276436C6F6E65466F726D617433\r\n";
  EXPECT_EQ(exchange(), expected);
}

// The image as the editor sends it: revision 0000 and line 2 without
// identity bytes.
std::string editor_image(const Image& image) { return clone_file("20780000", comment_of(image), image); }

Image changed_image() {
  Image image = fixture_image();
  // Exactly 16 characters, filling row E0 without a terminating zero.
  memcpy(image.bytes + 0xE0, "NEW COMMENT 2024", 16);
  // Gives the bytes 00..97 a falling pattern: FF at address 00 down to 68 at address 97. The rest
  // keeps the fixture's values, above all the tag in row F0, without which a write is refused.
  for (int a = 0; a < 0x98; ++a) image.bytes[a] = static_cast<uint8_t>(0xFF - a);
  return image;
}

TEST_F(Jobs, WriteThenReadGivesTheWrittenMemory) {
  install_initial_image(fixture_image());
  Image image = changed_image();
  set_exchange(editor_image(image));
  Outcome r = run(write_args());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  // "*83" is the answer to an accepted write, "*82" the answer to a refused one.
  EXPECT_EQ(exchange(), "*83\r\n");
  // The new memory must not linger under its temporary name once the write is done.
  EXPECT_FALSE(exists(prog + "/radio/COM1.ICF.new"));

  ASSERT_EQ(run(read_args()).status, 0);
  // Revision 0001 and the identity characters come from the radio, not from the written file,
  // which said 0000 and had none.
  EXPECT_EQ(exchange(), "20780001\r\n#41NEW COMMENT 2024\r\n" + data_lines(image));
}

// Other spellings of the same image that a write must take alike.
struct Layout {
  const char* name;
  // Takes the image so that the text is built inside the test, from the same image the result is
  // compared with.
  std::string (*make)(const Image&);
};

std::string lower_case(const Image& image) {
  std::string text = editor_image(image);
  size_t data = text.find("\r\n", 10) + 2;
  for (size_t i = data; i < text.size(); ++i)
    if (text[i] >= 'A' && text[i] <= 'F') text[i] = static_cast<char>(text[i] - 'A' + 'a');
  return text;
}

std::string lf_line_ends(const Image& image) {
  std::string text = editor_image(image), out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

std::string rows_reversed_with_notes(const Image& image) {
  std::string text = "20780000\r\n#" + comment_of(image) + "\r\n";
  // The address must be signed: after row 00 it becomes -16 and ends the loop. Each row follows a
  // note line, so notes have to be accepted between rows too.
  for (int a = 0xF0; a >= 0; a -= 16) text += "# row\r\n" + data_line(image, a, 16);
  return text;
}

std::string split_rows_and_empty_line(const Image& image) {
  // "004000" is a row at address 0040 with count 00, valid though it carries no data.
  std::string text = "20780000\r\n#" + comment_of(image) + "\r\n004000\r\n";
  // Splits each row into 5 and 11 bytes, for example 40..44 and 45..4F, so rows may start off a
  // multiple of 16 and be shorter than 16.
  for (int a = 0; a < 256; a += 16) text += data_line(image, a, 5) + data_line(image, a + 5, 11);
  return text;
}

std::string later_line_stands(const Image& image) {
  Image stale = image;
  stale.bytes[0x42] ^= 0x55;
  // Row 40 comes first with a wrong byte at 42 and again later with the right one. If the first
  // row won, the stored byte would differ from the image.
  return "20780000\r\n#" + comment_of(image) + "\r\n" + data_line(stale, 0x40, 16) + data_lines(image);
}

class WriteLayouts : public DriverTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(WriteLayouts, AreTakenAsTheSameImage) {
  install_initial_image(fixture_image());
  Image image = changed_image();
  set_exchange(GetParam().make(image));
  Outcome r = run(write_args());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  ASSERT_EQ(exchange(), "*83\r\n") << r.stderr_text;
  // Whatever the spelling, the radio stores the same file: upper case, full rows, CR LF and its
  // own revision.
  EXPECT_EQ(radio_file("COM1.ICF"), clone_file("20780001", comment_of(image), image));
}

INSTANTIATE_TEST_SUITE_P(Layouts, WriteLayouts,
                         ::testing::Values(Layout{"LowerCase", lower_case},
                                           Layout{"LfLineEnds", lf_line_ends},
                                           Layout{"RowsReversedWithNotes", rows_reversed_with_notes},
                                           Layout{"SplitRows", split_rows_and_empty_line},
                                           Layout{"LaterLineStands", later_line_stands}),
                         [](const auto& info) { return std::string(info.param.name); });

// Images a write must refuse, leaving the radio as it was.
struct BadImage {
  const char* name;
  std::string (*make)(const Image&);
};

std::string replace_line(const Image& image, const std::string& from, const std::string& to) {
  std::string text = editor_image(image);
  // Changes the first match and nothing else, so callers put the preceding line end into the
  // search text to hit the start of a row and not digits within the data.
  size_t at = text.find(from);
  return at == std::string::npos ? "test fixture fault" : text.replace(at, from.size(), to);
}

std::string lacks_9e(const Image& image) {
  // Rows 90..9D and 9F leave out the single byte 9E: an image is refused as soon as one address is
  // not covered.
  return replace_line(image, data_line(image, 0x90, 16),
                      data_line(image, 0x90, 14) + data_line(image, 0x9F, 1));
}
std::string beyond_ff(const Image& image) {
  // The image in front is complete, so the row running one byte past the end is the sole reason
  // for refusal.
  return editor_image(image) + "00F809000000000000000000\r\n";  // 0xF8..0x100
}
std::string wrong_tag(const Image& image) {
  Image other = image;
  // Alters the last byte of the tag, which is the character 3 in a valid image.
  other.bytes[0xFF] = '4';
  return editor_image(other);
}
std::string other_model(const Image& image) { return clone_file("20790000", comment_of(image), image); }
std::string short_line1(const Image& image) { return replace_line(image, "20780000\r\n", "2078000\r\n"); }
std::string letter_in_revision(const Image& image) {
  // A is a valid hex digit, so this shows that the revision has to be decimal.
  return replace_line(image, "20780000\r\n", "2078000A\r\n");
}
std::string line2_without_hash(const Image& image) {
  return replace_line(image, "\r\n#", "\r\n" + comment_of(image).substr(0, 1));
}
std::string not_hex(const Image& image) { return replace_line(image, "\r\n0050", "\r\n005G"); }
std::string count_mismatch(const Image& image) {
  // Announces 17 bytes (11 hex) while the row still carries 16.
  return replace_line(image, "\r\n005010", "\r\n005011");
}
std::string no_last_line_end(const Image& image) {
  std::string text = editor_image(image);
  // Cuts the final CR LF; the last row is complete in itself but is refused without its line end.
  return text.substr(0, text.size() - 2);
}
std::string empty_file(const Image&) { return ""; }
// A carriage return is tolerated in front of a line feed and refused in the middle of a row.
std::string cr_inside(const Image& image) { return replace_line(image, "\r\n0060", "\r\n00\r60"); }
std::string nul_inside(const Image& image) {
  // The length 7 is needed because the constructor would otherwise stop at the zero byte. The
  // literal is split because \060 would be read as one octal escape.
  return replace_line(image, "\r\n0060", std::string("\r\n00\0" "60", 7));
}
std::string too_big(const Image& image) {
  std::string notes;
  // 8000 notes of 15 bytes add 120000 bytes. Note lines are valid as such, so the size causes the
  // refusal.
  for (int i = 0; i < 8000; ++i) notes += "# a note line\r\n";
  return editor_image(image) + notes;
}

class RefusedWrites : public DriverTest, public ::testing::WithParamInterface<BadImage> {};

TEST_P(RefusedWrites, AnswerTheErrorReportAndKeepTheRadio) {
  install_initial_image(fixture_image());
  // Creates COM1.ICF beforehand, so that there is a stored memory to compare with after the
  // refused write.
  ASSERT_EQ(run(identify_args()).status, 0);  // the radio exists
  std::string before = radio_file("COM1.ICF");
  set_exchange(GetParam().make(changed_image()));
  Outcome r = run(write_args());
  // A refusal is an answer and not a failure of the driver: the status stays 0, the exchange file
  // holds "*82" and the reason goes to stderr.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(exchange(), "*82\r\n");
  EXPECT_EQ(radio_file("COM1.ICF"), before);
  EXPECT_FALSE(exists(prog + "/radio/COM1.ICF.new"));
  EXPECT_NE(r.stderr_text.find("refused"), std::string::npos) << r.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(
    Images, RefusedWrites,
    ::testing::Values(BadImage{"Lacks9E", lacks_9e}, BadImage{"BeyondFF", beyond_ff},
                      BadImage{"WrongTag", wrong_tag}, BadImage{"OtherModel", other_model},
                      BadImage{"ShortLine1", short_line1},
                      BadImage{"LetterInRevision", letter_in_revision},
                      BadImage{"Line2WithoutHash", line2_without_hash},
                      BadImage{"NotHex", not_hex}, BadImage{"CountMismatch", count_mismatch},
                      BadImage{"NoLastLineEnd", no_last_line_end},
                      BadImage{"EmptyFile", empty_file}, BadImage{"CrInside", cr_inside},
                      BadImage{"NulInside", nul_inside}, BadImage{"TooBig", too_big}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Jobs, WriteWithoutAnExchangeFileIsRefused) {
  install_initial_image(fixture_image());
  Outcome r = run(write_args());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(exchange(), "*82\r\n");
  // The radio is still created from the initial image, even though the write that opened it is
  // refused.
  EXPECT_EQ(radio_file("COM1.ICF"), clone_file("20780001", comment_of(fixture_image()), fixture_image()));
}

TEST_F(Jobs, WriteToARadioOfAnotherModelIsRefused) {
  install_initial_image(fixture_image());
  ASSERT_EQ(mkdir((prog + "/radio").c_str(), 0755), 0);
  write(prog + "/radio/COM1.ID", "model=2079\n");
  set_exchange(editor_image(changed_image()));
  ASSERT_EQ(run(write_args()).status, 0);
  EXPECT_EQ(exchange(), "*82\r\n");
  EXPECT_EQ(radio_file("COM1.ICF"), clone_file("20790001", comment_of(fixture_image()), fixture_image()));
}

TEST_F(Jobs, PortDigitChoosesTheRadio) {
  install_initial_image(fixture_image());
  ASSERT_EQ(mkdir((prog + "/radio").c_str(), 0755), 0);
  write(prog + "/radio/COM2.ID", "band_plan=2\n");
  Image image = changed_image();
  set_exchange(editor_image(image));
  ASSERT_EQ(run(write_args('2')).status, 0);
  ASSERT_EQ(exchange(), "*83\r\n");

  ASSERT_EQ(run(read_args('2')).status, 0);
  // The identity character 6 is 4 for the spacing default plus band plan 2, which shows that
  // COM2.ID was used and that keys left out of it keep their defaults.
  EXPECT_EQ(exchange(), "20780001\r\n#61" + comment_of(image) + "\r\n" + data_lines(image));
  ASSERT_EQ(run(read_args('1')).status, 0);
  // Radio 1 is first created by this read, from the initial image, so nothing written to radio 2
  // may show up here.
  EXPECT_EQ(exchange(), "20780001\r\n#41" + comment_of(fixture_image()) + "\r\n" +
                            data_lines(fixture_image()));
}

}  // namespace
}  // namespace driver_test
