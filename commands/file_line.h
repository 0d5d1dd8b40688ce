// The file name line and the file list of the File menu's commands.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sheet;

constexpr int FILE_ENTRY_SIZE = 128;

// The list's wildcard pattern: clone data files, and channel lists for the
// CSV commands.
inline constexpr char FILE_PATTERN[] = "*.ICF";
inline constexpr char CSV_FILE_PATTERN[] = "*.CSV";

// The File menu's commands that go through the name line; none before the
// line was first opened.
enum class FileCommand : int16_t {
  none = -1, load = 0, save = 1, erase = 2, export_csv = 3, import_csv = 4, compare = 5
};

// The text the name line starts from: the pattern, the file last chosen,
// or (for save) the current file's full path.
const char* file_entry();
// The command the line was last opened for.
FileCommand file_command();
// The 8.3 name load, save and delete act on, relative to data_dir: the
// one typed or chosen last.
const char* file_target();
void file_set_target(const char* name);
// Set by the delete command: the name line confirms itself once; cleared
// by an Enter on it.
bool file_line_auto_confirm();
void file_line_set_auto_confirm(bool on);
// Back to the state before the line was first opened.
void file_line_reset();

// Kinds 38 (file name line) and 39 (file list row) of the dispatcher: they
// write the cell's text into `text` (`size` bytes with the terminator).
// The name line shows 78 characters, each backquote doubled.
void file_name_cell(Sheet* sheet, int16_t row, uint16_t key, char* text, size_t size);
void file_list_cell(Sheet* sheet, int16_t row, uint16_t key, char* text, size_t size);

// The File menu's load, save, delete, export and import rows: open the
// file name line for the command.
void open_file_selector(FileCommand command);
// The delete command run on the chosen file: "Rfnerr" when it does not
// exist, else "Adel" with file_delete as the yes action.
void file_delete_command();
// Deletes the target file and lists the directory again.
void file_delete();
