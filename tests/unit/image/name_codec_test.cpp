// Names as the cells show them and as a typed text stores them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/name_codec.h"

namespace {

// The bytes tried from 0x10 to 0x1F become five characters whose third is 'A' plus the low four
// bits: 0x12 gives C, 0x1F gives P. The lower ones, 0 and 5, share one sequence. A backtick is
// doubled because it also opens these sequences.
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
  // Five characters for each zero byte make 5 * 5 = 25, so with the terminator NAME_DISPLAY_SIZE
  // has to be 26.
  const uint8_t zeros[5] = {};
  char out[NAME_DISPLAY_SIZE];
  EXPECT_STREQ(name_display(out, sizeof out, zeros, 5), "`g*`Z`g*`Z`g*`Z`g*`Z`g*`Z");
  EXPECT_EQ(std::strlen(out) + 1, sizeof out);   // the largest display fits exactly
}

TEST(NameDisplay, LeavesOutWhatDoesNotFitWhole) {
  const uint8_t name[5] = {'A', 0x12, 'B', 'C', 'D'};
  char out[8];
  std::memset(out, 'x', sizeof out);
  // Output ends at the first byte that does not fit. The 'B' after it would still have room but is
  // left out too, so the text is a true beginning of the name.
  name_display(out, 5, name, 5);   // "A" fits, "`kC`Z" would not
  EXPECT_STREQ(out, "A");
  EXPECT_EQ(out[5], 'x');
}

TEST(NameCell, ShowsTheNameOrBlanks) {
  const uint8_t name[5] = {'T', 'W', 0x11, '`', 0};
  char text[NAME_DISPLAY_SIZE];
  EXPECT_STREQ(name_cell_text(text, sizeof text, name, true), "TW`kB`Z```g*`Z");
  EXPECT_STREQ(name_cell_text(text, sizeof text, name, false), "     ");
  const uint8_t short_name[5] = {'A', 'B', ' ', ' ', ' '};
  EXPECT_STREQ(name_cell_text(text, sizeof text, short_name, true), "AB   ");
  char small[4];
  EXPECT_STREQ(name_cell_text(small, sizeof small, short_name, true), "AB ");
}

// Letters are stored in upper case, 0x80 to 0x8F drop by 0x70 (0x85 becomes 0x15), 0x90 stays, and
// blanks fill up to five bytes. A result of blanks alone, or an empty one, clears has_name.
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
    // Both flags start opposite to what is expected, so a call that leaves them alone fails.
    bool has_name = !c.has_name, changed = false;
    char text[NAME_DISPLAY_SIZE];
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
  // The literal is split because a hex escape takes in every hex digit that follows, and b and c
  // are hex digits.
  name_store_edit(text, sizeof text, "\x1B" "bc  ", name, has_name, changed);
  EXPECT_EQ(std::memcmp(name, "OLD\0\0", 5), 0);
  EXPECT_TRUE(has_name);
  EXPECT_FALSE(changed);
  EXPECT_EQ(text[0], 27);
}

}  // namespace
