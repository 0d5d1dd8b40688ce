// The help menu: one row that closes the menus; letters and digits typed
// on it are matched against a stored phrase.
#include <cstring>

#include "commands/cell_context.h"
#include "commands/menus.h"
#include "screen/main_loop.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"

namespace {

struct HelpMenuState {
  // The letters and digits last typed, newest first.
  char typed_phrase[PHRASE_LENGTH + 1] = {};
};

HelpMenuState state;

// Kept newest first, as typed_phrase holds the keys.
constexpr char stored_phrase[PHRASE_LENGTH + 1] = "4202NEPOHCLEUQS";
// In the message line's shifted form: each character one above its own.
constexpr char stored_text[] = "^!Trvfmdi!jt!pqfo\"";
static_assert(sizeof stored_text - 1 == 18);

bool letter_or_digit(uint16_t key) {
  return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
}

}  // namespace

const char* help_menu_typed_phrase() { return state.typed_phrase; }

void help_menu_reset() { state = HelpMenuState{}; }

void help_menu_cell(CellContext& c) {
  menu_row_text(c, keys::help_menu);
  if (c.key == 0) return;
  const uint16_t key = menu_key(c.key);
  c.key = key;
  if (key == KEY_ENTER) {
    sheet_post(root_sheet(), PostMode::root, SheetState::closed);
  } else if (letter_or_digit(key)) {
    char* typed = state.typed_phrase;
    std::memmove(typed + 1, typed, PHRASE_LENGTH - 1);
    typed[0] = static_cast<char>(key);
    typed[PHRASE_LENGTH] = '\0';
    if (std::memcmp(typed, stored_phrase, PHRASE_LENGTH) == 0) {
      show_message(stored_text);
      typed[0] = '\0';
    }
  }
  menu_neighbour(key);
}
