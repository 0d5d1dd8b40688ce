// The file name line and the file list of the File menu's commands.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sheet;

constexpr int FILE_ENTRY_SIZE = 128;

// The list's wildcard pattern ("*.ICF") and the text the name line starts from.
extern char file_pattern[16];
extern char file_entry[FILE_ENTRY_SIZE];
// Set by the delete command: the name line confirms itself once.
extern int16_t auto_confirm;

// Kinds 38 (file name line) and 39 (file list row) of the dispatcher.
void file_name_cell(Sheet* sheet, int16_t row, uint16_t key, char* text, size_t size);
void file_list_cell(Sheet* sheet, int16_t row, uint16_t key, char* text, size_t size);
