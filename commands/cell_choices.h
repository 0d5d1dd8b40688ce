// The action of the channel flag choice lists.
#pragma once
#include <cstdint>

#include "sheets/prompts.h"

// The chosen row (0 off, 1 on; its lowest bit) into the request's flag of
// the channel the list was opened for.
void flag_choice_apply(const ChoiceRequest& request, int16_t chosen);
