// The first passes of the screen handler that depend on the command line:
// the data file it names, and the automatic radio read of option C.
#pragma once
#include <cstdint>

// Option C: read the radio once the channel list screen starts.
extern int16_t auto_read;

// Phase 1: the data file named on the command line, or "NONAME.ICF".
void command_line_file();
// Phase 2: true while the opening screen is up (the phase then repeats).
bool automatic_read();
