/*
 * Defines the shared choice state, initially without an action or target.
 */
#include "sheets/choices.h"

int16_t choice_value = 0;
Action pending_action = nullptr;
uint8_t* choice_target = nullptr;
int16_t choice_kind = -1;
int16_t choice_index = 0;
