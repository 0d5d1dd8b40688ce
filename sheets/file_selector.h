// The file selector: typed paths split into a directory and an 8.3 name,
// directory listings with dates, the preview of each file's comment, and
// deleting a file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/directories.h"
#include "platform/dosfs.h"

struct Sheet;
struct Window;

// Upper-cases the text; takes an optional drive letter and colon (else the
// current drive), the directory up to the last backslash (trailing
// backslashes removed unless it is the root; empty without a backslash)
// and the 8.3 cut of the rest. false, with `dir` and `name` unchanged, when
// the directory does not fit a DirRecord or the name `name_size` bytes.
bool split_path(const char* text, DirRecord& dir, char* name, size_t name_size);
// Drive letter, ":", the directory, a backslash unless there is one
// already, and the name. false, and `out` empty, when it does not fit.
bool full_path(const DirRecord& dir, const char* name, char* out, size_t size);
// find-first on a new path or attribute set (or after a forced restart),
// find-next otherwise. 0 when an entry was found.
int16_t find_entry(const char* path, platform::FindEntry& entry, uint8_t attributes);
// Lists the subdirectories ("<DIR>") and then the files matching `pattern`
// (with date and time) into the list window from row 0. Returns the rows
// written: at least 1 (an empty row for an empty listing), at most the
// window's buf_rows - 1.
int16_t file_list_fill(Window* list, const DirRecord& dir, const char* pattern);

// The column beside the file list that shows each file's comment; `dir`
// must live as long as the list (it is followed when it changes).
extern Window* preview_window;
void preview_start(Sheet* sheet, DirRecord* dir);
void preview_handler();
// Deletes target_file_name and lists the directory again.
void file_delete();
