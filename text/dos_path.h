// DOS paths as the user types them: the 8.3 cut of a file name, a typed
// path split into a directory and a name, and the two joined again.
#pragma once
#include <cstddef>

#include "text/directories.h"

// An 8.3 name and its terminator.
constexpr size_t NAME_8_3_SIZE = 13;

// The 8.3 cut of a file name: at most 8 characters before the first dot,
// then the dot and at most 3 characters after it, as DOS itself shortens
// a name; so the result never exceeds 12 characters. false, and `out`
// empty, when it does not fit `size` bytes.
bool cut_name_8_3(const char* name, char* out, size_t size);

// Upper-cases the text; takes an optional drive letter and colon (else the
// current drive), the directory up to the last backslash (trailing
// backslashes removed unless it is the root; empty without a backslash)
// and the 8.3 cut of the rest. false, with `dir` and `name` unchanged, when
// the directory does not fit a DirRecord or the name `name_size` bytes.
bool split_path(const char* text, DirRecord& dir, char* name, size_t name_size);
// Drive letter, ":", the directory, a backslash unless there is one
// already, and the name. false, and `out` empty, when it does not fit.
bool full_path(const DirRecord& dir, const char* name, char* out, size_t size);
