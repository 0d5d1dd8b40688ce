// Stand-ins for the command dispatcher's cell_text and the two status
// panel handlers, which come with the editor. The linker takes these
// definitions instead of the real ones because nothing linked into this
// test refers to any other symbol of commands/dispatcher.cpp or
// app/panels.cpp, so those object files are never pulled in. Keep it so:
// do not call alt_to_char, opening_handler, selector_handler or any other
// function of theirs from these tests.
#include <cstdio>
#include <cstring>

#include "commands/panels.h"
#include "commands/dispatcher.h"
#include "sheets_fixture.h"

CellTextHook cell_text_hook;
std::vector<CellCall> cell_calls;
int version_calls = 0;
int keyhelp_calls = 0;

char* cell_text(Sheet* sheet, int16_t kind, int16_t row, uint16_t key) {
  static char text[64];
  cell_calls.push_back({sheet_number(sheet), kind, row, key});
  if (cell_text_hook) {
    const std::string s = cell_text_hook(sheet, kind, row, key);
    std::snprintf(text, sizeof text, "%s", s.c_str());
  } else {
    std::snprintf(text, sizeof text, "%d.%d", row, kind);
  }
  return text;
}

void version_handler() { ++version_calls; }
void keyhelp_handler() { ++keyhelp_calls; }
