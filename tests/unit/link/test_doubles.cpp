// Stand-ins for the command dispatcher's cell_text and the messages of the
// load and save module, which this test does not link: nothing here refers
// to any other symbol of those object files, so the linker takes these.
#include <cstdio>

#include "commands/dispatcher.h"
#include "files/load_save.h"
#include "link_fixture.h"

std::vector<int16_t> load_errors;
std::vector<int16_t> identity_errors;

char* cell_text(Sheet*, int16_t kind, int16_t row, uint16_t) {
  static char text[64];
  std::snprintf(text, sizeof text, "%d.%d", row, kind);
  return text;
}

void load_error_message(int16_t result) {
  load_errors.push_back(result);
  char text[40];
  std::snprintf(text, sizeof text, "load error %d", result);
  show_message(text);
}

void identity_error_message(int16_t result) {
  identity_errors.push_back(result);
  char text[40];
  std::snprintf(text, sizeof text, "identity error %d", result);
  show_message(text);
}
