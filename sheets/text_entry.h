// The in-place one-line editor: values are typed inside the cell that
// shows them, with the screen kept alive while the edit runs.
#pragma once
#include <cstdint>

struct Sheet;

constexpr int16_t EDIT_MAX_LEN = 255;
// The first character of a cancelled edit's result.
constexpr char EDIT_CANCELLED = 27;

// 1: typed characters are inserted; 0: they overwrite. Kept for the run.
extern int16_t insert_mode;

// Edits at buffer column x, row y of the sheet's main window. Returns the
// edit buffer (max_len characters, trailing blanks kept), valid until the
// next edit; its first character is 27 when the edit was cancelled.
char* edit_field(Sheet* sheet, int16_t x, int16_t y, int16_t max_len, int16_t start,
                 int16_t char_class, const char* extra, const char* initial, uint16_t first_key);
// The same at the sheet's current cell.
char* edit_cell(Sheet* sheet, int16_t max_len, int16_t start, int16_t char_class, const char* extra,
                const char* initial, uint16_t first_key);
