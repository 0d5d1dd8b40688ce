// The file selector: directory listings with dates and the preview of
// each file's comment.
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/directories.h"
#include "text/dos_path.h"
#include "platform/dosfs.h"

struct Sheet;
struct Window;

// The search, the preview column and what it follows back as at program
// start (the window forgotten, not closed).
void file_selector_reset();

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
Window* preview_window();
void preview_start(Sheet* sheet, const DirRecord* dir);
void preview_handler();
