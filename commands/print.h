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

// The output while a print operation runs; nullptr otherwise.
extern platform::DosStream* print_stream;

// Each returns 0, or 1 when the output cannot be opened or written.
int16_t print_heading();
// nullptr: the page end (a form feed).
int16_t print_sheets(Sheet* sheet);
int16_t print_group(platform::DosStream* stream, Sheet* first);
void print_translate(char* text);
