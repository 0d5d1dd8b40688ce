// read_key pauses the text indexer; this stands in for the text module's
// variable while that module is not linked (its definition wins when it is).
#include <cstdint>

__attribute__((weak)) int32_t index_pause = 0;
