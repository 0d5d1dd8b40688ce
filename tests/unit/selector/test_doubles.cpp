// The recorders the sheets fixture clears. The cells here are the real
// dispatcher's: it hands kinds 38 and 39 to the file name line and list.
#include "unit/sheets/sheets_fixture.h"

CellTextHook cell_text_hook;
std::vector<CellCall> cell_calls;
int version_calls = 0;
int keyhelp_calls = 0;
