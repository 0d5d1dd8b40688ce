// Leaving for a command shell and coming back.
#pragma once
#include <cstdint>

void dos_shell();
// The DOS error number of the last shell that did not start, else 0.
int16_t last_shell_error();
void dos_shell_reset();
