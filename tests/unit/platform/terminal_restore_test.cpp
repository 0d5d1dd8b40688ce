// The sequence every way out sends: the order that keeps the user's screen
// and modes, for terminals that report their modes and for those that do not.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/terminal_restore.h"

using namespace platform::term;

namespace {

// Builds the string from pointer and length, so the buffer needs no terminating zero.
std::string restore(const TerminalChanges& c) {
  SequenceBuffer b;
  append_restore_sequence(b, c);
  return std::string(b.data(), b.size());
}

std::string takeover(const TerminalChanges& c, bool palette) {
  SequenceBuffer b;
  append_takeover_modes(b, c, palette);
  return std::string(b.data(), b.size());
}

}  // namespace

// Just modes reported as changeable, 7 and 1036, go into the save; 13 characters cover it and the
// start of the next sequence. Mode 1004 is unrecognised, so it is not saved but still switched off
// on the way out.
TEST(Restore, ReportedModesAreSavedRestoredAndSetAsReported) {
  TerminalChanges c;
  c.mode_status[changed_mode_index(7)] = 1;
  c.mode_status[changed_mode_index(25)] = 3;   // permanently set: left alone
  c.mode_status[changed_mode_index(1004)] = 0;  // not recognised: its default
  c.mode_status[changed_mode_index(1036)] = 1;  // the user had it on
  EXPECT_EQ(takeover(c, false).substr(0, 13), "\x1b[?7;1036s\x1b[?");
  const std::string out = restore(c);
  const size_t xtrestore = out.find("\x1b[?7;1036r");
  ASSERT_NE(xtrestore, std::string::npos);
  // The explicit set comes after the restore, so the mode ends as reported even on a terminal that
  // ignores the restore sequence.
  EXPECT_GT(out.find("\x1b[?1036h"), xtrestore);
  EXPECT_NE(out.find("\x1b[?7h"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1004l"), std::string::npos);
  EXPECT_EQ(out.find("?25"), std::string::npos);
}

TEST(Restore, WithoutReportsEveryModeGoesToItsDefault) {
  const std::string out = restore(TerminalChanges{});
  // Adding 1 in the message skips the escape byte, which would otherwise reach the test log.
  for (const char* mode : {"\x1b[?7h", "\x1b[?25h", "\x1b[?1004l", "\x1b[?1036l"})
    EXPECT_NE(out.find(mode), std::string::npos) << mode + 1;
  EXPECT_EQ(out.find('r'), std::string::npos);   // no XTRESTORE
  EXPECT_EQ(out.find("1049"), std::string::npos) << "not on the alternate screen: stays put";
  EXPECT_EQ(out.find("2J"), std::string::npos) << "the normal screen is never erased";
}

// Kitty flags are kept separately for each screen, so they must be popped while the alternate
// screen is still active. Clearing after leaving would wipe the user's normal screen.
TEST(Restore, AlternateScreenIsClearedWithKittyFlagsPoppedBeforeItIsLeft) {
  TerminalChanges c;
  c.on_alternate = true;
  c.kitty_pushed = true;
  const std::string out = restore(c);
  const size_t pop = out.find("\x1b[<u"), clear = out.find("\x1b[2J"), leave = out.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_LT(pop, clear);
  EXPECT_LT(clear, leave);
  // The leave sequence is 8 bytes long, so nothing may follow it.
  EXPECT_EQ(leave + 8, out.size()) << "leaving the alternate screen comes last";
}

// Palette numbers follow ANSI order, so 1 is red. The Linux console has its own form: one hex
// digit for the colour, then six for its value, with no terminator. Its digit 4 is therefore blue,
// 0000aa.
TEST(Restore, ClassicPaletteIsSetAndGivenBackInTheTerminalsOwnForm) {
  TerminalChanges c;
  std::string set = takeover(c, true);
  EXPECT_NE(set.find("\x1b]4;1;rgb:aa/00/00\x1b\\"), std::string::npos);   // ANSI red
  EXPECT_NE(set.find("\x1b]4;3;rgb:aa/55/00\x1b\\"), std::string::npos);   // brown
  c.palette_set = true;
  EXPECT_NE(restore(c).find("\x1b]104\x1b\\"), std::string::npos);
  c.linux_console = true;
  set = takeover(c, true);
  EXPECT_NE(set.find("\x1b]P4" "0000aa"), std::string::npos);
  EXPECT_EQ(set.find("\x1b]4;"), std::string::npos);
  EXPECT_NE(restore(c).find("\x1b]R"), std::string::npos);
}
