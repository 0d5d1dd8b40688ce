// Splitting a typed DOS path into a directory record and an 8.3 name.
// The command line uses it for the data file argument; the file selector's
// path splitting builds on the same cut.
#pragma once
#include <cstddef>

#include "app/directories.h"

// The 8.3 cut of a file name: without a dot its first 8 characters; with
// the first dot at index 8 or before it at most 3 characters after that
// dot; with the first dot further right the first 8 characters followed
// by the dot and the whole rest. false, and `out` empty, when the result
// does not fit `size` bytes.
bool cut_name_8_3(const char* name, char* out, size_t size);

// Upper-cases the text, takes an optional drive letter and colon (else
// the current drive), the directory up to the last backslash (trailing
// backslashes removed unless it is the root) and the 8.3 cut of the rest.
// false, with `dir` and `name` unchanged, when a part does not fit.
bool split_dos_path(const char* text, DirRecord& dir, char* name, size_t name_size);
