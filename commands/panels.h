// The opening screen, the version and key-help panels and the screen selector.
#pragma once
#include <cstdint>

extern int16_t opening_shown;
extern int16_t selector_shown;

void opening_handler();
void version_handler();
void keyhelp_handler();
void selector_handler();
// Back to the state before the first pass (start-up runs once per main loop).
void panels_reset();
