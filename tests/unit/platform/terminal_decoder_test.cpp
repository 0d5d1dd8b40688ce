// The key decoder as a table: bytes terminals send -> BIOS key words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/terminal_input.h"

using namespace platform::term;

namespace {

// Feeds byte strings to the terminal decoder and compares the resulting BIOS key words, modifiers
// and events. Most tests go through decode_all, which walks a string and keeps the key events as
// Decoded values, with the full event list on request. Tests about waiting call decode_input
// directly, because its third argument says whether the Esc timeout has passed and its fourth
// whether a cursor report is expected. A result with nothing consumed means that more bytes are
// needed.
struct Decoded {
  uint16_t word;
  uint8_t mods;
};

// Decodes all of `bytes` the way the keyboard does: complete sequences
// first, then what is left once the Esc timeout ran out.
std::vector<Decoded> decode_all(const std::string& bytes, std::vector<InputEvent>* events = nullptr) {
  std::vector<Decoded> out;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  int pos = 0;
  const int len = static_cast<int>(bytes.size());
  while (pos < len) {
    DecodeResult r = decode_input(p + pos, len - pos, false, false);
    // The timeout is applied only when the bytes are incomplete without it. Passing true at once
    // would skip the waiting case, where a lone ESC may still become a sequence.
    if (r.consumed == 0) r = decode_input(p + pos, len - pos, true, false);
    // Nothing consumed even after the timeout would repeat forever, so the walk stops.
    if (r.consumed == 0) break;
    for (int i = 0; i < r.count; ++i) {
      const InputEvent& e = r.events[i];
      // Gets every event, including replies, releases and focus changes that never become a key
      // word.
      if (events) events->push_back(e);
      if (e.kind == EventKind::key) out.push_back({bios_word(e.key, e.ch, e.mods), e.mods});
    }
    // Moves by bytes, not by events: one sequence can give several events, or none when it is
    // swallowed.
    pos += r.consumed;
  }
  return out;
}

// One table line: the bytes sent and the single key they must produce. A word of 0 marks a key
// that has no BIOS word.
struct Row {
  const char* family;
  std::string bytes;
  // High byte the scan code, low byte the character: 0x1E61 is scan code 0x1E with 'a' (0x61).
  // Keys without a character have 0 in the low byte, as in 0x4800 for Up.
  uint16_t word;
  // In xterm sequences the modifier parameter is one more than a sum of shift 1, alt 2 and ctrl 4.
  // So "\x1b[1;5A" is 4 + 1, Ctrl with Up, and ";3" is Alt.
  uint8_t mods;
};

// Short names keep the table rows readable.
constexpr uint8_t S = MOD_SHIFT, A = MOD_ALT, C = MOD_CTRL;

const Row rows[] = {
    // Navigation, xterm and VT220 forms
    {"xterm", "\x1b[A", 0x4800, 0},       {"xterm", "\x1bOB", 0x5000, 0},
    {"xterm", "\x1b[1;2A", 0x4800, S},    {"xterm", "\x1b[1;5A", 0x8D00, C},
    {"xterm", "\x1b[1;3B", 0xA000, A},    {"xterm", "\x1b[1;5C", 0x7400, C},
    {"xterm", "\x1b[1;5D", 0x7300, C},    {"xterm", "\x1b[1;3D", 0x9B00, A},
    {"xterm", "\x1b[H", 0x4700, 0},       {"xterm", "\x1bOF", 0x4F00, 0},
    {"xterm", "\x1b[1;5H", 0x7700, C},    {"xterm", "\x1b[1;5F", 0x7500, C},
    {"xterm", "\x1b[2~", 0x5200, 0},      {"xterm", "\x1b[3~", 0x5300, 0},
    {"xterm", "\x1b[3;5~", 0x9300, C},    {"xterm", "\x1b[2;3~", 0xA200, A},
    {"xterm", "\x1b[5~", 0x4900, 0},      {"xterm", "\x1b[6~", 0x5100, 0},
    {"xterm", "\x1b[5;5~", 0x8400, C},    {"xterm", "\x1b[6;5~", 0x7600, C},
    {"xterm", "\x1b[5;3~", 0x9900, A},    {"xterm", "\x1b[6;2~", 0x5100, S},
    // tmux panes
    {"tmux", "\x1b[1~", 0x4700, 0},       {"tmux", "\x1b[4~", 0x4F00, 0},
    {"tmux", "\x1b[1;2H", 0x4700, S},
    // rxvt
    {"rxvt", "\x1b[7~", 0x4700, 0},       {"rxvt", "\x1b[8~", 0x4F00, 0},
    {"rxvt", "\x1b[a", 0x4800, S},        {"rxvt", "\x1bOa", 0x8D00, C},
    {"rxvt", "\x1b[2$", 0x5200, S},       {"rxvt", "\x1b[3^", 0x9300, C},
    {"rxvt", "\x1b[11^", 0x5E00, C},      {"rxvt", "\x1b[23$", 0x8700, S},
    // Function keys
    {"xterm", "\x1bOP", 0x3B00, 0},       {"xterm", "\x1bOS", 0x3E00, 0},
    {"xterm", "\x1b[15~", 0x3F00, 0},     {"xterm", "\x1b[21~", 0x4400, 0},
    {"xterm", "\x1b[23~", 0x8500, 0},     {"xterm", "\x1b[24~", 0x8600, 0},
    {"xterm", "\x1b[1;2P", 0x5400, S},    {"xterm", "\x1b[1;2R", 0x5600, S},
    {"xterm", "\x1b[1;5Q", 0x5F00, C},    {"xterm", "\x1b[1;3S", 0x6B00, A},
    {"xterm", "\x1b[15;2~", 0x5800, S},   {"xterm", "\x1b[21;5~", 0x6700, C},
    {"xterm", "\x1b[24;3~", 0x8C00, A},   {"kitty", "\x1b[13~", 0x3D00, 0},
    {"kitty", "\x1b[13;2~", 0x5600, S},   {"konsole", "\x1bO2P", 0x5400, S},
    {"putty", "\x1b[11~", 0x3B00, 0},     {"putty", "\x1b[14~", 0x3E00, 0},
    {"linux", "\x1b[[A", 0x3B00, 0},      {"linux", "\x1b[[E", 0x3F00, 0},
    {"linux", "\x1b[25~", 0x5600, S},     {"linux", "\x1b[34~", 0x5D00, S},
    // Other keys
    {"any", "\r", 0x1C0D, 0},             {"any", "\n", 0x1C0A, C},
    {"any", "\x7f", 0x0E08, 0},           {"any", "\x08", 0x0E08, 0},
    {"any", "\t", 0x0F09, 0},             {"xterm", "\x1b[Z", 0x0F00, S},
    {"any", "\x1b", 0x011B, 0},           {"any", " ", 0x3920, 0},
    {"any", "\x01", 0x1E01, C},           {"any", "\x13", 0x1F13, C},
    {"any", "\x03", 0x2E03, C},           {"any", std::string(1, '\0'), 0x0300, C},
    {"any", "\x1c", 0x2B1C, C},           {"any", "\x1d", 0x1B1D, C},
    {"any", "\x1e", 0x071E, C},           {"any", "\x1f", 0x0C1F, C},
    {"any", "a", 0x1E61, 0},              {"any", "Q", 0x1051, 0},
    {"any", "/", 0x352F, 0},              {"any", "?", 0x353F, 0},
    // Alt as an ESC prefix
    {"any", "\x1bx", 0x2D00, A},          {"any", "\x1b" "X", 0x2D00, A},
    {"any", "\x1b" "f", 0x2100, A},       {"any", "\x1b" "1", 0x7800, A},
    {"any", "\x1b" "9", 0x8000, A},       {"any", "\x1b" "0", 0x8100, A},
    {"any", "\x1b\r", 0x1C00, A},         {"any", "\x1b\x7f", 0x0E00, A},
    {"any", "\x1b\x1b[A", 0x9800, A},     {"any", "\x1b\x1bOP", 0x6800, A},
    // modifyOtherKeys and tmux extended keys
    {"xterm", "\x1b[27;2;32~", 0x3920, S},   {"xterm", "\x1b[27;5;44~", 0, C},
    {"xterm", "\x1b[27;3;120~", 0x2D00, A},  {"xterm", "\x1b[27;2;9~", 0x0F00, S},
    // UTF-8 text becomes code page 437
    {"any", "\xc3\xa9", 0x0082, 0},       {"any", "\xe2\x96\x91", 0x00B0, 0},
    {"any", "\xc2\xa3", 0x009C, 0},       {"any", "\xe2\x88\x9a", 0x00FB, 0},
    // kitty protocol
    {"kitty", "\x1b[27u", 0x011B, 0},     {"kitty", "\x1b[13u", 0x1C0D, 0},
    {"kitty", "\x1b[9;2u", 0x0F00, S},    {"kitty", "\x1b[127;5u", 0x0E7F, C},
    {"kitty", "\x1b[120;3u", 0x2D00, A},  {"kitty", "\x1b[97;5u", 0x1E01, C},
    {"kitty", "\x1b[32;2u", 0x3920, S},   {"kitty", "\x1b[97;;97u", 0x1E61, 0},
    {"kitty", "\x1b[97:65;2;65u", 0x1E41, S}, {"kitty", "\x1b[1;2A", 0x4800, S},
    {"kitty", "\x1b[1;2:2A", 0x4800, S},  {"kitty", "\x1b[57419u", 0x4800, 0},
    {"kitty", "\x1b[57400;;49u", 0x0231, 0},
    // Undo and redo, as each terminal sends them
    {"any", "\x1a", 0x2C1A, C},          {"any", "\x19", 0x1519, C},
    {"kitty", "\x1b[122;5u", 0x2C1A, C}, {"kitty", "\x1b[121;5u", 0x1519, C},
    {"kitty", "\x1b[127;3u", 0x0E00, A}, {"xterm", "\x1b[27;5;122~", 0x2C1A, C},
    {"tmux", "\x1b[27;3;127~", 0x0E00, A},
};

}  // namespace

TEST(Decoder, TableOfTerminalSequences) {
  for (const Row& row : rows) {
    const auto got = decode_all(row.bytes);
    // Names the family and the length instead of the bytes, since printing raw escape sequences
    // would upset the terminal showing the result. The wanted word appears in decimal.
    SCOPED_TRACE(std::string(row.family) + " sequence of " + std::to_string(row.bytes.size()) +
                 " bytes, want word " + std::to_string(row.word));
    // For Ctrl with a comma the decoder may give no key at all or one whose word is 0; both leave
    // the program nothing to read.
    if (row.word == 0) {
      EXPECT_TRUE(got.empty() || got[0].word == 0);
      continue;
    }
    // Stops before got[0] is read, and also catches a sequence whose tail was typed as extra keys.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].word, row.word);
    EXPECT_EQ(got[0].mods, row.mods);
  }
}

TEST(Decoder, SequencesSplitAcrossReadsWaitForTheRest) {
  const std::string seq = "\x1b[15;5~";
  // The sequence has 7 bytes, so every cut from 1 to 6 is tried. Each must consume nothing, so
  // that the bytes stay in place until the rest arrives.
  for (size_t cut = 1; cut < seq.size(); ++cut) {
    const auto* p = reinterpret_cast<const uint8_t*>(seq.data());
    EXPECT_EQ(decode_input(p, static_cast<int>(cut), false, false).consumed, 0) << cut;
  }
  const std::string utf8 = "\xe2\x96\x91";
  // Two of the three bytes of a UTF-8 character also wait, although no ESC is involved.
  EXPECT_EQ(decode_input(reinterpret_cast<const uint8_t*>(utf8.data()), 2, false, false).consumed, 0);
}

TEST(Decoder, LoneEscIsTheEscKeyOnlyAfterTheTimeout) {
  const uint8_t esc[] = {0x1b};
  // One ESC may be the key or the start of a sequence, and only time can tell.
  EXPECT_EQ(decode_input(esc, 1, false, false).consumed, 0);
  const DecodeResult r = decode_input(esc, 1, true, false);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.events[0].key, Key::esc);
  // Two Escs are two Escs; ESC [ that never goes on is Alt+[.
  EXPECT_EQ(decode_all("\x1b\x1b").size(), 2u);
  // The word is the scan code of '[' (0x1A) with no character, as for the other Alt keys.
  const auto alt_bracket = decode_all("\x1b[");
  ASSERT_EQ(alt_bracket.size(), 1u);
  EXPECT_EQ(alt_bracket[0].word, 0x1A00);
}

TEST(Decoder, BurstsDecodeInOrderWithNothingLost) {
  // Eleven bytes for seven keys. Alt belongs to the x alone, so the c behind it is plain, and the
  // last two bytes are one UTF-8 letter that becomes 0x81 in code page 437.
  const auto got = decode_all("ab\x1b[A\x1bxc\r\xc3\xbc");
  const std::vector<uint16_t> want = {0x1E61, 0x3062, 0x4800, 0x2D00, 0x2E63, 0x1C0D, 0x0081};
  // A lost or extra key ends the test here, before the loop could index past the end of got.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].word, want[i]) << i;
}

TEST(Decoder, UnknownAndMalformedSequencesAreSwallowedNotTyped) {
  // Private and unknown sequences, a colour reply, a paste mark, stray bytes that are not UTF-8,
  // and a character that code page 437 lacks. If any of their bytes were passed on as keys, they
  // would end up in the user's text.
  for (const std::string& junk : {std::string("\x1b[?1;2;3X"), std::string("\x1b]11;rgb:0/0/0\x07"),
                                  std::string("\x1b_Gi=1;OK\x1b\\"), std::string("\x1b[200~"),
                                  std::string("\x1b[>1;10;0c"), std::string("\x80"),
                                  std::string("\xff"), std::string("\xe4\xb8\xad")}) {
    EXPECT_TRUE(decode_all(junk).empty()) << junk.size();
  }
  // A sequence cut short by a control byte does not eat the byte.
  const auto got = decode_all(std::string("\x1b[1;\r"));
  // The CR ends the unfinished sequence and is then decoded itself, as Enter.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].word, 0x1C0D);
  // Overlong parameters neither overflow nor hang.
  const auto big = decode_all("\x1b[99999999999999999999;99999999999999999999~x");
  // Only the x after the sequence arrives (scan code 0x2D, character 0x78), so decoding picked up
  // again right behind the '~'.
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0].word, 0x2D78);
}

TEST(Decoder, RepliesAreRecognised) {
  std::vector<InputEvent> ev;
  // The returned keys are ignored; the three replies come back through ev in the order sent.
  decode_all("\x1b[?31u\x1b[?62;22c\x1b[?2026;2$y", &ev);
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, EventKind::kitty_flags);
  EXPECT_EQ(ev[0].a, 31);
  EXPECT_EQ(ev[1].kind, EventKind::device_attributes);
  EXPECT_EQ(ev[2].kind, EventKind::mode_report);
  EXPECT_EQ(ev[2].a, 2026);
  EXPECT_EQ(ev[2].b, 2);
  // A cursor report is one only while awaited; else CSI 1;2R is Shift+F3.
  const std::string cpr = "\x1b[12;40R";
  const auto* p = reinterpret_cast<const uint8_t*>(cpr.data());
  // The last argument says that a cursor report is awaited, so the R ending is read as row 12 and
  // column 40.
  const DecodeResult awaited = decode_input(p, static_cast<int>(cpr.size()), false, true);
  ASSERT_EQ(awaited.count, 1);
  EXPECT_EQ(awaited.events[0].kind, EventKind::cursor_report);
  EXPECT_EQ(awaited.events[0].a, 12);
  EXPECT_EQ(awaited.events[0].b, 40);
  // Nobody awaits a report here, and 12;40 makes no valid Shift+F3 either, so no key comes out.
  EXPECT_TRUE(decode_all(cpr).empty());
}

TEST(Decoder, KittyModifierKeysReleasesAndFocus) {
  std::vector<InputEvent> ev;
  decode_all("\x1b[57441;2u\x1b[57441;1:3u\x1b[57449;3u\x1b[57453u\x1b[97;1:3u\x1b[1;2:3A\x1b[O\x1b[I",
             &ev);
  // Eight sequences but seven events: code 57453 yields none, which is why ev[3] is already the
  // release of 'a'.
  ASSERT_EQ(ev.size(), 7u);
  EXPECT_EQ(ev[0].kind, EventKind::modifier);
  EXPECT_EQ(ev[0].mod_key, ModKey::left_shift);
  // The press has no event type in its bytes, so 1 is the default; the ":3" in the next sequence
  // is what makes a release.
  EXPECT_EQ(ev[0].action, 1);
  EXPECT_EQ(ev[1].kind, EventKind::modifier);
  EXPECT_EQ(ev[1].action, 3);
  EXPECT_EQ(ev[2].mod_key, ModKey::right_alt);
  // AltGr (ISO level 3 shift) is not Alt: it is swallowed.
  EXPECT_EQ(ev[3].kind, EventKind::key_release);
  EXPECT_EQ(ev[4].kind, EventKind::key_release);
  // Releases of special keys still say which key it was.
  EXPECT_EQ(ev[4].key, Key::up);
  EXPECT_EQ(ev[5].kind, EventKind::focus_out);
  EXPECT_EQ(ev[6].kind, EventKind::focus_in);
}

TEST(Decoder, KittyTextWithSeveralCharactersGivesEachInTurn) {
  // The third field lists the text as code points, and it replaces the key's own character: 233
  // and 98 arrive, the 'a' of key 97 does not.
  const auto got = decode_all("\x1b[97;;233:98u");
  ASSERT_EQ(got.size(), 2u);
  // Character 233 has no key of its own on the US layout, so its scan code is 0; the b gets its
  // usual 0x30.
  EXPECT_EQ(got[0].word, 0x0082);
  EXPECT_EQ(got[1].word, 0x3062);
}

TEST(BiosWord, ScanCodesOfTheUsLayout) {
  struct Case {
    uint8_t ch;
    // Shifted characters share the scan code of their key: '~' and '`' are both 0x29, '|' and '\\'
    // both 0x2B.
    uint8_t scan;
  } cases[] = {{'q', 0x10}, {'p', 0x19}, {'a', 0x1E}, {'l', 0x26}, {'z', 0x2C}, {'m', 0x32},
               {'1', 0x02}, {'0', 0x0B}, {'-', 0x0C}, {'=', 0x0D}, {'[', 0x1A}, {']', 0x1B},
               {';', 0x27}, {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34},
               {'/', 0x35}, {' ', 0x39}, {'~', 0x29}, {'|', 0x2B}};
  for (const Case& c : cases) EXPECT_EQ(scan_code_of(c.ch), c.scan) << c.ch;
}

TEST(BiosWord, LinuxShiftStateTable) {
  struct Case {
    // The console's general shift bit (0x01) counts as left shift unless 0x10 or 0x20 names the
    // side, so 0x21 gives 0x01, right shift only. 0x0D is alt, ctrl and shift: 0x08 + 0x04 + 0x02
    // = 0x0E. AltGr alone (0x02) gives no flag, since it is not Alt.
    uint8_t state, flags;
  } cases[] = {
      {0x00, 0x00}, {0x01, 0x02}, {0x11, 0x02}, {0x21, 0x01}, {0x31, 0x03},
      {0x04, 0x04}, {0x44, 0x04}, {0x84, 0x04}, {0x08, 0x08}, {0x02, 0x00}, {0x0D, 0x0E},
  };
  // The cast prints a number; a uint8_t would be shown as a character.
  for (const Case& c : cases) EXPECT_EQ(linux_shift_state_to_bios(c.state), c.flags) << int(c.state);
}
