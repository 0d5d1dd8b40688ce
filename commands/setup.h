// The colour scheme, serial port, designator display and read-back check choices.
#pragma once
#include <cstdint>

struct ChoiceRequest;

// The pop-up lists' actions: `chosen` is the row confirmed.
void colour_apply(const ChoiceRequest& request, int16_t chosen);
void port_apply(const ChoiceRequest& request, int16_t chosen);
void designators_apply(const ChoiceRequest& request, int16_t chosen);
void readback_apply(const ChoiceRequest& request, int16_t chosen);
