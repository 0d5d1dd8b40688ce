// The file selector: typed paths split into a directory and an 8.3 name,
// directory listings with dates, the preview of each file's comment, and
// deleting a file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/directories.h"
#include "platform/dosfs.h"

struct Sheet;
struct Window;

// Copies `text` into `destination` (at most size - 1 characters and the
// terminator), every backquote written twice, so that user data shows as
// it is instead of being read as attribute codes. A backquote pair is never
// split at the end.
char* escape_backquotes(char* destination, size_t size, const char* text);

// The operations below are built with the file commands.
bool split_path(const char* text, DirRecord& dir, char* name, size_t name_size);
char* full_path(const DirRecord& dir, const char* name, char* out, size_t size);
int16_t find_entry(const char* path, platform::FindEntry& entry, uint8_t attributes);
int16_t file_list_fill(Window* list, const DirRecord& dir, const char* pattern);
void preview_start(Sheet* sheet, DirRecord* dir);
void preview_handler();
void file_delete();
