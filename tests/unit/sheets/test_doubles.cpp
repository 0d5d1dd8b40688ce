// A stand-in for the command dispatcher's cell_text, which comes with the
// editor, and the counters the fixture runs as nested passes. The linker
// takes this cell_text instead of the real one because nothing linked into
// this test refers to any other symbol of commands/dispatcher.cpp, so that
// object file is never pulled in. Keep it so: do not call alt_to_char or
// any other function of it from these tests.
#include <cstdio>
#include <cstring>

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

void count_version_pass() { ++version_calls; }
void count_keyhelp_pass() { ++keyhelp_calls; }
