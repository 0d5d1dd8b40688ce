// What the pop-up choice list and the file commands leave for the action
// that runs when the user confirms.
#pragma once
#include <cstdint>

using Action = void (*)();

// The row chosen in the pop-up choice list.
extern int16_t choice_value;
// The action run when a choice (or a file) is confirmed.
extern Action pending_action;
// The setting byte a choice changes, and the channel (kind, index) it is for.
extern uint8_t* choice_target;
extern int16_t choice_kind;
extern int16_t choice_index;
