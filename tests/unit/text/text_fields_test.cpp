// At-sign fields, padding, trimming and bounded copies of texts.
#include <gtest/gtest.h>

#include <cstring>

#include "text/text_fields.h"

namespace {

TEST(TextField, CutsOutOneField) {
  // Eight bytes are just enough for the longest expected field: "136.975" has seven characters
  // plus the terminator.
  char out[8];
  // An index past the last field gives an empty text, as does an empty field between two signs. A
  // line feed ends the text, so "136.975" comes back without it.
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
  text_field("abc", 0, out, 0, '@');   // size 0 writes nothing
  // The '1' is left over from the call before, which shows that size 0 does not even write a
  // terminator.
  EXPECT_EQ(out[0], '1');
}

TEST(PadText, PadsUpToWidthAndBuffer) {
  // The three calls share this buffer, so each starts from the result of the one before and their
  // order matters.
  char text[8] = "ab";
  EXPECT_STREQ(pad_text(text, sizeof text, ' ', 5), "ab   ");
  EXPECT_STREQ(pad_text(text, sizeof text, '-', 3), "ab   ");   // never shortens
  EXPECT_STREQ(pad_text(text, sizeof text, '.', 20), "ab   ..");  // 7 characters fit
}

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
    // Each function gets its own copy, because both work on a writable buffer and must start from
    // the same input.
    char a[16], b[16];
    std::strcpy(a, c.in);
    std::strcpy(b, c.in);
    EXPECT_STREQ(trim_text(a), c.trimmed);
    EXPECT_STREQ(strip_blanks(b), c.stripped);
  }
}

TEST(CopyLimited, CopiesAtMostNAndTerminates) {
  const char raw[5] = {'A', 'B', 'C', 'D', 'E'};   // no terminator, as names are stored
  char out[8];
  EXPECT_STREQ(copy_limited(out, sizeof out, raw, 5), "ABCDE");
  EXPECT_STREQ(copy_limited(out, sizeof out, "AB\0CD", 5), "AB");
  // The buffer size wins over the count here: three bytes hold two characters and the terminator.
  EXPECT_STREQ(copy_limited(out, 3, raw, 5), "AB");
  EXPECT_STREQ(copy_limited(out, sizeof out, raw, 0), "");
}

}  // namespace
