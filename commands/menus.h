// What every pull-down menu shares: keys as menus read them, row texts,
// shortcut letters, and moving to the menu beside through the menu bar.
#pragma once
#include <cstdint>

struct CellContext;

constexpr int16_t MENU_COUNT = 6;
constexpr int16_t PHRASE_LENGTH = 15;

// Alt+letter as the letter, and upper case.
uint16_t menu_key(uint16_t key);
// The cell text: field `row` of line 0 of the menu's text section.
void menu_row_text(CellContext& c, const char* section);
// The row the key selects: Enter the current row; a shortcut letter its
// row, where the cursor then moves; -1 for any other key.
int16_t menu_selected_row(CellContext& c, const char* shortcuts);
// Left and Right close this menu and open the one beside it (the menu bar
// wraps around); other keys do nothing.
void menu_neighbour(uint16_t key);
// The quit action: the main loop ends after this pass.
void quit_program();

// The letters and digits last typed on the help menu, newest first.
const char* help_menu_typed_phrase();
// The help menu forgets what was typed on it.
void help_menu_reset();
