// The opening screen, the version and key-help panels, and the menu bar's
// shortcut line.
#include "support/settings_edit.h"
#include "editor_fixture.h"
#include "image/document.h"

using namespace editor_test;

namespace {

std::string panel(const EditorTest&, const platform::FakeDisplay& d, int col, int row, int width) {
  return grid::shown_text(d, col, row, width, 1);
}

}  // namespace

class VersionText : public EditorTest {
 protected:
  // The text holds printf conversions without arguments to match. Used as a format, %s and %n
  // would read or write through stray pointers; here they must come out as typed, with only the
  // doubled percent sign shown as one.
  VersionText() : EditorTest(resources_with("version", " 100%% %s%n%d\r\nx\r\nx\r\nV1\r\n")) {}
};

TEST_F(VersionText, IsShownAsItStandsNotUsedAsAFormat) {
  start();
  EXPECT_EQ(panel(*this, fake.display, 0, 1, 12), " 100% %s%n%d");
}

class QuickOpening : public EditorTest {
 protected:
  QuickOpening() : EditorTest(resources_with("opn", "V00V\r\n")) {}
};

TEST_F(QuickOpening, DurationDigitZeroMeansOneSecond) {
  // Eight passes are well under a second, which shows that a zero digit does not skip the opening
  // altogether.
  passes(8);
  ASSERT_TRUE(opening_shown());
  passes(40);  // about two seconds of ticks
  EXPECT_FALSE(opening_shown());
}

TEST_F(EditorTest, OpeningScreenStaysForItsDuration) {
  // Forty passes are about two seconds, so 48 are about 2.4, still inside the three. The forty
  // that follow bring it to about 4.4, past the end.
  passes(48);
  EXPECT_TRUE(opening_shown()) << "three seconds";
  EXPECT_NE(grid::shown_text(fake.display, 0, 0, 80, 25).find("Channels, settings"), std::string::npos);
  passes(40);
  EXPECT_FALSE(opening_shown());
  EXPECT_EQ(sheet(SheetId::left_pane)->state, SheetState::active);
}

TEST_F(EditorTest, KeyHelpFollowsTheCurrentCell) {
  start();
  passes(40);
  EXPECT_EQ(panel(*this, fake.display, 38, 2, 14), "Digits New fre") << "frequency: KM003 over KM001";
  type({KEY_RIGHT});
  passes(40);
  EXPECT_EQ(panel(*this, fake.display, 38, 2, 10), "Ins Insert");
  type({KEY_ESC});
  passes(40);
  EXPECT_EQ(panel(*this, fake.display, 38, 2, 10), "Arrows Mov") << "menus: KM004";
}

TEST_F(EditorTest, VersionPanelShowsTheCommentOnceItChanges) {
  start();
  // Written straight into the image, with no edit command to announce it, so the panel has to
  // notice the change during the passes that follow. Its backquotes show as they are.
  std::memcpy(document().main->radio_memory + ADDR_COMMENT, "TOWER `A` 118.1 ", 16);
  passes(40);
  EXPECT_EQ(panel(*this, fake.display, 1, 3, 16), "TOWER `A` 118.1 ");
}

TEST_F(EditorTest, PanelsWithoutRoomAreBuiltAgainLater) {
  start();
  // Every free window record taken: the rebuild finds no room.
  std::vector<Window*> taken;
  // Opens windows until window_open() returns null, and keeps each one so that the records can be
  // given back later.
  for (;;) {
    WindowDef def;
    window_define(def, 70, 20, 1, 1, 0, 0, 1, 1, Frame::none);
    Window* w = window_open(def, nullptr);
    if (!w) break;
    taken.push_back(w);
  }
  // The new colour scheme makes the panels due for a rebuild while no window record is free.
  testsupport::edit_settings([&](Settings& s) { s.colour_scheme = 1; });
  passes(40);
  EXPECT_EQ(panel(*this, fake.display, 0, 1, 8), " KP5730 ") << "the old picture stays";
  // Gives the records back. Nothing else asks for the panels again, so the passes below must retry
  // the rebuild by themselves.
  for (Window*& w : taken) window_close(w);
  passes(60);
  EXPECT_EQ(panel(*this, fake.display, 0, 1, 8), " KP5730 ");
  EXPECT_EQ(panel(*this, fake.display, 38, 2, 14), "Digits New fre");
}

class LongShortcutLine : public EditorTest {
 protected:
  // Seven letters for six menus: S is the sixth and the last that opens one, Q is one too many.
  LongShortcutLine() : EditorTest(resources_with("sc_top", "FVCPHSQ\r\n")) {}
};

TEST_F(LongShortcutLine, OnlyTheSixMenusOpen) {
  start();
  type({KEY_ESC, 'Q'});
  EXPECT_EQ(current_sheet(), sheet(SheetId::menu_bar)) << "the seventh letter names no menu";
  EXPECT_EQ(sheet(SheetId::left_pane)->parent, nullptr);
  // A valid letter still works after the ignored one, so the menu bar has not stopped listening.
  type({'S'});
  EXPECT_EQ(current_sheet(), sheet(SheetId::setup_menu));
}
