// The text resource file: keyed sections, indexed lazily in idle passes,
// looked up by key, lines cached in a small pool.
#pragma once
#include <cstdint>

#include "platform/dosfs.h"

constexpr int16_t TEXT_CLOSED = 0;
constexpr int16_t TEXT_INDEXING = 1;
constexpr int16_t TEXT_INDEXED = 2;

constexpr int GTEX_ENTRIES = 512;   // the index as allocated at start-up; it grows when full
constexpr int TEXT_CACHE_ENTRIES = 50;
constexpr int TEXT_POOL_SIZE = 1024;
constexpr int TEXT_RESULT_SIZE = 256;
constexpr int SCRATCH_TEXT_SIZE = 512;
constexpr int TEXT_KEY_SIZE = 16;

inline constexpr char TEXT_RESOURCE_FILE[] = "KP5730.OVL";

struct GtexEntry {
  char key[TEXT_KEY_SIZE];
  int32_t position;
};

struct TextCacheEntry {
  char key[TEXT_KEY_SIZE];
  uint16_t line;
  char* text;
  TextCacheEntry* previous;
  TextCacheEntry* next;
};

// Shared buffers, allocated at start-up.
extern char* scratch_text;          // SCRATCH_TEXT_SIZE bytes
extern char* text_result;           // TEXT_RESULT_SIZE bytes
extern GtexEntry* gtex_index;       // GTEX_ENTRIES at first, more as the file needs
extern TextCacheEntry* text_cache;  // TEXT_CACHE_ENTRIES
extern char* text_pool;             // TEXT_POOL_SIZE bytes

extern platform::DosStream* ftex;
extern int32_t index_pause;

// Allocates the index, text_result, the cache and its pool, in that order
// (start-up calls it at their place in the buffer table).
void text_resources_allocate();

void open_text_resources();
// Body line n of the section, in text_result (overwritten by the next
// lookup). Asking past the last body line gives the next line of the file,
// which begins with "#"; past the end of the file (or for n < 0) the text
// is "#". A missing section ends the program.
char* text_line(const char* key);
char* text_line_n(const char* key, int16_t n);
char* cached_line(const char* key, int16_t n, int16_t use);
// The stream at body line 0 of the section, or nullptr. The key's trailing
// line feeds are ignored; a key longer than 15 characters is in no section.
platform::DosStream* find_section(const char* key);
platform::DosStream* require_section(const char* key);
void measure_section(const char* key, int16_t& width, int16_t& count);
// One line of the file, line feed included when it fits. A line longer than
// size - 1 characters is cut there and the rest of it is skipped, so each
// call takes one whole line of the file and nothing else.
char* read_text_line(char* buffer, int16_t size, platform::DosStream* stream);
char* strip_newlines(char* text);
void index_step();
void text_index_idle();
void close_stream(platform::DosStream*& stream);
void disk_retry_prompt();

// The state of the index and the cache, for checks.
int16_t text_index_state();
int32_t text_index_count();
int16_t text_pool_used();
