// The opening screen, the version and key-help panels and the screen selector.
#pragma once
#include <cstdint>

// The opening box is up.
bool opening_shown();
// The screen selector shows the Screen menu while Shift is held.
bool selector_shown();

void opening_handler();
void version_handler();
void keyhelp_handler();
void selector_handler();
// Back to the state before the first pass (start-up runs once per main
// loop); the windows are forgotten, not closed.
void panels_reset();
