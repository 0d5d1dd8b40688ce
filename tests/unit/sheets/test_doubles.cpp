// Stand-ins for the two status panel handlers, which come with the editor.
// The linker takes these definitions instead of the real ones because
// nothing linked into this test refers to any other symbol of
// commands/panels.cpp, so that object file is never pulled in. Keep it so:
// do not call opening_handler, selector_handler or any other function of
// it from these tests.
#include "commands/panels.h"
#include "sheets_fixture.h"

void version_handler() { ++version_calls; }
void keyhelp_handler() { ++keyhelp_calls; }
