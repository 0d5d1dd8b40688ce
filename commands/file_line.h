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

// Kinds 38 (file name line) and 39 (file list row) of the dispatcher: they
// write the cell's text into `text` (`size` bytes with the terminator).
// The name line shows 78 characters, each backquote doubled.
void file_name_cell(Sheet* sheet, int16_t row, uint16_t key, char* text, size_t size);
void file_list_cell(Sheet* sheet, int16_t row, uint16_t key, char* text, size_t size);

// The File menu's load, save and delete rows: open the file name line for
// the command.
constexpr int16_t FILE_COMMAND_LOAD = 0;
constexpr int16_t FILE_COMMAND_SAVE = 1;
constexpr int16_t FILE_COMMAND_DELETE = 2;
void open_file_selector(int16_t command);
// The delete command run on the chosen file: "Rfnerr" when it does not
// exist, else "Adel" with file_delete as the yes action.
void file_delete_command();
// Deletes target_file_name and lists the directory again.
void file_delete();
