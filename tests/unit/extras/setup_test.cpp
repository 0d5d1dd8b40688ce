/*
 * Checks colour_apply and port_apply where the chosen value is handed over in the global
 * choice_value. Each test sets it, calls the function and reads the settings; the colour test also
 * looks at the remap table, the open sheets and the display.
 */
#include "commands/setup.h"
#include "extras_fixture.h"
#include "sheets/choices.h"
#include "sheets/prompts.h"

namespace {

class SetupTest : public ExtrasTest {};

TEST_F(SetupTest, ColourSchemeRecoloursOpenSheetsAndClearsTheMessageLine) {
  Sheet* menu = sheet(1);
  sheet_set_state(menu, SHEET_SHOWN);
  Sheet* table = sheet(9);
  sheet_set_state(table, SHEET_ACTIVE);
  show_message("Something happened.");
  screen_refresh();
  ASSERT_EQ(menu->window->attr, 0x1F);
  const uint8_t shown_before = fake.display.shown_attr(menu->window->col, menu->window->row);

  // Must be set before the call, which takes no arguments. Scheme 1 gives palette entry 1 the
  // value 16, where scheme 0 has 17.
  choice_value = 1;
  colour_apply();
  EXPECT_EQ(settings.colour_scheme, 1);
  EXPECT_EQ(settings.fg_remap[0], 0xF);
  EXPECT_EQ(fg_remap[0], 0xF) << "the remap tables take effect";
  EXPECT_EQ(settings.palette_0.entry[1], 16);
  // Rebuilt in their states with the new palettes.
  ASSERT_NE(menu->window, nullptr);
  EXPECT_EQ(menu->state, SHEET_SHOWN);
  EXPECT_EQ(menu->window->attr, 0x0F);
  EXPECT_EQ(table->state, SHEET_ACTIVE);
  EXPECT_EQ(table->window->attr, 0x0F);
  EXPECT_STREQ(last_message, "");
  screen_refresh();
  EXPECT_NE(fake.display.shown_attr(menu->window->col, menu->window->row), shown_before);
}

TEST_F(SetupTest, ColourSchemeOutsideTheListChangesNothing) {
  settings.colour_scheme = 0;
  for (int16_t value : {-1, 3, 10}) {
    choice_value = value;
    colour_apply();
    EXPECT_EQ(settings.colour_scheme, 0) << value;
    EXPECT_EQ(settings.palette_0.entry[1], 17) << value;
  }
}

TEST_F(SetupTest, PortChoiceSetsCom1OrCom2Only) {
  struct Case {
    int16_t value;
    uint16_t port;
  };
  settings.port_choice = 0;
  // 1 selects port 1 first, so the 0 that follows has something to take back.
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{-1, 0}}) {
    choice_value = c.value;
    port_apply();
    EXPECT_EQ(settings.port_choice, c.port) << c.value;
  }
}

}  // namespace
