// The colour scheme, serial port and designator display choices.
#pragma once
#include <cstdint>

struct ChoiceRequest;

// The pop-up lists' actions: `chosen` is the row confirmed.
void colour_apply(const ChoiceRequest& request, int16_t chosen);
void port_apply(const ChoiceRequest& request, int16_t chosen);
void designators_apply(const ChoiceRequest& request, int16_t chosen);
