#include "commands/cell_choices.h"

int16_t choice_bit = 0;
int16_t choice_mode = 0;
