// The command dispatcher: the text of every cell and the meaning of every
// key on it.
#pragma once
#include <cstdint>

#include "sheets/sheet_contents.h"

struct Sheet;

// Renders (key 0) or handles a key on the cell of `kind` in `row` of
// `sheet`, and returns the cell's text. Start-up hands it to the sheets as
// their cell renderer.
CellText cell_text(Sheet* sheet, ColumnKind kind, int16_t row, uint16_t key);
// Alt+letter becomes its upper-case letter, Alt+digit its digit.
uint16_t alt_to_char(uint16_t key);
// The channel the dispatcher keeps unpacked is read again at its next
// call: the image was replaced or changed behind its back.
void dispatcher_forget_channel();
void dispatcher_reset();
