/*
 * Pins down the helpers that cut, pad, trim and copy C strings, then the conversion of five-byte
 * names into visible text and of typed text back into name bytes. Where a helper is given a buffer
 * size, that size counts the terminator, and several cases put a marker byte behind the buffer to
 * catch a write too far. Names are fixed arrays without a terminator, which is why they are passed
 * with a length or compared with memcmp. The tests keep their data in local buffers and do not
 * depend on each other's order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/name_codec.h"
#include "text/text_fields.h"

namespace {

// Fields count from 0 and end at the separator, a line feed or the end of the text. Two separators
// in a row enclose an empty field, and a number past the last field gives an empty string as well.
TEST(TextField, CutsOutOneField) {
  char out[8];
  const struct {
    const char* text;
    int16_t n;
    const char* field;
  } cases[] = {
      {"a@b@c", 0, "a"}, {"a@b@c", 1, "b"}, {"a@b@c", 2, "c"}, {"a@b@c", 3, ""},
      {"a@@c", 1, ""},   {"ab\ncd@e", 0, "ab"}, {"118.000@136.975\n", 1, "136.975"},
      {"", 0, ""},       {"@x", 1, "x"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(text_field(c.text, c.n, out, sizeof out, '@'), c.field) << c.text << " " << c.n;
  }
}

TEST(TextField, StaysInsideTheOutputBuffer) {
  char out[6];
  std::memset(out, 'x', sizeof out);
  text_field("123456789@z", 0, out, 4, '@');
  EXPECT_STREQ(out, "123");
  EXPECT_EQ(out[4], 'x');
  // out still holds "123" from the call before, so finding '1' shows that not even a terminator
  // was written.
  text_field("abc", 0, out, 0, '@');   // size 0 writes nothing
  EXPECT_EQ(out[0], '1');
}

// The three calls work on the same buffer, each starting from the text the last one left: five
// characters stay five at width 3, then grow by two dots to the 7 that fit beside the terminator.
TEST(PadText, PadsUpToWidthAndBuffer) {
  char text[8] = "ab";
  EXPECT_STREQ(pad_text(text, sizeof text, ' ', 5), "ab   ");
  EXPECT_STREQ(pad_text(text, sizeof text, '-', 3), "ab   ");   // never shortens
  EXPECT_STREQ(pad_text(text, sizeof text, '.', 20), "ab   ..");  // 7 characters fit
}

// Both functions drop blanks and tabs in front, and those plus line feeds at the end. strip_blanks
// also removes the blanks inside but keeps an inner tab.
TEST(TrimText, RemovesOuterBlanksTabsAndLineFeeds) {
  const struct {
    const char* in;
    const char* trimmed;
    const char* stripped;
  } cases[] = {
      {" \t a b \t\n", "a b", "ab"},
      {"\n a", "\n a", "\na"},   // a leading line feed stays
      {"a\tb ", "a\tb", "a\tb"},
      {"   ", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    char a[16], b[16];
    // Both functions edit their argument in place, so each gets its own writable copy of the case.
    std::strcpy(a, c.in);
    std::strcpy(b, c.in);
    EXPECT_STREQ(trim_text(a), c.trimmed);
    EXPECT_STREQ(strip_blanks(b), c.stripped);
  }
}

TEST(CopyLimited, CopiesAtMostNAndTerminates) {
  const char raw[5] = {'A', 'B', 'C', 'D', 'E'};   // no terminator, as names are stored
  char out[8];
  // The count of 5 is what stops the copy here, as raw has no terminator to find. In the next call
  // the zero byte stops it earlier, and after that the buffer size does.
  EXPECT_STREQ(copy_limited(out, sizeof out, raw, 5), "ABCDE");
  EXPECT_STREQ(copy_limited(out, sizeof out, "AB\0CD", 5), "AB");
  EXPECT_STREQ(copy_limited(out, 3, raw, 5), "AB");
  EXPECT_STREQ(copy_limited(out, sizeof out, raw, 0), "");
}

TEST(NameDisplay, MakesGlyphsAndControlBytesVisible) {
  const struct {
    const char* bytes;   // five name bytes
    const char* shown;
  } cases[] = {
      {"AB CD", "AB CD"},
      {"`A   ", "``A   "},
      {"\x05XYZW", "`g*`ZXYZW"},
      {"\x12\x10\x1F  ", "`kC`Z`kA`Z`kP`Z  "},
      {"\x7F\x80~  ", "\x7F\x80~  "},
  };
  for (const auto& c : cases) {
    char out[NAME_DISPLAY_SIZE];
    name_display(out, sizeof out, reinterpret_cast<const uint8_t*>(c.bytes), 5);
    EXPECT_STREQ(out, c.shown);
  }
  const uint8_t zeros[5] = {};
  char out[NAME_DISPLAY_SIZE];
  EXPECT_STREQ(name_display(out, sizeof out, zeros, 5), "`g*`Z`g*`Z`g*`Z`g*`Z`g*`Z");
  EXPECT_EQ(std::strlen(out) + 1, sizeof out);   // the largest display fits exactly
}

TEST(NameDisplay, LeavesOutWhatDoesNotFitWhole) {
  const uint8_t name[5] = {'A', 0x12, 'B', 'C', 'D'};
  char out[8];
  std::memset(out, 'x', sizeof out);
  // Needed would be 1 + 5 characters and a terminator, 7 bytes in all, where 5 are allowed.
  name_display(out, 5, name, 5);   // "A" fits, "`kC`Z" would not
  EXPECT_STREQ(out, "A");
  EXPECT_EQ(out[5], 'x');
}

TEST(NameCell, ShowsTheNameOrBlanks) {
  const uint8_t name[5] = {'T', 'W', 0x11, '`', 0};
  char text[NAME_DISPLAY_SIZE];
  // The lengths add up to 1 + 1 + 5 + 2 + 5 = 14 characters for the five bytes.
  EXPECT_STREQ(name_cell_text(text, sizeof text, name, true), "TW`kB`Z```g*`Z");
  EXPECT_STREQ(name_cell_text(text, sizeof text, name, false), "     ");
  const uint8_t short_name[5] = {'A', 'B', ' ', ' ', ' '};
  EXPECT_STREQ(name_cell_text(text, sizeof text, short_name, true), "AB   ");
  char small[4];
  EXPECT_STREQ(name_cell_text(small, sizeof small, short_name, true), "AB ");
}

TEST(NameCell, StoresWhatWasTyped) {
  const struct {
    const char* result;   // what the text entry field returned
    const char* stored;   // the 5 name bytes afterwards
    bool has_name;
  } cases[] = {
      {"abc  ", "ABC  ", true},
      {"x\x85", "X\x15   ", true},
      {"\x80\x8F\x90z", "\x10\x1F\x90Z ", true},
      {"  q", "  Q  ", true},
      {"     ", "     ", false},
      {"", "     ", false},
      {"ABCDEFG", "ABCDE", true},
  };
  for (const auto& c : cases) {
    uint8_t name[6] = {'O', 'L', 'D', '!', '!', '#'};
    bool has_name = !c.has_name, changed = false;
    char text[NAME_DISPLAY_SIZE];
    // The returned text holds the raw stored bytes, such as 0x15, and not the longer visible form
    // that name_cell_text gives.
    EXPECT_STREQ(name_store_edit(text, sizeof text, c.result, name, has_name, changed), c.stored);
    EXPECT_EQ(std::memcmp(name, c.stored, 5), 0) << c.result;
    EXPECT_EQ(name[5], '#');   // nothing beyond the 5 bytes
    EXPECT_EQ(has_name, c.has_name) << c.result;
    EXPECT_TRUE(changed);
  }
}

TEST(NameCell, EscapeStoresNothing) {
  uint8_t name[5] = {'O', 'L', 'D', 0, 0};
  bool has_name = true, changed = false;
  char text[NAME_DISPLAY_SIZE];
  name_store_edit(text, sizeof text, "\x1B" "bc  ", name, has_name, changed);
  EXPECT_EQ(std::memcmp(name, "OLD\0\0", 5), 0);
  EXPECT_TRUE(has_name);
  EXPECT_FALSE(changed);
  // The escape code stays at the front of text, where a caller can tell a cancelled entry from a
  // stored one.
  EXPECT_EQ(text[0], 27);
}

}  // namespace
