// Context the table cells leave for their choice actions.
#pragma once
#include <cstdint>

// Bit number of the on/off setting a choice changes.
extern int16_t choice_bit;
// Which channel flag a choice changes: 0 tskip, 1 tinh.
extern int16_t choice_mode;
