// The small cell types shared by several rows of the tables, and the
// action of the on/off choice lists.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/clone_image.h"

struct ChoiceRequest;

struct Sheet;

// A setting bit shown with the two texts of line 0 of `section`; Space and
// Backspace flip it, Enter offers the two texts of line 1 in a choice list.
void onoff_cell(const char* section, int16_t bit, uint8_t& byte, char* text, size_t size,
                uint16_t key);
// A channel flag with `count` values: Space steps forward, Backspace back
// (cyclic, `changed` set), Enter opens the choice list. Returns the value.
uint8_t flag_cell(char* text, size_t size, const char* section, ChannelKind kind, int16_t index,
                  ChannelFlag flag, uint8_t value, int16_t count, bool& changed, uint16_t key);
// On while the print job renders the tables: the printout keeps
// frequencies.
void cells_set_for_printout(bool on);
void channel_cells_reset();
// Whether channel frequency cells show and take airband designators.
bool designators_shown();
// false, with the rule the typed frequency breaks shown, when the radio
// cannot take it; the cell then keeps its value.
bool typed_frequency_taken(const char* typed);
// Sets the request's bit of its setting byte to the low bit of the chosen row.
void bit_choice_apply(const ChoiceRequest& request, int16_t chosen);
// Shows (key 0) or edits the 5 name bytes in place at the current cell of
// `sheet`. `has_name` says whether the bytes hold a name, before and after;
// `changed` is set when something was stored. Returns the cell text.
char* name_field(Sheet* sheet, char* text, size_t size, uint8_t* name, bool& has_name,
                 bool& changed, uint16_t key);
