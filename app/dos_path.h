// The 8.3 cut of a typed file name. The file selector's split_path (and
// through it the command line) builds on it.
#pragma once
#include <cstddef>

// An 8.3 name and its terminator.
constexpr size_t NAME_8_3_SIZE = 13;

// The 8.3 cut of a file name: at most 8 characters before the first dot,
// then the dot and at most 3 characters after it, as DOS itself shortens
// a name; so the result never exceeds 12 characters. false, and `out`
// empty, when it does not fit `size` bytes.
bool cut_name_8_3(const char* name, char* out, size_t size);
