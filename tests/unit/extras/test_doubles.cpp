// Stand-in for the command dispatcher's cell_text. The linker takes it
// instead of the real one as long as nothing these tests link refers to
// another symbol of the dispatcher's object file.
#include <cstdio>

#include "commands/dispatcher.h"
#include "extras_fixture.h"

CellTextHook cell_text_hook;

char* cell_text(Sheet* sheet, int16_t kind, int16_t row, uint16_t) {
  static char text[64];
  if (cell_text_hook)
    std::snprintf(text, sizeof text, "%s", cell_text_hook(sheet, kind, row).c_str());
  else
    std::snprintf(text, sizeof text, "%d.%d", row, kind);
  return text;
}

// Until the radio link module is in: the shell records its DOS error here.
#include "link/clone_link.h"
int16_t spawn_error = 0;
