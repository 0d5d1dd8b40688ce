// Context the table cells leave for their choice actions, and the actions.
#pragma once
#include <cstdint>

// Bit number of the on/off setting a choice changes.
extern int16_t choice_bit;
// Which channel flag a choice changes: 0 tskip, 1 tinh (as ChannelFlag).
extern int16_t choice_mode;

// The action of the channel flag choice lists: the chosen row (0 off, 1 on;
// its lowest bit) into the flag of the channel the list was opened for.
void flag_choice_apply();
