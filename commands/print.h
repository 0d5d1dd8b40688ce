// Printing the channel tables.
#pragma once
#include <cstdint>

struct Sheet;

int16_t print_heading();
int16_t print_sheets(Sheet* sheet);
void print_translate(char* text);
