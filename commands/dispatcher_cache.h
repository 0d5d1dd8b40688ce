// The channel the command dispatcher holds unpacked, so that rendering a
// row reads the image only when the row changes.
#pragma once
#include <cstdint>

// Kind of the cached channel; -1 means stale (read it again).
extern int16_t cached_kind;
extern int16_t cached_index;
