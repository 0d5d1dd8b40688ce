// The command dispatcher: the text of every cell and the meaning of every
// key on it.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sheet;

// Room for the widest cell text: the file name line's 78 columns with
// every character a doubled backquote, attribute codes and terminator.
constexpr size_t CELL_TEXT_SIZE = 2 * 78 + 64;

// Renders (key 0) or handles a key on the cell of `kind` in `row` of `sheet`;
// returns the cell's text, valid until the next call.
char* cell_text(Sheet* sheet, int16_t kind, int16_t row, uint16_t key);
// Alt+letter becomes its upper-case letter, Alt+digit its digit.
uint16_t alt_to_char(uint16_t key);
