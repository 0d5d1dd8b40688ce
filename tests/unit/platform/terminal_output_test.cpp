// The frame writer's bytes: only changed cells, SGR only on change, and
// glyphs that never put control bytes on the wire.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/terminal_cp437.h"
#include "platform/posix/terminal_output.h"

using namespace platform;
using namespace platform::term;

namespace {

// Hides the cursor so that a render's output holds just cell moves, attributes and text. Tests can
// then compare whole strings, and a test about the cursor sets a shape of its own.
FrameWriter writer(int cols, int rows) {
  FrameWriter w;
  w.resize(cols, rows);
  w.set_cursor_shape(CursorShape::hidden);
  return w;
}

// Stores one cell per call because store takes parallel arrays of characters and attributes. With
// a count of 1, the same attribute byte can serve the whole text. Text that runs past the right
// edge is dropped by store, not carried to the next row.
void put(FrameWriter& w, int col, int row, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t ch = static_cast<uint8_t>(text[i]);
    w.store(col + static_cast<int>(i), row, &ch, &attr, 1);
  }
}

// The search resumes one byte after each match, so overlapping matches would be counted too. The
// escape sequences looked for here cannot overlap themselves.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// The low nibble is the foreground and the high nibble the background. PC colours have blue as bit
// 0 and red as bit 2, ANSI the reverse. So 0x4E has background 4, red, sent as 41, and foreground
// 14, yellow, sent as 93. For a bright background, as in 0x9A, linux_console sends blink (5) with
// 44, while ansi8 drops the brightness and shows a bright foreground with bold (1).
TEST(Sgr, PcColoursMapToAnsiWithRedAndBlueSwapped) {
  struct Case {
    uint8_t attr;
    ColourMode mode;
    const char* sgr;
  } cases[] = {
      {0x07, ColourMode::bright16, "\x1b[0;37;40m"},
      {0x1F, ColourMode::bright16, "\x1b[0;97;44m"},
      {0x4E, ColourMode::bright16, "\x1b[0;93;41m"},
      {0x31, ColourMode::bright16, "\x1b[0;34;46m"},
      {0x8C, ColourMode::bright16, "\x1b[0;91;100m"},
      {0xF0, ColourMode::bright16, "\x1b[0;30;107m"},
      {0x9A, ColourMode::linux_console, "\x1b[0;5;92;44m"},
      {0x1F, ColourMode::linux_console, "\x1b[0;97;44m"},
      {0x9A, ColourMode::ansi8, "\x1b[0;1;32;44m"},
      {0x07, ColourMode::ansi8, "\x1b[0;37;40m"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_sgr(out, c.attr, c.mode);
    // The cast makes a failure print the attribute as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(out, c.sgr) << int(c.attr);
  }
}

// A full block shows nothing of its background, so a space whose background is the block's
// foreground looks the same. The foreground nibble goes into both halves: 0x1E becomes 0xEE. The
// other two modes lack the eight bright backgrounds, so there the block stays a glyph.
TEST(WireCell, FullBlocksGoAsSpacesOnlyWhereEveryColourIsABackground) {
  struct Case {
    uint8_t ch, attr;
    ColourMode mode;
    uint8_t wire_ch, wire_attr;
  } cases[] = {
      {0xDB, 0x08, ColourMode::bright16, ' ', 0x88},
      {0xDB, 0x1E, ColourMode::bright16, ' ', 0xEE},
      {0xDB, 0x08, ColourMode::linux_console, 0xDB, 0x08},
      {0xDB, 0x1E, ColourMode::ansi8, 0xDB, 0x1E},
      {0xDC, 0x1E, ColourMode::bright16, 0xDC, 0x1E},   // half blocks stay glyphs
      {0xDF, 0x1E, ColourMode::bright16, 0xDF, 0x1E},
      {0xB2, 0x1E, ColourMode::bright16, 0xB2, 0x1E},
  };
  for (const Case& c : cases) {
    const WireCell w = wire_cell(c.ch, c.attr, c.mode);
    EXPECT_EQ(w.ch, c.wire_ch) << int(c.ch);
    EXPECT_EQ(w.attr, c.wire_attr) << int(c.ch);
  }
  // A row of blocks is one SGR and one byte per cell.
  FrameWriter fw = writer(8, 1);
  OutputStyle sent_as_spaces;
  // With erasing in colour left on, the eight spaces would go out as one erase and the
  // byte-per-cell form would not show.
  sent_as_spaces.erase_in_colour = false;
  fw.set_style(sent_as_spaces);
  std::string out;
  fw.render(0, 1, out);
  out.clear();
  // Without this the attribute would be sent as a difference from the one in force. Forgetting it
  // forces the full form that starts with 0, which the search below relies on.
  fw.forget_terminal_state();
  put(fw, 0, 0, std::string(8, '\xDB'), 0x08);
  fw.render(0, 1, out);
  EXPECT_NE(out.find("\x1b[0;90;100m        "), std::string::npos);
  // Where erasing fills with the background colour, the row is one erase.
  fw = writer(8, 1);
  out.clear();
  fw.render(0, 1, out);
  out.clear();
  // The new writer has the default style, which erases in colour. Its first frame is already out,
  // so the eight changed cells are the row's whole content, and again the attribute must come in
  // full.
  fw.forget_terminal_state();
  put(fw, 0, 0, std::string(8, '\xDB'), 0x08);
  fw.render(0, 1, out);
  EXPECT_NE(out.find("\x1b[0;90;100m\x1b[K"), std::string::npos) << out;
}

// render returns the number of cells sent: 10 by 3 gives 30 on the first frame, then 0, then 1.
// Positions on the wire count from 1 with the row first, so column 4 of row 1 becomes 2;5. The
// change from 0x07 to 0x1E needs no reset, just the two new colours.
TEST(FrameWriter, FirstFrameSendsAllThenOnlyWhatChanged) {
  FrameWriter w = writer(10, 3);
  std::string out;
  EXPECT_EQ(w.render(0, 3, out), 30);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  out.clear();
  EXPECT_EQ(w.render(0, 3, out), 0);
  EXPECT_TRUE(out.empty());
  put(w, 4, 1, "X", 0x1E);
  EXPECT_EQ(w.render(0, 3, out), 1);
  EXPECT_EQ(out, "\x1b[2;5H\x1b[93;44mX");   // a few cells need no frame markers
}

// The limit lies between 16 and 17 changed cells. Up to 16 are written bare; from 17 on, the frame
// is put between the synchronized output markers (mode 2026), with the cursor hidden first and
// shown again at the end.
TEST(FrameWriter, MoreThanAFewCellsAreOneSynchronizedFrameDrawnWithTheCursorHidden) {
  FrameWriter w = writer(40, 2);
  std::string out;
  w.render(0, 2, out);
  w.set_cursor_shape(CursorShape::underline);
  w.set_cursor_position(0, 1);
  out.clear();
  // Sends the new cursor shape, position and visibility before the loop, so that the counts below
  // see just what drawing the cells adds.
  w.render(0, 2, out);
  struct Case {
    int cells;
    bool wrapped;
  } cases[] = {{1, false}, {16, false}, {17, true}, {40, true}};
  // Each case uses another letter. With the same one, the cells left by the case before would
  // count as unchanged and fewer than c.cells would be sent.
  char letter = 'a';
  for (const Case& c : cases) {
    put(w, 0, 0, std::string(static_cast<size_t>(c.cells), letter++), 0x1F);
    out.clear();
    w.render(0, 2, out);
    // rfind with position 0 can match just at the start, so this asks whether the output begins
    // with the two sequences.
    EXPECT_EQ(out.rfind("\x1b[?2026h\x1b[?25l", 0) == 0, c.wrapped) << c.cells << ": " << out;
    EXPECT_EQ(count(out, "\x1b[?2026l"), c.wrapped ? 1 : 0) << c.cells;
    EXPECT_EQ(count(out, "\x1b[?25h"), c.wrapped ? 1 : 0) << c.cells;
    // The cells are drawn in the first row and pull the cursor away from the second, so even a
    // frame of one cell has to put it back.
    EXPECT_EQ(count(out, "\x1b[2;1H"), 1) << "the cursor placed once, last: " << out;
  }
}

// Erasing to the end of the row takes three bytes, so three blanks there go out as spaces and ten
// as an erase. Inside a row the erase carries a count: six blanks cost four bytes as an erase, but
// four blanks gain nothing and stay spaces.
TEST(FrameWriter, BlankRunsAreErasedInTheirBackgroundWhereThatIsShorter) {
  struct Case {
    const char* name;
    int from, length;      // the blanks, in attribute 0x4E, on a row of x
    bool erase;            // the terminal erases in the background colour
    const char* expected;  // what the frame sends
  } cases[] = {
      {"to the end of the row", 30, 10, true, "\x1b[1;31H\x1b[93;41m\x1b[K"},
      {"inside the row", 5, 20, true, "\x1b[1;6H\x1b[93;41m\x1b[20X"},
      {"three to the end", 37, 3, true, "\x1b[1;38H\x1b[93;41m   "},
      {"six inside", 5, 6, true, "\x1b[1;6H\x1b[93;41m\x1b[6X"},
      {"four inside", 5, 4, true, "\x1b[1;6H\x1b[93;41m    "},
      {"terminal without", 30, 10, false, "\x1b[1;31H\x1b[93;41m          "},
  };
  for (const Case& c : cases) {
    FrameWriter w = writer(40, 1);
    OutputStyle style;
    style.erase_in_colour = c.erase;
    w.set_style(style);
    std::string out;
    put(w, 0, 0, std::string(40, 'x'), 0x07);
    w.render(0, 1, out);
    put(w, c.from, 0, std::string(static_cast<size_t>(c.length), ' '), 0x4E);
    out.clear();
    w.render(0, 1, out);
    // The case of 20 blanks passes the 16-cell limit and comes wrapped in frame markers. This cuts
    // out the part from the first move in row 1 up to the closing marker; the shorter cases are
    // compared whole.
    const std::string body = out.substr(out.find("\x1b[1;"), out.rfind("\x1b[?2026l") - out.find("\x1b[1;"));
    EXPECT_EQ(c.length > 16 ? body : out, c.expected) << c.name;
    out.clear();
    EXPECT_EQ(w.render(0, 1, out), 0) << c.name << ": the erased cells count as shown";
  }
}

// Erasing characters does not move the cursor, which stays at column 3 after the 30 blanks. The Z
// in cell 40 is therefore reached by naming its column, 41, and the unchanged x cells 32 to 39 are
// skipped.
TEST(FrameWriter, AnEraseInsideARowMovesOnToTheChangesAfterIt) {
  FrameWriter w = writer(60, 1);
  std::string out;
  put(w, 0, 0, std::string(60, 'x'), 0x07);
  w.render(0, 1, out);
  put(w, 2, 0, std::string(30, ' '), 0x07);
  put(w, 40, 0, "Z", 0x07);
  out.clear();
  w.render(0, 1, out);
  EXPECT_NE(out.find("\x1b[1;3H\x1b[30X\x1b[41GZ"), std::string::npos) << out;
}

TEST(FrameWriter, SgrOnlyWhereTheAttributeChanges) {
  FrameWriter w = writer(20, 1);
  std::string out;
  w.render(0, 1, out);
  out.clear();
  put(w, 0, 0, "aaaa", 0x1F);
  put(w, 4, 0, "bbbb", 0x4E);
  put(w, 8, 0, "cccc", 0x1F);
  EXPECT_EQ(w.render(0, 1, out), 12);
  // Each m ends an SGR sequence, as the text has no m of its own. Three runs of four cells give
  // three, not twelve.
  EXPECT_EQ(count(out, "m"), 3);
  EXPECT_NE(out.find("aaaa"), std::string::npos);
}

// In bright16 a step from 0x1F to 0x1C changes just the foreground, so 91 is enough, and from 0x1C
// to 0x4C just the background, 41. In ansi8 brightness is bold, which a colour code does not
// switch off, so each change starts with a reset and states everything. There 0x87 ends as 37;40,
// its background brightness lost.
TEST(FrameWriter, SixteenColourTerminalsGetOnlyTheColourThatChanges) {
  struct Case {
    ColourMode mode;
    const char* expected;
  } cases[] = {
      {ColourMode::bright16, "\x1b[97;44ma\x1b[91mb\x1b[41mc\x1b[37;100md"},
      {ColourMode::ansi8, "\x1b[0;1;37;44ma\x1b[0;1;31;44mb\x1b[0;1;31;41mc\x1b[0;37;40md"},
  };
  for (const Case& c : cases) {
    FrameWriter w = writer(4, 1);
    OutputStyle style;
    style.colours = c.mode;
    w.set_style(style);
    std::string out;
    w.render(0, 1, out);
    put(w, 0, 0, "a", 0x1F);
    put(w, 1, 0, "b", 0x1C);
    put(w, 2, 0, "c", 0x4C);
    put(w, 3, 0, "d", 0x87);
    out.clear();
    w.render(0, 1, out);   // from the blank row's 0x07 on, the cursor at its start
    EXPECT_EQ(out, c.expected);
  }
}

// Sending the two unchanged cells between A and B again costs two bytes, less than any cursor
// move. The 16 cells between B and C are jumped with a five-byte move to column 21.
TEST(FrameWriter, ShortGapsAreSentAgainLongOnesJumped) {
  FrameWriter w = writer(40, 1);
  std::string out;
  put(w, 0, 0, std::string(40, ' '), 0x07);
  w.render(0, 1, out);
  out.clear();
  put(w, 0, 0, "A", 0x07);
  put(w, 3, 0, "B", 0x07);    // gap of 2: resent
  put(w, 20, 0, "C", 0x07);   // gap of 16: jumped
  w.render(0, 1, out);
  EXPECT_NE(out.find("A  B"), std::string::npos);
  EXPECT_NE(out.find("\x1b[21GC"), std::string::npos);
}

TEST(FrameWriter, InvalidatedScreenIsSentWhole) {
  FrameWriter w = writer(8, 2);
  std::string out;
  w.render(0, 2, out);
  out.clear();
  w.invalidate();
  EXPECT_EQ(w.render(0, 2, out), 16);
  out.clear();
  // A new size also voids what the terminal is known to show, so all 9 by 2 cells go out and not
  // just the added column.
  w.resize(9, 2);
  EXPECT_EQ(w.render(0, 2, out), 18);
}

TEST(FrameWriter, StoresOutsideTheDisplayAreDropped) {
  FrameWriter w = writer(5, 2);
  const uint8_t ch[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, at[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  // Starting two columns left of the display drops a and b, so c lands in column 0 and g in column
  // 4. The h falls off the right edge and must not show up at the start of row 1.
  w.store(-2, 0, ch, at, 8);
  w.store(0, 2, ch, at, 8);
  w.store(0, -1, ch, at, 8);
  EXPECT_EQ(w.char_at(0, 0), 'c');
  EXPECT_EQ(w.char_at(4, 0), 'g');
  EXPECT_EQ(w.char_at(0, 1), ' ');
}

TEST(FrameWriter, CursorComesLastWithShapeAndNeedsNoFrame) {
  FrameWriter w = writer(10, 5);
  std::string out;
  w.render(0, 5, out);
  out.clear();
  w.set_cursor_shape(CursorShape::underline);
  w.set_cursor_position(3, 2);
  ASSERT_TRUE(w.cursor_pending());
  w.render(0, 5, out);
  // Cell 3,2 goes out as row 3, column 4. The move and the shape come before the cursor is shown,
  // so it does not appear in the wrong place or form.
  EXPECT_EQ(out, "\x1b[3;4H\x1b[3 q\x1b[?25h");
  out.clear();
  EXPECT_FALSE(w.cursor_pending());
  // Position and visibility are unchanged, so just the shape is sent.
  w.set_cursor_shape(CursorShape::block);
  w.render_cursor(out);
  EXPECT_EQ(out, "\x1b[1 q");
  out.clear();
  OutputStyle linux_style;
  // The Linux console sets its cursor size with a sequence of its own, ending in c, instead of the
  // one ending in q.
  linux_style.linux_cursor = true;
  w.set_style(linux_style);
  w.forget_terminal_state();
  w.set_cursor_shape(CursorShape::underline);
  w.render_cursor(out);
  EXPECT_NE(out.find("\x1b[?2c"), std::string::npos);
}

TEST(FrameWriter, LastCellOfTheScreenLeavesTheCursorPositionUnknown) {
  FrameWriter w = writer(4, 2);
  std::string out;
  w.render(0, 2, out);
  out.clear();
  // This is the bottom right cell of the 4 by 2 display. After writing there a terminal may hold
  // the cursor at the margin with a wrap pending, so its column is no base for a relative move.
  put(w, 3, 1, "Z", 0x07);
  put(w, 0, 0, "Q", 0x07);
  w.render(0, 2, out);
  // Q needs an absolute move: nothing may rely on where Z left the cursor.
  EXPECT_NE(out.find("\x1b[1;1HQ"), std::string::npos);
}

TEST(Cp437, EveryByteHasAPrintableGlyph) {
  for (int b = 0; b < 256; ++b) {
    char g[4];
    const int n = cp437_utf8(static_cast<uint8_t>(b), g);
    ASSERT_GE(n, 1);
    const uint32_t cp = cp437_to_unicode(static_cast<uint8_t>(b));
    // Rules out both control ranges, below 0x20 and 0x80 to 0x9F, as well as delete. A terminal
    // could act on any of these instead of drawing them.
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) << b;
    if (n == 1) {
      EXPECT_GE(static_cast<uint8_t>(g[0]), 0x20) << b;
    }
  }
  EXPECT_EQ(cp437_to_unicode(0x01), 0x263Au);
  EXPECT_EQ(cp437_to_unicode(0x7F), 0x2302u);
  EXPECT_EQ(cp437_to_unicode(0xDB), 0x2588u);
  EXPECT_EQ(cp437_to_unicode(0xB0), 0x2591u);
  EXPECT_EQ(cp437_to_unicode(0xC9), 0x2554u);
}

TEST(Cp437, TypedCharactersRoundTripThroughTheSameTable) {
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F) continue;
    // Byte 0xFF comes back as 0x20, so its display form is not U+00A0. A typed U+00A0 still gives
    // 0xFF, as checked below, so the two directions differ for this byte.
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(b))), b == 0xFF ? 0x20 : b) << b;
  }
  EXPECT_EQ(unicode_to_cp437(0x263A), -1);   // the control glyphs are display-only
  EXPECT_EQ(unicode_to_cp437(0x4E2D), -1);
  EXPECT_EQ(unicode_to_cp437(0x00A0), 0xFF);
}
