// Printing the channel tables as plain text.
#pragma once
#include <cstdint>

#include "platform/dosfs.h"

struct Sheet;

// Box-drawing characters of code page 437 and the plain characters they
// print as, byte for byte.
constexpr int PRINT_MAP_SIZE = 43;
extern const char print_map_from[PRINT_MAP_SIZE + 1];
extern const char print_map_to[PRINT_MAP_SIZE + 1];

// Where a print job writes. Without a stream, each step opens the output
// that "Dprn" names and closes it again when done; a stream the caller
// opened is used as it is and left open.
struct PrintJob {
  platform::DosStream* stream = nullptr;
};

// Each returns false when the output cannot be opened or written.
// The file name and the comment, then a blank line.
bool print_heading(PrintJob& job);
// The screen whose first sheet is `sheet`; nullptr: the page end (a form feed).
bool print_sheets(PrintJob& job, Sheet* sheet);
// Lines of plain text with line feeds between them, then the page end.
bool print_text_lines(PrintJob& job, const char* text);
// The sheets linked right of `first` that stand beside it, row by row.
bool print_group(platform::DosStream* stream, Sheet* first);
void print_translate(char* text);
