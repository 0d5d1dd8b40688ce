// Name rules without the host: 8.3 validity, alias stems, devices,
// wildcards and packed dates.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/posix/dos_names.h"
#include "support/scoped_env.h"

using namespace platform::dosnames;

// A name needs a base of one to eight characters and, after a single dot, an extension of one to
// three. The false rows each break one rule: nine letters, a four-letter extension, a second dot,
// no base, a dot with nothing after it, a space, a plus sign, an empty text, and a byte outside
// ASCII.
TEST(DosNames, ValidShortNames) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"README.TXT", true},  {"A", true},           {"KP5730CL", true},     {"RADIOB~1.ICF", true},
      {"{X}.$$$", true},     {"NINECHARS", false},  {"A.TEXT", false},      {"A.B.C", false},
      {".BASHRC", false},    {"README.", false},    {"A B.TXT", false},     {"A+B.TXT", false},
      {"", false},           {"\xC3\x9C" "BER", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_83(c.name), c.valid) << c.name;
}

// alias_stem cleans and splits the host name, and alias_name adds the numbered tail. In
// "my.radio.data.icf" the last dot starts the extension and the others vanish, so MYRADIODATA is
// cut to MYRADI before ~1. In "a+b=c.txt" the plus and equals signs each become '_'. "data.json"
// needs an alias only for its extension, which is cut to JSO.
TEST(DosNames, AliasStemsFollowTheLongNameScheme) {
  struct Case {
    const char* host;
    const char* alias;   // with tail 1
  } cases[] = {
      {"Radio Backup.icf", "RADIOB~1.ICF"},
      {"my.radio.data.icf", "MYRADI~1.ICF"},
      {".bashrc", "BASHRC~1"},
      {"data.json", "DATA~1.JSO"},
      {"a+b=c.txt", "A_B_C~1.TXT"},
      {"\xC3\x9C" "ber.txt", "_BER~1.TXT"},
      {"bad\xFF\xFE.txt", "BAD__~1.TXT"},   // invalid UTF-8: one '_' per byte
      {"con.txt", "CON~1.TXT"},
      {"x[1];y", "X_1__Y~1"},
  };
  for (const Case& c : cases) {
    std::string base, ext;
    ASSERT_TRUE(alias_stem(c.host, base, ext)) << c.host;
    EXPECT_EQ(alias_name(base, ext, 1), c.alias) << c.host;
  }
  std::string base, ext;
  EXPECT_FALSE(alias_stem(". .", base, ext));   // nothing to build a name from
}

// Base and tail share eight characters, so each further digit costs one letter: ~9 leaves six of
// RADIOBAC, ~10 leaves five. AB with ~123 makes six and is not cut, and an empty extension adds no
// dot.
TEST(DosNames, LongerTailsShortenTheBase) {
  EXPECT_EQ(alias_name("RADIOBAC", "ICF", 9), "RADIOB~9.ICF");
  EXPECT_EQ(alias_name("RADIOBAC", "ICF", 10), "RADIO~10.ICF");
  EXPECT_EQ(alias_name("AB", "", 123), "AB~123");
}

// What follows the dot plays no part, but the base must match as a whole: PRNX is an ordinary
// name, and LPT without a number is no device.
TEST(DosNames, DevicesByBaseNameInAnyCase) {
  EXPECT_EQ(device_of("PRN"), DEVICE_PRN);
  EXPECT_EQ(device_of("prn.txt"), DEVICE_PRN);
  EXPECT_EQ(device_of("NUL.LST"), DEVICE_NUL);
  EXPECT_EQ(device_of("Com4"), DEVICE_COM4);
  EXPECT_EQ(device_of("LPT3.X"), DEVICE_LPT3);
  EXPECT_EQ(device_of("CLOCK$"), DEVICE_CLOCK);
  EXPECT_EQ(device_of("PRNX.TXT"), DEVICE_NONE);
  EXPECT_EQ(device_of("COM5"), DEVICE_NONE);
  EXPECT_EQ(device_of("LPT"), DEVICE_NONE);
}

// A pattern fills eight base and three extension positions, padded with blanks. '*' turns the rest
// of its field into '?', which also matches a blank, so "RADIO?.ICF" finds RADIO.ICF. In "A*B.TXT"
// the B after the star is lost, so AXYZ.TXT matches. "*" alone leaves the extension blank and
// misses RADIO.ICF.
TEST(DosNames, WildcardsMatchTheElevenPositions) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.ICF", "RADIO.ICF", true},   {"*.ICF", "A.ICF", true},       {"*.ICF", "RADIO", false},
      {"*.ICF", "RADIO.IC", false},   {"*.ICF", "..", false},         {"*.*", "README", true},
      {"*.*", "..", true},            {"*.*", ".", true},             {"*", "README", true},
      {"*", ".", true},               {"*", "..", true},              {"*", "RADIO.ICF", false},
      {"RADIO?.ICF", "RADIO.ICF", true}, {"RADIO?.ICF", "RADIO1.ICF", true},
      {"RADIO?.ICF", "RADIO12.ICF", false}, {"A*B.TXT", "AXYZ.TXT", true},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX", true}, {"radio.icf", "RADIO.ICF", true},
      {"?", "A", true},               {"?", "AB", false},             {"????????.???", "X.Y", true},
  };
  for (const Case& c : cases) {
    FcbPattern p{};
    ASSERT_TRUE(make_fcb_pattern(c.pattern, p)) << c.pattern;
    EXPECT_EQ(fcb_match(p, c.name), c.match) << c.pattern << " / " << c.name;
  }
  FcbPattern p{};
  EXPECT_FALSE(make_fcb_pattern("A.B.C", p));
}

// The date word is years since 1980 << 9 | month << 5 | day: 44, 3 and 15 give 0x586F. The time
// word is hour << 11 | minute << 5 | seconds / 2. A moment before 1980 becomes the first one that
// fits; clamping the year alone would turn 1979-12-31 into the end of 1980.
TEST(DosNames, PackedDatesAreClampedAsAWhole) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint16_t date, time;
  } cases[] = {
      {2024, 3, 15, 14, 37, 58, 0x586F, 0x74BD},
      {2024, 3, 15, 14, 37, 59, 0x586F, 0x74BD},   // odd seconds round down
      {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
      {1979, 12, 31, 23, 59, 59, 0x0021, 0x0000},
      {1970, 6, 1, 12, 0, 0, 0x0021, 0x0000},
      {2107, 12, 31, 23, 59, 58, 0xFF9F, 0xBF7D},
      {2108, 1, 1, 0, 0, 0, 0xFF9F, 0xBF7D},
      {2000, 12, 1, 0, 0, 0, static_cast<uint16_t>(20 << 9 | 12 << 5 | 1), 0},
  };
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    const PackedTime p = pack_time(t);
    EXPECT_EQ(p.date, c.date) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(p.time, c.time) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DosNames, HostTimesAreLocalAcrossDaylightSaving) {
  // Central European rules: summer time from the last Sunday of March.
  {
    // The rule is spelled out in TZ, so the result does not depend on the host's own zone. The
    // inner block ends before the last tzset, which must read the restored variable.
    testsupport::ScopedEnv tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    // 2024-03-31 00:30 UTC is 01:30 CET; 01:30 UTC is 03:30 CEST.
    const std::time_t before = 1711845000;
    EXPECT_EQ(pack_host_time(before).time, 1 << 11 | 30 << 5);
    // One hour later in UTC is two hours later on the local clock, 01:30 to 03:30, because the
    // change falls between the two.
    EXPECT_EQ(pack_host_time(before + 3600).time, 3 << 11 | 30 << 5);
    EXPECT_EQ(pack_host_time(before + 3600).date, 44 << 9 | 3 << 5 | 31);
  }
  tzset();   // the zone from before
}
