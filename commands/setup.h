// The colour scheme and serial port choices.
#pragma once

void colour_apply();
void port_apply();
