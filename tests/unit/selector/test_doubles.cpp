// The recorders the sheets fixture clears. The cells here are the real
// dispatcher's: it hands kinds 38 and 39 to the file name line and list.
#include "commands/panels.h"
#include "unit/sheets/sheets_fixture.h"

CellTextHook cell_text_hook;
std::vector<CellCall> cell_calls;
int version_calls = 0;
int keyhelp_calls = 0;

// The text entries of these tests keep the real status panels going, as
// the editor's do.
void count_version_pass() {
  ++version_calls;
  version_handler();
}
void count_keyhelp_pass() {
  ++keyhelp_calls;
  keyhelp_handler();
}
