/*
 * Checks how channels are written as CSV text, read back and put into an image. csv_export writes
 * the channels in use; csv_plan_import turns text into a plan, a list of channels and of refused
 * rows, without being given an image; csv_apply_import then writes a plan to an image, and does
 * nothing if a row was refused. The import tests pass in rules of their own, while the CsvApply
 * tests use the document's image and the rules from the settings.
 */
#include "files/channel_csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/options.h"
#include "files/settings.h"
#include "image/document.h"
#include "image/freq_codec.h"
#include "support/clone_fixture.h"

namespace {

// The name characters of the shipped resource file's "Dchr".
constexpr char SHIPPED_NAME_CHARS[] =
    " !\"#$%&'()*+,-./:;<=>?@[\\]^_\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F";

// With spacing_833 at 1 the 8.33 kHz channels are accepted, at 0 they are refused. The character
// list holds no letters, yet names such as TWR pass, so letters are allowed without being listed.
CsvRules rules(int16_t spacing_833 = 1) {
  CsvRules r{};
  r.spacing_833 = spacing_833;
  std::strcpy(r.name_chars, SHIPPED_NAME_CHARS);
  return r;
}

CsvImportPlan plan_of(const std::string& text, int16_t spacing_833 = 1) {
  // The static plan is used again by each call and returned as a copy, so a plan a test holds is
  // not changed by the next call.
  static CsvImportPlan plan;
  csv_plan_import(text.data(), text.size(), rules(spacing_833), plan);
  return plan;
}

const std::string HEADER = std::string(CSV_HEADER) + "\r\n";

// A row of the exported layout.
std::string row(const std::string& location, const std::string& name, const std::string& freq,
                const std::string& skip = "", const std::string& comment = "") {
  // The arguments go in as they are, without quoting, so a name with a comma has to come with its
  // own quotes.
  return location + "," + name + "," + freq + ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00," +
         skip + ",," + comment + ",,,,\r\n";
}

std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

// An image whose channels are all blank but those set with `channel`.
struct TestImage {
  CloneImage image{};
  TestImage() {
    // A zero flag byte means a channel in use, so the zeroed image has to be marked blank channel
    // by channel with 0x80.
    for (int i = 0; i < CHANNEL_COUNT; ++i) image.radio_memory[ADDR_FLAGS + i] = 0x80;
  }
  void channel(int index, const uint8_t (&freq)[3], const char* name, uint8_t flags = 0) {
    uint8_t* at = &image.radio_memory[CHANNEL_STRIDE * index];
    std::memcpy(at, freq, 3);
    // Five bytes are copied whatever the text, so a shorter name has to be filled up with blanks
    // by the caller. The record is three bytes of frequency and five of name.
    std::memcpy(at + 3, name, 5);
    image.radio_memory[ADDR_FLAGS + index] = flags;
  }
};

std::string export_of(const CloneImage& image) {
  char out[CSV_EXPORT_SIZE];
  const size_t n = csv_export(image, out, sizeof out);
  EXPECT_GT(n, 0u);
  return std::string(out, n);
}

// ---- Export ----

TEST(CsvExport, WritesTheGenericLayoutForEachChannelInUse) {
  TestImage t;
  // The frequency bytes are the decimal digits of three times the MHz value: 118.00833 x 3 =
  // 354.025 gives 35 40 25, and 121.500 x 3 = 364.500 gives 36 45 00.
  t.channel(0, {0x35, 0x40, 0x25}, "TWR  ", 0x40);              // 118.00833, TX inhibit
  t.channel(2, {0x36, 0x45, 0x00}, "A,\"\x12 ", 0x20 | 0x07);   // 121.500, skipped; low bits are no flags
  t.channel(4, {0x41, 0x09, 0x75}, "\0\0\0\0\0");               // 136.99167, no name
  t.image.radio_memory[ADDR_FLAGS + 4] = 0x00;
  t.channel(5, {0x35, 0x40, 0x75}, " X   ", 0x80);              // blank: not written
  const std::vector<std::string> lines = lines_of(export_of(t.image));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], CSV_HEADER);
  // Index 0 is Location 1. The step near the end of the row follows the frequency: 8.33 for
  // 118.00833, 25.00 for 121.5, which is on the 25 kHz raster.
  EXPECT_EQ(lines[1], "1,TWR,118.008333,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,8.33,,,TX inhibit,,,,");
  // The comma in the name forces quotes, and the quote inside is doubled. Byte 0x12 is written as
  // ~C, as 0x10 is ~A, and the trailing blank is dropped.
  EXPECT_EQ(lines[2], "3,\"A,\"\"~C\",121.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,S,,,,,,");
  EXPECT_EQ(lines[3], "5,,136.991667,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,8.33,,,,,,,");
  EXPECT_EQ(split_fields(lines[1]).size(), split_fields(lines[0]).size());
}

TEST(CsvExport, ATooSmallBufferGivesNothing) {
  TestImage t;
  t.channel(0, {0x35, 0x40, 0x00}, "TWR  ");
  char out[sizeof CSV_HEADER + 10];
  EXPECT_EQ(csv_export(t.image, out, sizeof out), 0u);
  EXPECT_STREQ(out, "");
}

// What the export writes, the import reads back as it was, also names
// that need quoting, glyphs and a leading blank.
TEST(CsvExport, ItsTextImportsBackToTheSameChannels) {
  TestImage t;
  // The glyphs 0x1F and 0x10 become ~P and ~A, so the five stored characters take seven in the
  // text and must shrink to five again. 0x60 sets both flags.
  t.channel(0, {0x35, 0x40, 0x50}, " A\x1F\x10,", 0x60);
  t.channel(1, {0x36, 0x45, 0x00}, "\"Q\"  ", 0x00);
  t.channel(18, {0x60, 0x00, 0x00}, "END  ", 0x20);
  const std::string text = export_of(t.image);
  const CsvImportPlan plan = plan_of(text);
  ASSERT_EQ(plan.refused_rows, 0);
  ASSERT_EQ(plan.channel_count, 3);
  const int indexes[] = {0, 1, 18};
  for (int k = 0; k < 3; ++k) {
    const uint8_t* stored = &t.image.radio_memory[CHANNEL_STRIDE * indexes[k]];
    const uint8_t flags = t.image.radio_memory[ADDR_FLAGS + indexes[k]];
    EXPECT_EQ(plan.channels[k].index, indexes[k]);
    EXPECT_EQ(0, std::memcmp(plan.channels[k].freq, stored, 3)) << k;
    EXPECT_EQ(0, std::memcmp(plan.channels[k].name, stored + 3, 5)) << k;
    EXPECT_EQ(plan.channels[k].tinh, (flags >> 6) & 1) << k;
    EXPECT_EQ(plan.channels[k].tskip, (flags >> 5) & 1) << k;
  }
}

// ---- Reading ----

TEST(CsvImport, ReadsAnotherToolsExportWithExtraColumnsQuotesAndByteOrderMark) {
  const std::string text = clone_fixture::read_host_file(std::string(KP_SOURCE_DIR) +
                                                         "/tests/fixtures/generic_export.csv");
  ASSERT_FALSE(text.empty());
  const CsvImportPlan plan = plan_of(text);
  ASSERT_EQ(plan.refused_rows, 0) << "line " << plan.refusals[0].line;
  struct Expected {
    int16_t index;
    int32_t line;
    uint8_t freq[3];
    const char* name;
    uint8_t tinh, tskip;
  };
  const Expected expected[] = {
      {0, 2, {0x35, 0x43, 0x00}, "TWR  ", 0, 0},
      {1, 3, {0x36, 0x57, 0x00}, "GND,1", 0, 0},
      {2, 4, {0x35, 0x40, 0x25}, "ATIS ", 1, 1},
      {4, 6, {0x35, 0x85, 0x75}, "APP  ", 0, 0},   // upper case, as typed; "P" is no skip
      {6, 8, {0x41, 0x09, 0x75}, " CD  ", 1, 1},   // the case of Skip and Comment does not matter
  };
  ASSERT_EQ(plan.channel_count, 5);
  for (int k = 0; k < 5; ++k) {
    const CsvChannel& c = plan.channels[k];
    EXPECT_EQ(c.index, expected[k].index) << k;
    EXPECT_EQ(c.line, expected[k].line) << k;
    EXPECT_EQ(0, std::memcmp(c.freq, expected[k].freq, 3)) << k;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.name), 5), expected[k].name) << k;
    EXPECT_EQ(c.tinh, expected[k].tinh) << k;
    EXPECT_EQ(c.tskip, expected[k].tskip) << k;
  }
}

TEST(CsvImport, FindsColumnsByNameInAnyOrderAndFillsInOrderWithoutLocation) {
  // Header names match in any case and with blanks around them, and the unknown column Extra is
  // passed over. Without a Location column rows take channels in order from index 0.
  const CsvImportPlan plan = plan_of(
      "comment,FREQUENCY , Name,Extra\n"
      "TX inhibit,118.025,ab,x\n"
      "\n"
      ",121.5,,\"y\"\n");
  ASSERT_EQ(plan.refused_rows, 0);
  ASSERT_EQ(plan.channel_count, 2);
  EXPECT_EQ(plan.channels[0].index, 0);
  EXPECT_EQ(plan.channels[0].tinh, 1);
  EXPECT_EQ(0, std::memcmp(plan.channels[0].name, "AB   ", 5));
  EXPECT_EQ(plan.channels[1].index, 1);
  EXPECT_EQ(plan.channels[1].line, 4);
  EXPECT_EQ(0, std::memcmp(plan.channels[1].freq, "\x36\x45\x00", 3));
  EXPECT_EQ(0, std::memcmp(plan.channels[1].name, "\0\0\0\0\0", 5)) << "an empty name is no name";
}

TEST(CsvImport, LoneCarriageReturnsEndLinesToo) {
  const CsvImportPlan plan = plan_of("Frequency,Name\r118.1,A\r\r136.9,B\r");
  ASSERT_EQ(plan.refused_rows, 0);
  ASSERT_EQ(plan.channel_count, 2);
  EXPECT_EQ(plan.channels[1].line, 4);
}

// ---- Refusals ----

struct RefusalCase {
  const char* what;
  std::string text;
  int16_t spacing_833;
  int32_t line;
  CsvRefusal reason;
};

TEST(CsvImport, RefusesEachRowThatBreaksARule) {
  const RefusalCase cases[] = {
      {"empty file", "", 1, 1, CsvRefusal::no_header},
      {"only empty lines", "\r\n\r\n", 1, 1, CsvRefusal::no_header},
      {"no frequency column", "\n\nLocation,Name\n1,A\n", 1, 3, CsvRefusal::no_frequency_column},
      {"quote left open", HEADER + "1,\"TWR,118.1\n", 1, 2, CsvRefusal::open_quote},
      {"location 0", HEADER + row("0", "A", "118.1"), 1, 2, CsvRefusal::bad_location},
      {"location 20", HEADER + row("20", "A", "118.1"), 1, 2, CsvRefusal::bad_location},
      {"location empty", HEADER + row("", "A", "118.1"), 1, 2, CsvRefusal::bad_location},
      {"location no number", HEADER + row("1a", "A", "118.1"), 1, 2, CsvRefusal::bad_location},
      {"location twice", HEADER + row("4", "A", "118.1") + row("04", "B", "118.2"), 1, 3,
       CsvRefusal::location_twice},
      {"no frequency", HEADER + row("1", "A", " "), 1, 2, CsvRefusal::no_frequency},
      {"below the band", HEADER + row("1", "A", "99.000000"), 1, 2, CsvRefusal::frequency_rule},
      {"above the band", HEADER + row("1", "A", "200.025000"), 1, 2, CsvRefusal::frequency_rule},
      {"off the raster", HEADER + row("1", "A", "118.010000"), 1, 2, CsvRefusal::frequency_rule},
      {"8.33 kHz channel on a 25 kHz radio", HEADER + row("1", "A", "118.008333"), 0, 2,
       CsvRefusal::frequency_rule},
      {"frequency in Hz", HEADER + row("1", "A", "118100000"), 1, 2, CsvRefusal::frequency_rule},
      {"not a number", HEADER + row("1", "A", "118.1x"), 1, 2, CsvRefusal::frequency_rule},
      {"name of six", HEADER + row("1", "ABCDEF", "118.1"), 1, 2, CsvRefusal::name_too_long},
      {"name of six with a glyph", HEADER + row("1", "ABCDE~A", "118.1"), 1, 2,
       CsvRefusal::name_too_long},
      {"name with a brace", HEADER + row("1", "A{B", "118.1"), 1, 2, CsvRefusal::name_character},
      {"name in UTF-8", HEADER + row("1", "\xC3\x87", "118.1"), 1, 2, CsvRefusal::name_character},
      {"glyph beyond P", HEADER + row("1", "~Q", "118.1"), 1, 2, CsvRefusal::name_character},
      {"lone glyph mark", HEADER + row("1", "AB~", "118.1"), 1, 2, CsvRefusal::name_character},
      {"NUL in a name", HEADER + row("1", std::string("A\0B", 3), "118.1"), 1, 2,
       CsvRefusal::name_character},
  };
  for (const RefusalCase& c : cases) {
    const CsvImportPlan plan = plan_of(c.text, c.spacing_833);
    EXPECT_EQ(plan.refused_rows, 1) << c.what;
    EXPECT_EQ(plan.refusals_listed, 1) << c.what;
    EXPECT_EQ(plan.refusals[0].line, c.line) << c.what;
    EXPECT_EQ(plan.refusals[0].reason, c.reason) << c.what;
  }
}

TEST(CsvImport, ListsEveryRefusedRowAndCountsThoseBeyondTheList) {
  std::string text = "Frequency\n";
  for (int i = 0; i < 19; ++i) text += "118.1\n";
  text += "99\n";   // beyond the 19th: refused for that, not for its frequency
  for (int i = 0; i < 60; ++i) text += "118.2\n";
  CsvImportPlan plan = plan_of(text);
  EXPECT_EQ(plan.refused_rows, 61);
  EXPECT_EQ(plan.refusals_listed, CSV_REFUSALS_LISTED);
  EXPECT_EQ(plan.refusals[0].line, 21);
  EXPECT_EQ(plan.refusals[0].reason, CsvRefusal::too_many_rows);
  EXPECT_EQ(plan.refusals[CSV_REFUSALS_LISTED - 1].line, 21 + CSV_REFUSALS_LISTED - 1);

  // One byte over the limit. Blanks alone would otherwise be refused for having no header, so the
  // reason shows that the size is checked first.
  std::string big(CSV_TEXT_MAX + 1, ' ');
  plan = plan_of(big);
  EXPECT_EQ(plan.refused_rows, 1);
  EXPECT_EQ(plan.refusals[0].reason, CsvRefusal::too_large);
}

// Overlong fields are cut while read, and a cut field is never taken for
// a shorter one that would pass.
TEST(CsvImport, OverlongFieldsAreRefusedNotCut) {
  const std::string long_zeros(100, '0');
  // As a number this is still 118.1, and cut to a shorter field it would pass.
  CsvImportPlan plan = plan_of(HEADER + row("1", "A", "118.1" + long_zeros));
  ASSERT_EQ(plan.refused_rows, 1);
  EXPECT_EQ(plan.refusals[0].reason, CsvRefusal::frequency_rule);
  plan = plan_of(HEADER + row("1", "A" + std::string(100, ' '), "118.1", "S", "TX inhibit" + std::string(80, ' ')));
  ASSERT_EQ(plan.refused_rows, 1);
  EXPECT_EQ(plan.refusals[0].reason, CsvRefusal::name_too_long);
  // Read as a number this would be location 1, and "04" is accepted elsewhere, so the zeros alone
  // are not what is refused.
  plan = plan_of(HEADER + row(std::string(70, '0') + "1", "A", "118.1"));
  EXPECT_EQ(plan.refusals[0].reason, CsvRefusal::bad_location);
}

// ---- Applying a plan ----

class CsvApply : public ::testing::Test {
 protected:
  void SetUp() override {
    clone_fixture::setup();
    set_spacing(1);
    // The whole image is kept as the base for comparing; a test that prepares the image and then
    // compares has to take the copy again.
    std::memcpy(&before, &image(), sizeof before);
  }
  static CloneImage& image() { return *document().main; }
  static void set_spacing(uint16_t spacing_833) {
    Settings s = settings();
    s.spacing_833 = spacing_833;
    settings_replace(s);
  }
  CsvImportPlan plan_in_use(const std::string& text) {
    CsvImportPlan plan;
    csv_plan_import(text.data(), text.size(), csv_rules_in_use(), plan);
    return plan;
  }
  const uint8_t* channel_at(int index) const { return &image().radio_memory[CHANNEL_STRIDE * index]; }
  uint8_t flags(int index) const { return image().radio_memory[ADDR_FLAGS + index]; }
  CloneImage before;
};

TEST_F(CsvApply, ReplacesTheChannelsNamedAndKeepsTheOthers) {
  image().radio_memory[ADDR_FLAGS + 3] = 0x80 | 0x05;   // blank, and bits no flag uses
  image().radio_memory[ADDR_SETTINGS + 3] = 0x02;        // normalised to 0 as after a load
  std::memcpy(&before, &image(), sizeof before);
  const CsvImportPlan plan = plan_in_use(HEADER + row("4", "~AB", "118.008333", "S", "TX inhibit"));
  ASSERT_EQ(plan.refused_rows, 0);
  csv_apply_import(plan, image(), false);
  // Three frequency bytes, then glyph 0x10 for ~A, B and three blanks. The literal is split
  // because B is a hex digit and would be read as part of \x10.
  EXPECT_EQ(0, std::memcmp(channel_at(3), "\x35\x40\x25\x10" "B   ", 8));
  // The blank mark 0x80 goes, both flags are set and the unused bits 0x05 stay.
  EXPECT_EQ(flags(3), 0x40 | 0x20 | 0x05);
  EXPECT_EQ(image().radio_memory[ADDR_SETTINGS + 3], 0x00);
  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(0, std::memcmp(channel_at(i), &before.radio_memory[CHANNEL_STRIDE * i], 8)) << i;
    EXPECT_EQ(flags(i), before.radio_memory[ADDR_FLAGS + i]) << i;
  }
}

TEST_F(CsvApply, CanMakeTheChannelsNotNamedBlankButNeverChannelOne) {
  // All channels start in use, so a blank one afterwards was made blank by the import.
  for (int i = 0; i < CHANNEL_COUNT; ++i) image().radio_memory[ADDR_FLAGS + i] = 0x00;
  const CsvImportPlan plan = plan_in_use(HEADER + row("5", "A", "121.5"));
  csv_apply_import(plan, image(), true);
  for (int i = 0; i < CHANNEL_COUNT; ++i)
    EXPECT_EQ(flags(i) >> 7, i == 0 || i == 4 ? 0 : 1) << i;
}

TEST_F(CsvApply, APlanWithARefusedRowChangesNothing) {
  // The first row is good and the second is above the band. Neither the good row nor the blanking
  // asked for with true may take effect.
  const CsvImportPlan plan = plan_in_use(HEADER + row("1", "A", "121.5") + row("2", "B", "250"));
  ASSERT_EQ(plan.refused_rows, 1);
  csv_apply_import(plan, image(), true);
  EXPECT_EQ(0, std::memcmp(&image(), &before, sizeof before));
}

TEST_F(CsvApply, TheRulesInUseFollowTheSettings) {
  set_spacing(0);
  EXPECT_EQ(plan_in_use(HEADER + row("1", "A", "118.008333")).refused_rows, 1);
  set_spacing(1);
  EXPECT_EQ(plan_in_use(HEADER + row("1", "A", "118.008333")).refused_rows, 0);
  // The fixture's "Dchr" has no comma.
  EXPECT_EQ(plan_in_use(HEADER + row("1", "\"A,B\"", "118.1")).refusals[0].reason, CsvRefusal::name_character);
}

// Export then import onto the same image gives every byte back.
TEST_F(CsvApply, ExportThenImportOntoTheSameImageKeepsEveryByte) {
  std::memcpy(image().radio_memory + 8, "\x35\x40\x50 A\x1F/.", 8);
  image().radio_memory[ADDR_FLAGS + 1] = 0x60 | 0x03;
  std::memcpy(image().radio_memory + 8 * 12, "\x41\x09\x75-+*  ", 8);
  image().radio_memory[ADDR_FLAGS + 12] = 0x20;
  image().radio_memory[0x9E] = 0x5A;
  // The import normalises the image too, so this is done beforehand and the copy taken after it;
  // otherwise the comparison would show those changes.
  image_normalise(image(), *document().reference, band_rules_from(settings()));
  std::memcpy(&before, &image(), sizeof before);
  const std::string text = export_of(image());
  const CsvImportPlan plan = plan_in_use(text);
  ASSERT_EQ(plan.refused_rows, 0);
  csv_apply_import(plan, image(), options().import_blanks_unnamed);
  EXPECT_EQ(0, std::memcmp(&image(), &before, sizeof before));
  EXPECT_EQ(export_of(image()), text);
}

}  // namespace
