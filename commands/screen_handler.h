// The handler that runs the editor once start-up is done: it owns the
// keyboard, hands keys to the current cell, moves the cursor, switches
// screens, opens and closes the menu bar, and carries out sheet requests.
#pragma once
#include <cstdint>

// One pass; run by the main loop.
void screen_handler();
// 0 before the first pass, 3 in the key loop.
int16_t screen_phase();
// Back to phase 0 (start-up runs once per main loop).
void screen_handler_reset();
