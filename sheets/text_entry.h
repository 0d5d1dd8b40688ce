// The in-place one-line editor: values are typed inside the cell that
// shows them, with the screen kept alive while the edit runs.
#pragma once
#include <cstdint>

#include "sheets/line_editor.h"

struct Sheet;

struct EditResult {
  // max_len characters, trailing blanks kept; the first is EDIT_CANCELLED
  // when the edit was cancelled.
  char text[EDIT_MAX_LEN + 1];
  bool cancelled;
};

// Typed characters are inserted (else they write over): kept for the run,
// as Ins leaves it.
bool text_entry_inserts();
void text_entry_set_inserts(bool insert);
// Back to inserting, and the cursor shapes read again from the texts.
void text_entry_reset();

// Edits at buffer column x, row y of the sheet's main window.
EditResult edit_field(Sheet* sheet, int16_t x, int16_t y, int16_t max_len, int16_t start,
                      CharClass char_class, const char* extra, const char* initial,
                      uint16_t first_key);
// The same at the sheet's current cell.
EditResult edit_cell(Sheet* sheet, int16_t max_len, int16_t start, CharClass char_class,
                     const char* extra, const char* initial, uint16_t first_key);
