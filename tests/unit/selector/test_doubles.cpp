// Stand-ins for the command dispatcher and the two status panel handlers
// (see tests/unit/sheets/test_doubles.cpp for why the linker takes them):
// cell_text hands the file name line and the file list to their cells, as
// the dispatcher does, and gives every other cell no text. Do not call any
// other function of commands/dispatcher.cpp or app/panels.cpp from here.
#include <cstdio>

#include "app/panels.h"
#include "commands/dispatcher.h"
#include "commands/file_line.h"
#include "unit/sheets/sheets_fixture.h"

CellTextHook cell_text_hook;
std::vector<CellCall> cell_calls;
int version_calls = 0;
int keyhelp_calls = 0;

char* cell_text(Sheet* sheet, int16_t kind, int16_t row, uint16_t key) {
  static char text[FILE_LINE_TEXT_SIZE];
  cell_calls.push_back({sheet_number(sheet), kind, row, key});
  text[0] = '\0';
  if (cell_text_hook) {
    std::snprintf(text, sizeof text, "%s", cell_text_hook(sheet, kind, row, key).c_str());
  } else if (kind == 38) {
    file_name_cell(sheet, row, key, text, sizeof text);
  } else if (kind == 39) {
    file_list_cell(sheet, row, key, text, sizeof text);
  }
  return text;
}

void version_handler() { ++version_calls; }
void keyhelp_handler() { ++keyhelp_calls; }
