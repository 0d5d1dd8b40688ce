// The colour scheme, serial port and designator display choices.
#pragma once

void colour_apply();
void port_apply();
void designators_apply();
