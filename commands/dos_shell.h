// Leaving for a command shell and coming back.
#pragma once
#include <cstdint>

int16_t dos_shell();
