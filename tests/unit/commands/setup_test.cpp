/*
 * Applies colour schemes and port choices and checks the settings, the open sheets and the screen
 * that follow from them. The SetupTest cases call colour_apply and port_apply directly with a
 * value, while the SetupListTest cases open the list through popup_choice and send keys by calling
 * cell_text on a row. Settings are edited through edit_settings and read back through settings().
 */
#include "support/keys.h"
#include "support/settings_edit.h"
#include "commands/dispatcher.h"
#include "commands/setup.h"
#include "extras_fixture.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "text/resource_keys.h"

namespace {

class SetupTest : public ExtrasTest {};

TEST_F(SetupTest, ColourSchemeRecoloursOpenSheetsAndClearsTheMessageLine) {
  Sheet* menu = sheet(SheetId::file_menu);
  sheet_set_state(menu, SheetState::shown);
  Sheet* table = sheet(SheetId::mode_table);
  sheet_set_state(table, SheetState::active);
  show_message("Something happened.");
  screen_refresh();
  ASSERT_EQ(menu->window->attr, 0x1F);
  // The attribute on the display itself is kept as well, since window->attr could change without
  // the screen being redrawn.
  const uint8_t shown_before = fake.display.shown_attr(menu->window->col, menu->window->row);

  colour_apply(ChoiceRequest{.apply = colour_apply}, 2);
  EXPECT_EQ(settings().colour_scheme, 2);
  EXPECT_EQ(settings().fg_remap[8], 7);
  EXPECT_EQ(screen_fg_remap()[8], 7) << "the remap tables take effect";
  EXPECT_EQ(settings().palette_0.entry[1], 31);
  // Rebuilt in their states with the new palettes.
  ASSERT_NE(menu->window, nullptr);
  EXPECT_EQ(menu->state, SheetState::shown);
  EXPECT_EQ(menu->window->attr, 0xF1);
  EXPECT_EQ(table->state, SheetState::active);
  EXPECT_EQ(table->window->attr, 0xF1);
  EXPECT_STREQ(last_message(), "");
  screen_refresh();
  EXPECT_NE(fake.display.shown_attr(menu->window->col, menu->window->row), shown_before);
}

TEST_F(SetupTest, ColourSchemeOutsideTheListChangesNothing) {
  testsupport::edit_settings([&](Settings& s) { s.colour_scheme = 0; });
  // Values on both sides of the list. Entry 17 belongs to scheme 0, so a palette loaded before the
  // value is checked would show even if the number stayed 0.
  for (int16_t value : {-1, 4, 10}) {
    colour_apply(ChoiceRequest{.apply = colour_apply}, value);
    EXPECT_EQ(settings().colour_scheme, 0) << value;
    EXPECT_EQ(settings().palette_0.entry[1], 17) << value;
  }
}

TEST_F(SetupTest, PortChoiceSetsCom1OrCom2Only) {
  struct Case {
    int16_t value;
    uint16_t port;
  };
  testsupport::edit_settings([&](Settings& s) { s.port_choice = 0; });
  // The cases share one setting and run in order: 1 selects port 1, 0 takes it back, and 2 and -1
  // must leave it reading 0.
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{-1, 0}}) {
    port_apply(ChoiceRequest{.apply = port_apply}, c.value);
    EXPECT_EQ(settings().port_choice, c.port) << c.value;
  }
}

// The Setup menu's lists: the schemes' names from "m_selcol", a port
// chosen by its digit at once.
class SetupListTest : public SetupTest {
 protected:
  Sheet* open_list(void (*action)(const ChoiceRequest&, int16_t)) {
    Sheet* menu = sheet(SheetId::setup_menu);
    sheet_set_state(menu, SheetState::active);
    sheets_set_current(menu);
    popup_choice(text_line(action == colour_apply ? keys::scheme_names : keys::port_names), 0, -1,
                 -1, {.apply = action});
    // As the screen handler carries the request out.
    sheets_set_current(sheet(SheetId::popup));
    // Drops whatever request opening the list left, so that a mode seen later comes from the key
    // under test.
    sheet_request_clear();
    return current_sheet();
  }
};

TEST_F(SetupListTest, ColourRowsShowTheSchemeNamesOtherListsKeepTheirFill) {
  Sheet* list = open_list(colour_apply);
  EXPECT_STREQ(cell_text(list, ColumnKind::choice_row, 2, 0).text, " Light");
  list = open_list(port_apply);
  EXPECT_STREQ(cell_text(list, ColumnKind::choice_row, 1, 0).text, "");
}

TEST_F(SetupListTest, PortDigitChoosesAtOnce) {
  struct Case {
    uint16_t key;
    int16_t row;
    uint16_t port;
  };
  for (const Case& c : {Case{'2', 1, 1}, Case{'1', 0, 0}, Case{KEY_ALT_2, 1, 1}, Case{KEY_ALT_1, 0, 0},
                        Case{KEY_ENTER, 0, 0}}) {
    // Starts from the other port (1 when 0 is expected), so a key that does nothing fails the
    // case. For Enter this also shows that the row under the cursor decides, not the port already
    // set.
    testsupport::edit_settings([&](Settings& s) { s.port_choice = c.port == 0 ? 1 : 0; });
    Sheet* list = open_list(port_apply);
    cell_text(list, ColumnKind::choice_row, list->cur_row, c.key);
    EXPECT_EQ(settings().port_choice, c.port) << std::hex << c.key;
    EXPECT_EQ(list->cur_row, c.row) << std::hex << c.key;
    EXPECT_EQ(sheet_request().mode, PostMode::back) << std::hex << c.key;
  }
  Sheet* list = open_list(port_apply);
  testsupport::edit_settings([&](Settings& s) { s.port_choice = 0; });
  cell_text(list, ColumnKind::choice_row, 0, '3');
  EXPECT_EQ(settings().port_choice, 0);
  EXPECT_EQ(sheet_request().mode, PostMode::none) << "another key chooses nothing";
}

}  // namespace
