/*
 * Checks that clone data files are read, written and header-checked as the document needs. The
 * fixture resets the folder and the document and builds a 256-byte image; helpers turn that image
 * into file text, a test edits the lines, and the reader or writer is then run on the file in the
 * fixture folder. Most checks compare whole memory blocks before and after a call, because main,
 * saved, reference and the address map are shared state that a failed call must not disturb. Write
 * failures are produced by a wrapper around the file system, which has to be installed before the
 * call and replaced by the real one before the results are looked at.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/settings_edit.h"
#include "files/clone_file.h"
#include "platform/posix/dos_posix.h"
#include "support/clone_fixture.h"
#include "image/document.h"

namespace {

// The two modes differ in strictness. Clone mode insists on CR LF after the first line, the full
// comment line and revision 0001, and gives ICF_BAD_FORMAT for a header it rejects. Exchange mode
// takes LF endings and other revisions, and tells another model and an error report apart by their
// own codes.
constexpr IcfMode CLONE = IcfMode::clone;
constexpr IcfMode EXCHANGE = IcfMode::exchange;

using clone_fixture::dos_lines;

// A data line is four hex digits of address, two of byte count, then two per byte, so 16 bytes
// give 6 + 32 = 38 characters. The buffer holds the six-digit prefix and its NUL as long as the
// address stays within 0xFFFF and the count within 0xFF.
std::string hex_line(int address, const uint8_t* bytes, int count) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X%02X", address, count);
  std::string line = text;
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%02X", bytes[i]);
    line += text;
  }
  return line;
}

// The 16 data lines of a memory image, as the writer lays them out.
std::vector<std::string> data_lines(const uint8_t* memory) {
  std::vector<std::string> lines;
  for (int a = 0; a < 256; a += 16) lines.push_back(hex_line(a, memory + a, 16));
  return lines;
}

// The ending follows the last line too, so a joined file never stops in the middle of a line. Pass
// "\n" to get the LF form.
std::string join(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

// Sixteen blanks after the # match the blank comment of the start image, and make the header as
// long as the clone mode check needs: 10 bytes of first line plus these 17.
const std::string COMMENT_LINE = "#" + std::string(16, ' ');

// Holds the folder and the image that the fixture files are made from. `base` is a private copy,
// so changing the document does not change what file() produces.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = &clone_fixture::setup();
    // The image the fixture files hold: the start image with a channel 2
    // in use and a byte that nothing touches.
    std::memcpy(base, document().reference->radio_memory, 256);
    // Channel 2 is the record at offset 8: three frequency bytes, then a five-character name. The
    // control byte 0x13 in the name is one that normalising keeps, so a read must give these bytes
    // back unchanged.
    std::memcpy(base + 8, "\x35\x40\x75TWR\x13 ", 8);
    base[ADDR_FLAGS + 1] = 0x20 | 0x07;
    base[0x9E] = 0x5A;
  }

  // A clone data file of `base`, its lines changed by `edit`.
  template <typename Edit>
  std::string file(Edit edit, const std::string& first = "20780001") const {
    // The edits rely on this order: l[0] is the model and revision, l[1] the comment, and the data
    // line for address a sits at l[2 + a / 16]. So 0x90 is l[11], and the format tag at 0xF0 is
    // l[17]. The edit runs before the line ends are added, so it sees bare text.
    std::vector<std::string> lines = {first, COMMENT_LINE};
    for (const std::string& line : data_lines(base)) lines.push_back(line);
    edit(lines);
    return join(lines);
  }
  std::string file() const {
    return file([](std::vector<std::string>&) {});
  }

  // An edited main image with its own header, so that a restore shows.
  void edit_main_image() {
    // The literal is split because the E of EDIT is a hex digit and would otherwise be taken into
    // the \x00 escape.
    std::memcpy(document().main->radio_memory + 8 * 5, "\x36\x45\x00" "EDIT ", 8);
    document().main->radio_memory[ADDR_FLAGS + 5] = 0x00;
    std::memcpy(document().main->model, "XXXX\0\0\0\0", 8);
    // Filled with a value unlike main, so the tests can see whether a read has copied main into
    // saved.
    std::memset(document().saved, 0x33, sizeof(CloneImage));
  }

  clone_fixture::Folder* folder = nullptr;
  uint8_t base[256];
};

// One row of the read test. `missing` is needed beside `bytes` because an empty file and an absent
// one give different results.
struct ReadCase {
  const char* what;
  std::string bytes;   // the file; empty with `missing`
  IcfMode mode;
  int16_t result;
  int16_t code = -1;   // report code expected, -1: not looked at
  bool missing = false;
};

// Runs each row against a freshly edited document. Whatever the result, saved must end up holding
// main as it was before the call, and the reference image and its map must be untouched. A failed
// read also has to put main back, while a good one leaves the file's memory in it.
TEST_F(FileTest, ReadResultsAndRestoreOnEveryFailure) {
  using L = std::vector<std::string>;
  const std::string valid = file();
  std::string lf_only = valid;
  // Erasing the CR leaves the LF behind, so the same pair is not found again and the loop ends
  // when no CR LF is left.
  for (size_t p; (p = lf_only.find("\r\n")) != std::string::npos;) lf_only.erase(p, 1);
  // Only the first two lines keep CR LF here. That is enough for clone mode, because its line-end
  // check covers the header and not the data lines.
  std::string lf_data = join({"20780001", COMMENT_LINE}) + join(data_lines(base), "\n");
  std::string lower = valid;
  // Starts at 10 to step over the eight digits and CR LF of the first line.
  for (size_t i = 10; i < lower.size(); ++i) lower[i] = static_cast<char>(std::tolower(lower[i]));

  // Some rows depend on the order of checks. Dropping the tag line gives ICF_BAD_TAG, not
  // ICF_MAP_MISSING, so the rows that end the data early first swap the last two lines: the tag is
  // then read before the end mark and only 0xE0 to 0xEF are lacking. Of two lines for 0x9E the
  // later wins, which is why 5A follows A5. The longest valid line has 6 + 510 characters; from
  // address 2 its 255 bytes reach 0x100, one past the memory. A report code is 100 plus the number
  // after the *, held within 1 to 32767, so 81 gives 181 and -500 gives 1.
  const ReadCase cases[] = {
      {"valid", valid, CLONE, 0},
      {"valid exchange file", valid, EXCHANGE, 0},
      {"first line with LF only", lf_only, CLONE, ICF_BAD_FORMAT},
      {"LF only, exchange file", lf_only, EXCHANGE, 0},
      {"data lines with LF only", lf_data, CLONE, 0},
      {"lower-case hex digits", lower, CLONE, 0},
      {"missing", "", CLONE, ICF_MISSING, -1, true},
      {"the last byte on a line of its own",
       file([&](L& l) { l[17] = hex_line(0xF0, base + 0xF0, 15); l.push_back(hex_line(0xFF, base + 0xFF, 1)); }),
       CLONE, 0},
      {"address 0x100", file([](L& l) { l.push_back("010001AA"); }), CLONE, ICF_OUTSIDE_MAP},
      {"a line with no bytes", file([](L& l) { l.insert(l.begin() + 5, "005000"); }), CLONE, 0},
      {"comment lines anywhere", file([](L& l) { l.insert(l.begin() + 7, "#note"); l.push_back("#"); }), CLONE, 0},
      {"an address on two lines", file([](L& l) { l.push_back("009E01A5"); l.push_back("009E015A"); }), CLONE, 0},
      {"0x9E left out",
       file([&](L& l) { l[11] = hex_line(0x90, base + 0x90, 14); l.insert(l.begin() + 12, hex_line(0x9F, base + 0x9F, 1)); }),
       CLONE, ICF_MAP_MISSING},
      {"a data line short", file([](L& l) { l.erase(l.begin() + 5); }), CLONE, ICF_MAP_MISSING},
      {"no format tag line", file([](L& l) { l.pop_back(); }), CLONE, ICF_BAD_TAG},
      {"0x8000 with no bytes ends the data",
       file([](L& l) { std::swap(l[16], l[17]); l.insert(l.end() - 1, "800000"); }), CLONE, ICF_MAP_MISSING},
      {"0xFFFF with no bytes too",
       file([](L& l) { std::swap(l[16], l[17]); l.insert(l.end() - 1, "FFFF00"); }), CLONE, ICF_MAP_MISSING},
      {"0x8000 with a byte", file([](L& l) { l.push_back("800001AA"); }), CLONE, ICF_OUTSIDE_MAP},
      {"a line of 6 characters", file([](L& l) { l.push_back("00F000"); l.back().pop_back(); }), CLONE, ICF_BAD_FORMAT},
      {"an empty line", file([](L& l) { l.push_back(""); }), CLONE, ICF_BAD_FORMAT},
      {"a non-hex digit, last", file([](L& l) { l.back()[20] = 'G'; }), CLONE, ICF_BAD_FORMAT},
      {"a blank inside", file([](L& l) { l[3][8] = ' '; }), CLONE, ICF_BAD_FORMAT},
      {"a count too large", file([](L& l) { l[4][5] = '1'; }), CLONE, ICF_BAD_FORMAT},
      {"a byte too many", file([](L& l) { l[4] += "00"; }), CLONE, ICF_BAD_FORMAT},
      {"a line longer than any valid one", file([](L& l) { l.push_back("0000FF" + std::string(600, '0')); }), CLONE,
       ICF_BAD_FORMAT},
      {"a longest valid line", file([](L& l) { l.push_back("0002FF" + std::string(510, '0')); }), CLONE,
       ICF_OUTSIDE_MAP},
      {"another model", file([](L&) {}, "20790001"), CLONE, ICF_BAD_FORMAT},
      {"another model, exchange file", file([](L&) {}, "20790001"), EXCHANGE, ICF_OTHER_MODEL},
      {"a short first line, exchange file", file([](L&) {}, "207"), EXCHANGE, ICF_OTHER_MODEL},
      {"another revision", file([](L&) {}, "20780002"), CLONE, ICF_BAD_FORMAT},
      {"another revision, exchange file", file([](L&) {}, "20780002"), EXCHANGE, 0},
      {"a wrong format tag", file([](L& l) { l[17][37] = '4'; }), CLONE, ICF_BAD_TAG},
      {"an empty file", "", CLONE, ICF_BAD_FORMAT},
      {"an empty exchange file", "", EXCHANGE, ICF_OTHER_MODEL},
      {"error report 81, clone file: the header check", dos_lines({"*81"}), CLONE, ICF_BAD_FORMAT, 181},
      {"error report 81, exchange file", dos_lines({"*81"}), EXCHANGE, ICF_ERROR_REPORT, 181},
      {"error report without a number", dos_lines({"*"}), EXCHANGE, ICF_ERROR_REPORT, 100},
      {"error report below -99", dos_lines({"*-500"}), EXCHANGE, ICF_ERROR_REPORT, 1},
      {"error report too large", dos_lines({"*99999999999999999999"}), EXCHANGE, ICF_ERROR_REPORT, 32767},
      {"error report 901", dos_lines({"* 901xyz", "123"}), EXCHANGE, ICF_ERROR_REPORT, 1001},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Called again by hand because gtest runs it once per test, and the row before may have loaded
    // its file into main.
    SetUp();
    edit_main_image();
    const CloneImage main_before = *document().main;
    const CloneImage reference_before = *document().reference;
    // reference_map() gives access to the live map, so a copy is needed to compare with after the
    // read.
    uint8_t map_before[REFERENCE_MAP_SIZE];
    std::memcpy(map_before, reference_map(), sizeof map_before);
    // Makes sure that the row for a missing file finds nothing under this name.
    std::filesystem::remove(folder->path("TEST.ICF"));
    if (!c.missing) folder->write("TEST.ICF", c.bytes);
    int16_t report_code = 0;

    EXPECT_EQ(icf_read("TEST.ICF", *document().main, c.mode, &report_code), c.result);
    if (c.code >= 0) {
      EXPECT_EQ(report_code, c.code);
    }
    // Holds for failed reads as well: main is copied to saved before the outcome is known.
    EXPECT_EQ(std::memcmp(document().saved, &main_before, sizeof main_before), 0);
    EXPECT_EQ(std::memcmp(document().reference, &reference_before, sizeof reference_before), 0);
    EXPECT_EQ(std::memcmp(reference_map(), map_before, sizeof map_before), 0);
    if (c.result != 0) {
      EXPECT_EQ(std::memcmp(document().main, &main_before, sizeof main_before), 0);
    } else {
      EXPECT_STREQ(document().main->model, "2078");
      // Reading normalises the image, so this equality also needs `base` to be in normal form
      // already.
      EXPECT_EQ(std::memcmp(document().main->radio_memory, base, 256), 0);
    }
  }
}

// Uses exchange mode because revision 0002 and a comment line shorter than 16 characters would
// both be refused as a clone data file. The file's own model and revision must reach the image
// header, padded with zero bytes.
TEST_F(FileTest, ReadFillsTheHeaderAndNormalises) {
  std::vector<std::string> lines = {"20780002", "#ignored"};
  base[0xA3] = 3;                                   // an on/off setting of 3
  std::memcpy(base + 8 * 7 + 3, "ab\x01  ", 5);     // a name with a control byte
  for (const std::string& line : data_lines(base)) lines.push_back(line);
  folder->write("X.ICT", join(lines));
  // The report code pointer may be null when the caller does not want the code.
  ASSERT_EQ(icf_read("X.ICT", *document().main, EXCHANGE, nullptr), 0);
  EXPECT_EQ(std::memcmp(document().main->model, "2078\0\0\0\0", 8), 0);
  EXPECT_EQ(std::memcmp(document().main->revision, "0002\0\0\0\0", 8), 0);
  EXPECT_EQ(document().main->radio_memory[0xA3], 1);
  // The control byte 0x01 becomes a blank, unlike the glyph codes such as 0x10 and 0x1F that the
  // round trip test expects to survive.
  EXPECT_EQ(std::memcmp(document().main->radio_memory + 8 * 7 + 3, "ab   ", 5), 0);
}

// A directory stands in for a file that exists but cannot be opened. Exchange mode reports the
// failed open itself; clone mode fails earlier, in its header check, and so gives ICF_BAD_FORMAT.
TEST_F(FileTest, AFileThatCannotBeOpened) {
  std::filesystem::create_directory(folder->path("DIR.ICF"));
  ASSERT_TRUE(file_exists("DIR.ICF"));
  edit_main_image();
  const CloneImage before = *document().main;
  EXPECT_EQ(icf_read("DIR.ICF", *document().main, EXCHANGE, nullptr), ICF_CANNOT_OPEN);
  EXPECT_EQ(icf_read("DIR.ICF", *document().main, CLONE, nullptr), ICF_BAD_FORMAT);   // its header cannot be read
  EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0);
}

TEST_F(FileTest, TheStartImageIsTheShippedFileNormalisedToItself) {
  EXPECT_STREQ(document().model_code, "2078");
  EXPECT_STREQ(document().model_revision, "0001");
  EXPECT_EQ(std::memcmp(document().main, document().reference, sizeof(CloneImage)), 0);
  EXPECT_EQ(std::memcmp(document().reference->model, "2078\0\0\0\0", 8), 0);
  EXPECT_EQ(std::memcmp(document().reference->revision, "0001\0\0\0\0", 8), 0);
  // One bit of the map stands for one address, so a byte of 0xFF means eight addresses in a row
  // are defined.
  for (uint8_t byte : reference_map()) EXPECT_EQ(byte, 0xFF);   // every address defined

  const uint8_t* m = document().reference->radio_memory;
  EXPECT_EQ(std::memcmp(m, "\x36\x45\x00\0\0\0\0\0", 8), 0);   // channel 1: 121.5, no name
  EXPECT_EQ(m[ADDR_FLAGS], 0x00);
  for (int i = 1; i < CHANNEL_COUNT; ++i) {
    EXPECT_EQ(std::memcmp(m + 8 * i, "\x35\x40\x00\0\0\0\0\0", 8), 0) << i;
    EXPECT_EQ(m[ADDR_FLAGS + i], 0x80) << i;
  }
  EXPECT_EQ(std::memcmp(m + ADDR_BAND_EDGES, "\x35\x40\x00\x41\x09\x25\x32\x40\x00\x35\x39\x25", 12), 0);
  EXPECT_EQ(std::memcmp(m + ADDR_DEFAULT_FREQ, "\x36\x45\x00", 3), 0);
  EXPECT_EQ(std::memcmp(m + ADDR_COMMENT, std::string(16, ' ').data(), 16), 0);
  EXPECT_EQ(std::memcmp(m + ADDR_FORMAT_TAG, "ZorvCloneFormat3", 16), 0);
  for (int a = ADDR_SETTINGS; a < ADDR_SETTINGS + SETTINGS_COUNT; ++a) EXPECT_EQ(m[a], 0);

  const CloneImage before = *document().main;
  // Normalising an image that is already normal must change nothing; otherwise a fresh start image
  // would differ from its reference after the first save.
  image_normalise(*document().main, *document().reference, band_rules_from(settings()));
  EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0);

  // And the shipped file is laid out exactly as the writer writes it.
  ASSERT_TRUE(icf_write("START.ICF", *document().main, CLONE, 1, 0));
  // Compared byte for byte, so line ends, upper-case digits and the 16-byte split count as well as
  // the values.
  EXPECT_EQ(folder->read("START.ICF"), clone_fixture::shipped_initial_image());
}

// Repeats the start-up steps with the overlay taken from the source tree. The resources have to be
// opened before the start image is loaded. Main and reference must again come out equal, header
// included.
TEST_F(FileTest, TheShippedResourcesAndInitialImageAgree) {
  folder->write("KP5730.OVL", clone_fixture::read_host_file(std::string(KP_SOURCE_DIR) +
                                                            "/resources/KP5730.OVL"));
  open_text_resources();
  load_start_image();
  EXPECT_EQ(std::memcmp(document().main, document().reference, sizeof(CloneImage)), 0);
}

TEST_F(FileTest, WriterLayout) {
  // The 0x05 sits at index 9 of the comment. The writer must turn it into a blank, so that six
  // blanks stand between the quote and the Z.
  std::memcpy(document().main->radio_memory + ADDR_COMMENT, "Tower `A'\x05     Z", 16);
  ASSERT_TRUE(icf_write("OUT.ICF", *document().main, CLONE, 1, 0));
  const std::string text = folder->read("OUT.ICF");
  std::vector<std::string> expected = {"20780001", "#Tower `A'      Z"};
  for (const std::string& line : data_lines(document().main->radio_memory)) expected.push_back(line);
  EXPECT_EQ(text, join(expected));
  // 10 bytes of first line, 19 of comment line (the #, 16 characters and CR LF) and 16 data lines
  // of 40 make 669.
  EXPECT_EQ(text.size(), 10u + 19u + 16u * 40u);   // data lines of 38 characters and CR LF
  // icf_write normalises the caller's own image, not a copy, so main changes on a save.
  EXPECT_EQ(document().main->radio_memory[ADDR_COMMENT + 9], ' ');   // normalised on the way

  // The last four digits of the first line depend on both numbers passed: 1 and 1 give 0000, 1 and
  // 0 give 0001. The revision is written in decimal, so 257 appears as 0257 and not as 0101.
  ASSERT_TRUE(icf_write("OUT.ICT", *document().main, EXCHANGE, 1, 1));
  EXPECT_EQ(folder->read("OUT.ICT").substr(0, 10), "20780000\r\n");
  ASSERT_TRUE(icf_write("OUT.ICT", *document().main, EXCHANGE, 257, 0));
  EXPECT_EQ(folder->read("OUT.ICT").substr(0, 10), "20780257\r\n");
}

// Fills the memory with values that could get lost on the way: glyph codes, a name padded with
// zero bytes, flags and single bytes outside the channels.
TEST_F(FileTest, SaveAndLoadGiveBackTheSameMemory) {
  uint8_t* m = document().main->radio_memory;
  std::memcpy(m + 8 * 3, "\x41\x09\x25\x10\x1F" "AB\x15", 8);   // glyphs in a name
  m[ADDR_FLAGS + 3] = 0x40 | 0x1B;
  std::memcpy(m + 8 * 18, "\x35\x40\x50Z\0\0\0\0", 8);
  m[ADDR_FLAGS + 18] = 0x20;
  m[0xA4] = 1;
  // Each byte is set to its own address, so one that was stored in the wrong place would show.
  for (int a : {0x9E, 0xA9, 0xAF, 0xC3, 0xD0, 0xDF}) m[a] = static_cast<uint8_t>(a);
  std::memcpy(m + ADDR_COMMENT, "Field day 2024 ~", 16);
  testsupport::edit_settings([&](Settings& s) { s.spacing_833 = 1; });

  ASSERT_TRUE(icf_write("ROUND.ICF", *document().main, CLONE, 1, 0));
  // Taken after the save, since saving normalises main and that form is what a load has to give
  // back.
  const CloneImage written = *document().main;
  EXPECT_EQ(std::memcmp(m + 8 * 3 + 3, "\x10\x1F" "AB\x15", 5), 0);   // glyphs survive normalisation
  EXPECT_EQ(std::memcmp(m + 8 * 18 + 3, "Z    ", 5), 0);

  // Cleared so that the values compared below can only have come from the file.
  std::memset(m, 0, 256);
  ASSERT_EQ(icf_read("ROUND.ICF", *document().main, CLONE, nullptr), 0);
  EXPECT_EQ(std::memcmp(document().main, &written, sizeof written), 0);
}

// A file system that fails where a test wants it to: writes after a byte
// budget, the creation of the new file, or the commit.
class FailingDos : public platform::DosFs {
 public:
  explicit FailingDos(platform::DosFs& inner) : inner_(inner) {}
  long write_budget = -1;   // bytes that may still be written; -1: no limit
  bool fail_open = false;
  bool flag_device_error = false;
  bool fail_commit = false;

  int current_drive() override { return inner_.current_drive(); }
  void select_drive(int d) override { inner_.select_drive(d); }
  int current_directory(char* out, int size) override { return inner_.current_directory(out, size); }
  int change_directory(const char* p) override { return inner_.change_directory(p); }
  int make_directory(const char* p) override { return inner_.make_directory(p); }
  bool exists(const char* p) override { return inner_.exists(p); }
  int remove_file(const char* p) override { return inner_.remove_file(p); }
  int rename_file(const char* a, const char* b) override { return inner_.rename_file(a, b); }
  platform::DosStream* open(const char* p, const char* m) override { return inner_.open(p, m); }
  platform::DosStream* open_replacing(const char* p, bool text) override {
    if (fail_open) return nullptr;
    // The open still goes ahead and gives a usable stream, so the writer can learn of this failure
    // only from the error flag.
    if (flag_device_error) disk_error_set(true);
    platform::DosStream* s = inner_.open_replacing(p, text);
    return s == nullptr ? nullptr : new Stream(s, this);
  }
  bool commit(platform::DosStream* s) override {
    // The caller holds the wrapper, so the inner file system has to be handed its own stream back.
    return !fail_commit && inner_.commit(static_cast<Stream*>(s)->inner);
  }
  bool close(platform::DosStream* s) override {
    auto* wrapped = static_cast<Stream*>(s);
    const bool ok = inner_.close(wrapped->inner);
    // The wrapper was allocated in open_replacing and ends here, after the inner stream has been
    // closed through it. The caller must not use the stream afterwards.
    delete wrapped;
    return ok;
  }
  int find_first(const char* p, uint8_t a, platform::FindEntry& e) override { return inner_.find_first(p, a, e); }
  int find_next(platform::FindEntry& e) override { return inner_.find_next(e); }
  int last_error() override { return inner_.last_error(); }

 private:
  // Counts the bytes written through it. The budget lives in the owner and not in the stream, so
  // it is shared by the streams opened from one FailingDos, which must outlive them.
  struct Stream : platform::DosStream {
    Stream(platform::DosStream* s, FailingDos* fs) : inner(s), owner(fs) {}
    char* read_line(char* b, int n) override { return inner->read_line(b, n); }
    size_t read(void* b, size_t n) override { return inner->read(b, n); }
    bool write(const void* data, size_t n) override {
      long& budget = owner->write_budget;
      if (budget >= 0 && static_cast<long>(n) > budget) {
        // A write that does not fit puts down what is left of the budget and fails, like a disk
        // filling up. With 3 bytes left and 18 to write, 3 reach the file and the budget becomes
        // 0, so later writes of one byte or more fail too.
        inner->write(data, static_cast<size_t>(budget));   // part of it reaches the disk
        budget = 0;
        return false;
      }
      if (budget >= 0) budget -= static_cast<long>(n);
      return inner->write(data, n);
    }
    long tell() override { return inner->tell(); }
    bool seek(long p) override { return inner->seek(p); }
    bool at_end() override { return inner->at_end(); }
    bool failed() override { return inner->failed(); }
    void clear_error() override { inner->clear_error(); }
    platform::DosStream* inner;
    FailingDos* owner;
  };
  platform::DosFs& inner_;
};

// Returned as a set because directory iteration has no fixed order, and two listings must compare
// equal when the names are the same.
std::set<std::string> folder_names(const std::string& path) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Saves over an existing file and makes the save fail at different stages. Each time the old file
// must keep its bytes and the folder must hold the same names. The budgets count a line end as one
// byte: 9 for the first line, 18 for the comment line and 39 for each data line. So 12 runs out in
// the comment line, 300 among the data lines and 650 one byte before the end.
TEST_F(FileTest, AFailedSaveLeavesTheOldFileAsItWas) {
  const std::string old_file = file();
  platform::DosFs& real = platform::dos();
  const struct {
    const char* what;
    long budget;
    bool fail_open, device_error, fail_commit;
  } cases[] = {
      {"the first line fails", 3, false, false, false},
      {"the comment line fails", 12, false, false, false},
      {"a data line fails", 300, false, false, false},
      {"the last data line fails", 650, false, false, false},
      {"the file cannot be created", -1, true, false, false},
      {"a device error on creating it", -1, false, true, false},
      {"the commit fails", -1, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder->write("KEEP.ICF", old_file);
    // Listed after KEEP.ICF is written and before the save, so an extra name later can only come
    // from the save.
    const std::set<std::string> names = folder_names(folder->dir());
    FailingDos failing(real);
    failing.write_budget = c.budget;
    failing.fail_open = c.fail_open;
    failing.flag_device_error = c.device_error;
    failing.fail_commit = c.fail_commit;
    platform::Services services;
    services.dos = &failing;
    platform::install(services);

    // EXPECT and not ASSERT: an ASSERT would leave the test here, with services still pointing at
    // the local `failing` object.
    EXPECT_FALSE(icf_write("KEEP.ICF", *document().main, CLONE, 1, 0));

    // The real file system goes back in before the checks and before `failing` goes out of scope
    // at the end of the pass.
    services.dos = &real;
    platform::install(services);
    EXPECT_EQ(folder->read("KEEP.ICF"), old_file);
    EXPECT_EQ(folder_names(folder->dir()), names);   // no partial file left beside it
  }
  // Device errors of the disk itself.
  for (unsigned fault : {platform::DOS_FAULT_OPEN, platform::DOS_FAULT_WRITE}) {
    SCOPED_TRACE(fault);
    folder->write("KEEP.ICF", old_file);
    const std::set<std::string> names = folder_names(folder->dir());
    platform::dos_inject_fault(fault);
    EXPECT_FALSE(icf_write("KEEP.ICF", *document().main, CLONE, 1, 0));
    // Cleared before the folder is read back, so the fault cannot touch the checks or the next
    // pass.
    platform::dos_clear_faults();
    EXPECT_EQ(folder->read("KEEP.ICF"), old_file);
    EXPECT_EQ(folder_names(folder->dir()), names);
  }
  // The same write with room for every byte goes through.
  FailingDos failing(real);
  // 9 + 18 + 16 * 39 = 651, the exact need. The file on disk has 669 bytes because each of its 18
  // lines also gets a CR that is not counted in the budget.
  failing.write_budget = 651;
  platform::Services services;
  services.dos = &failing;
  platform::install(services);
  EXPECT_TRUE(icf_write("KEEP.ICF", *document().main, CLONE, 1, 0));
  services.dos = &real;
  platform::install(services);
  // Main is still the start image here, so a good save gives the shipped file again.
  EXPECT_EQ(folder->read("KEEP.ICF"), clone_fixture::shipped_initial_image());
}

// A disk error during a read must give a result other than 0 and leave main as it was, in both
// modes. The code itself is not fixed here.
TEST_F(FileTest, AReadErrorIsAFailedLoad) {
  folder->write("GOOD.ICF", file());
  edit_main_image();
  const CloneImage before = *document().main;
  for (IcfMode mode : {CLONE, EXCHANGE}) {
    platform::dos_inject_fault(platform::DOS_FAULT_READ);
    EXPECT_NE(icf_read("GOOD.ICF", *document().main, mode, nullptr), 0);
    platform::dos_clear_faults();
    EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0);
  }
  // The same file loads once the fault is gone, which shows that the failures above came from the
  // fault and not from the contents.
  EXPECT_EQ(icf_read("GOOD.ICF", *document().main, CLONE, nullptr), 0);
}

// icf_read can fill an image other than the document's. In that case main must stay as it is and
// saved must not receive a copy, on success as on failure.
TEST_F(FileTest, ReadingAnotherImageLeavesTheDocumentAlone) {
  folder->write("GOOD.ICF", file());
  edit_main_image();
  const CloneImage main_before = *document().main;
  const CloneImage saved_before = *document().saved;
  CloneImage other;
  // A fill value makes a partly written `other` visible after a failed read.
  std::memset(&other, 0x5A, sizeof other);
  const CloneImage other_before = other;
  auto document_unchanged = [&] {
    EXPECT_EQ(std::memcmp(document().main, &main_before, sizeof main_before), 0);
    EXPECT_EQ(std::memcmp(document().saved, &saved_before, sizeof saved_before), 0);
  };

  ASSERT_EQ(icf_read("GOOD.ICF", other, CLONE, nullptr), 0);
  document_unchanged();
  ASSERT_EQ(icf_read("GOOD.ICF", *document().main, CLONE, nullptr), 0);
  // Compares the radio memory of both reads: the target image must not influence how a file is
  // read or normalised.
  EXPECT_EQ(std::memcmp(document().main->radio_memory, other.radio_memory, RADIO_MEMORY_SIZE), 0)
      << "read as a load reads it";

  *document().main = main_before;
  *document().saved = saved_before;
  other = other_before;
  // The header takes 10 + 19 = 29 bytes, so the cut at 30 leaves one digit of the first data line.
  // The header is good and the failure comes while reading the data.
  folder->write("BAD.ICF", file().substr(0, 30));
  for (const char* name : {"BAD.ICF", "NONE.ICF"}) {
    EXPECT_NE(icf_read(name, other, CLONE, nullptr), 0);
    EXPECT_EQ(std::memcmp(&other, &other_before, sizeof other), 0) << name;
    document_unchanged();
  }
}

// Reference and map are kept in memory from start-up, so losing the file later must affect neither
// loads nor the recovery of main after a failed one.
TEST_F(FileTest, LoadsGoOnWhenTheInitialImageFileIsGone) {
  const CloneImage reference_before = *document().reference;
  folder->write("GOOD.ICF", file());
  std::filesystem::remove(folder->path("KP5730IN.ICF"));

  ASSERT_EQ(icf_read("GOOD.ICF", *document().main, CLONE, nullptr), 0);   // checked against the map kept from start-up
  EXPECT_EQ(document().main->radio_memory[0x9E], 0x5A);
  EXPECT_EQ(std::memcmp(document().reference, &reference_before, sizeof reference_before), 0);

  edit_main_image();
  const CloneImage main_before = *document().main;
  EXPECT_EQ(icf_read("NONE.ICF", *document().main, CLONE, nullptr), ICF_MISSING);
  EXPECT_EQ(std::memcmp(document().main, &main_before, sizeof main_before), 0);
  // A failed reread must leave the old reference and map in place, because later loads are still
  // checked against them.
  EXPECT_NE(read_initial_image(), 0);
  EXPECT_EQ(std::memcmp(document().reference, &reference_before, sizeof reference_before), 0);
  for (uint8_t byte : reference_map()) EXPECT_EQ(byte, 0xFF);

  // A damaged initial image file is no better than none.
  folder->write("KP5730IN.ICF", "20780001\r\n#\r\n0000FFFF\r\n");
  EXPECT_EQ(read_initial_image(), ICF_BAD_FORMAT);
  EXPECT_EQ(std::memcmp(document().reference, &reference_before, sizeof reference_before), 0);
  ASSERT_EQ(icf_read("GOOD.ICF", *document().main, CLONE, nullptr), 0);
}

// Drops 0x9E from the initial image file and shows that the rule follows: files that define the
// address are now refused, and files without it load.
TEST_F(FileTest, ReadingTheInitialImageReplacesReferenceAndMap) {
  // The initial image file decides which addresses files must define.
  std::vector<std::string> lines = {"20780001", COMMENT_LINE};
  for (const std::string& line : data_lines(document().reference->radio_memory)) lines.push_back(line);
  lines[11] = hex_line(0x90, document().reference->radio_memory + 0x90, 14);
  // Appended behind the tag line, which is allowed because data lines need not be in address
  // order.
  lines.push_back(hex_line(0x9F, document().reference->radio_memory + 0x9F, 1));
  folder->write("KP5730IN.ICF", join(lines));
  ASSERT_EQ(read_initial_image(), 0);
  // 0x9E is address 6 of the byte covering 0x98 to 0x9F. The highest bit stands for the lowest
  // address, so the cleared bit is 0x80 >> 6 = 0x02, and 0xFF becomes 0xFD.
  EXPECT_EQ(reference_map()[0x9E / 8], 0xFD);
  // An address that the file leaves undefined reads as 0 in the reference image.
  EXPECT_EQ(document().reference->radio_memory[0x9E], 0);

  folder->write("GOOD.ICF", file());
  // The fixture file still gives a value for 0x9E, so it now has a byte outside the map.
  EXPECT_EQ(icf_read("GOOD.ICF", *document().main, CLONE, nullptr), ICF_OUTSIDE_MAP);
  folder->write("LESS.ICF", join(lines));
  EXPECT_EQ(icf_read("LESS.ICF", *document().main, CLONE, nullptr), 0);
}

// Without an initial image at start-up there is no older one to fall back on, so the program ends
// with code 1. EXPECT_EXIT runs the block in a child process and matches its text against standard
// error, which is why standard output is redirected there first.
TEST(StartUp, AMissingInitialImageFileEndsTheProgram) {
  EXPECT_EXIT(
      {
        clone_fixture::Folder& folder = clone_fixture::setup(false);
        std::filesystem::remove(folder.path("KP5730IN.ICF"));
        dup2(STDERR_FILENO, STDOUT_FILENO);   // the fatal message goes to standard output
        load_start_image();
      },
      ::testing::ExitedWithCode(1), "Cannot read initialize file\\.");
}

// One row of the header test. A `code` of -1 means that no report is expected, and the report code
// must then be 0.
struct HeaderCase {
  const char* what;
  std::string bytes;
  IcfMode mode;
  int16_t result;
  int16_t code = -1;
};

// Tests the header check alone, which reads only the start of a file. A clone data file needs 10 +
// 17 = 27 bytes: one character less is a bad format, while an exchange file may be shorter. The
// last error report row puts its digit behind 27 blanks, at index 28, where it is no longer read,
// so the code stays 100. Revision 257 must not pass for 1, although its low byte is 1.
TEST_F(FileTest, HeaderCheck) {
  // Two bytes followed by a 16-character comment. The pieces are joined at run time because the C
  // after \x30 would be read as another hex digit.
  const std::string id = std::string("\x35\x30") + "Comment text \x01\x7F\x80";
  const HeaderCase cases[] = {
      {"clone data file", "20780001\r\n#My radio   `x ~\r\n", CLONE, 0},
      {"exactly the bytes checked", "20780001\r\n#0123456789ABCDEF", CLONE, 0},
      {"one byte short", "20780001\r\n#0123456789ABCDE", CLONE, HEADER_BAD_FORMAT},
      {"short exchange file", "20780001\r\n#\x35\x30", EXCHANGE, 0},
      {"LF only", "20780001\n#0123456789ABCDEF\n", CLONE, HEADER_BAD_FORMAT},
      {"no #", "20780001\r\n0123456789ABCDEF\r\n", CLONE, HEADER_BAD_FORMAT},
      {"not hex", "2078000X\r\n#0123456789ABCDEF", CLONE, HEADER_BAD_FORMAT},
      {"another model", "20790001\r\n#0123456789ABCDEF", CLONE, HEADER_OTHER_MODEL},
      {"revision 2", "20780002\r\n#0123456789ABCDEF", CLONE, HEADER_REVISION},
      {"revision 257 is no 1", "20780257\r\n#0123456789ABCDEF", CLONE, HEADER_REVISION},
      {"revision 0A01", "20780A01\r\n#0123456789ABCDEF", CLONE, HEADER_REVISION},
      {"error report", "*83\r\n", EXCHANGE, HEADER_ERROR_REPORT, 183},
      {"error report, clone file", "*1", CLONE, HEADER_ERROR_REPORT, 101},
      {"error report filling the bytes", "*" + std::string(40, '9'), EXCHANGE, HEADER_ERROR_REPORT, 32767},
      {"error report, digits after the bytes read", "*" + std::string(27, ' ') + "5", CLONE,
       HEADER_ERROR_REPORT, 100},
      {"empty file", "", EXCHANGE, HEADER_BAD_FORMAT},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    folder->write("H.ICF", c.bytes);
    CloneInfo info;
    // Filled with a value that is not zero, so a field the check fails to set cannot pass for one
    // it has cleared.
    std::memset(&info, 0x7E, sizeof info);
    EXPECT_EQ(icf_header("H.ICF", info, c.mode), c.result);
    EXPECT_EQ(info.report_code, c.code >= 0 ? c.code : 0);
    if (c.result == HEADER_REVISION || c.result == HEADER_OTHER_MODEL || c.result == 0) {
      EXPECT_EQ(std::string(info.model), c.bytes.substr(0, 4));
      EXPECT_EQ(std::string(info.revision), c.bytes.substr(4, 4));
    }
    if (c.result == HEADER_ERROR_REPORT) {
      EXPECT_EQ(info.revision_number, 1);
    }
  }

  folder->write("H.ICF", "20780257\r\n#x");
  CloneInfo info{};
  // The revision is still filled in when it is not the expected one, so a caller can go on with
  // the file. Reading in exchange mode accepts such a revision.
  EXPECT_EQ(icf_header("H.ICF", info, EXCHANGE), HEADER_REVISION);
  EXPECT_EQ(info.revision_number, 257);

  folder->write("H.ICF", "20780001\r\n#My radio \x1F `x ~\x80");
  ASSERT_EQ(icf_header("H.ICF", info, CLONE), 0);
  // Control bytes and bytes from 0x80 up become blanks. The accent and the tilde stay, and so does
  // 0x7F in the exchange file below.
  EXPECT_STREQ(info.comment, "My radio   `x ~ ");
  EXPECT_EQ(info.revision_number, 1);

  folder->write("H.ICT", "20780001\r\n#" + id);
  ASSERT_EQ(icf_header("H.ICT", info, EXCHANGE), 0);
  // In an exchange file two bytes stand between the # and the comment and carry these three
  // values. 35 30 gives 1, 1 and 0 here; 0B 31 gives 3, 0 and 1 below.
  EXPECT_EQ(info.band_plan, 1);
  EXPECT_EQ(info.spacing_833, 1);
  EXPECT_EQ(info.edges_settable, 0);
  EXPECT_STREQ(info.comment, "Comment text  \x7F ");

  folder->write("H.ICT", "20780001\r\n#\x0B\x31");
  ASSERT_EQ(icf_header("H.ICT", info, EXCHANGE), 0);
  EXPECT_EQ(info.band_plan, 3);
  EXPECT_EQ(info.spacing_833, 0);
  EXPECT_EQ(info.edges_settable, 1);
  // With no comment text in the file, the comment is still a full 16 blanks.
  EXPECT_STREQ(info.comment, std::string(16, ' ').c_str());

  EXPECT_EQ(icf_header("NONE.ICF", info, CLONE), HEADER_CANNOT_OPEN);
}

// hex_value returns a signed 16-bit number, so 8000 comes out as -32768 and FFFF as -1. Text with
// a non-hex character gives -1 as well, so that result alone does not tell an error from FFFF.
// Empty text gives 0.
TEST(HexText, ValuesAndTexts) {
  const struct {
    const char* text;
    int16_t value;
  } values[] = {{"0", 0},     {"00FF", 255}, {"7fff", 32767}, {"8000", -32768}, {"FFFF", -1},
                {"", 0},      {"1G", -1},    {" 1", -1},      {"aBcD", static_cast<int16_t>(0xABCD)}};
  for (const auto& v : values) EXPECT_EQ(hex_value(v.text), v.value) << v.text;

  EXPECT_STREQ(hex_text(0xF0, 4).text, "00F0");
  // Keeps the low digits when the value needs more than were asked for: 0x1AB in two digits is AB.
  EXPECT_STREQ(hex_text(0x1AB, 2).text, "AB");
  EXPECT_STREQ(hex_text(0xC, 1).text, "C");
  EXPECT_STREQ(hex_text(0xBEEF, 9).text, "BEEF");   // at most 4
  EXPECT_STREQ(hex_text(0x5, 0).text, "5");         // at least 1
}

TEST_F(FileTest, FileMissing) {
  folder->write("HERE.ICF", "x");
  EXPECT_TRUE(file_exists("HERE.ICF"));
  EXPECT_FALSE(file_exists("GONE.ICF"));
}

}  // namespace
