// Small character and text helpers of the application shell.
#pragma once
#include <cstdint>

char upcase_char(char c);
void upcase_text(char* text);
int16_t char_pos(const char* text, char c);
