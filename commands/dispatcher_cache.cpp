/*
 * Holds the shared cache key, stale until a kind replaces -1.
 */
#include "commands/dispatcher_cache.h"

int16_t cached_kind = -1;
int16_t cached_index = 0;
