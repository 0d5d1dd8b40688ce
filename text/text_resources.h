// The text resource file: keyed sections, indexed lazily in idle passes,
// looked up by key, lines cached in a small pool.
#pragma once
#include <cstdint>

#include "platform/dosfs.h"

enum class IndexPhase : int16_t { closed, indexing, indexed };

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

// What the text module holds: the file, its index, the line cache.
struct TextResources {
  // Buffers allocated at start-up.
  char* scratch_text = nullptr;          // SCRATCH_TEXT_SIZE bytes
  char* text_result = nullptr;           // TEXT_RESULT_SIZE bytes
  GtexEntry* gtex_index = nullptr;       // GTEX_ENTRIES at first, more as the file needs
  TextCacheEntry* text_cache = nullptr;  // TEXT_CACHE_ENTRIES
  char* text_pool = nullptr;             // TEXT_POOL_SIZE bytes

  platform::DosStream* ftex = nullptr;
  // Changes of the seconds the idle indexer still waits (after keys and
  // lookups, so that it never slows the editor down).
  int32_t pause = 0;
  uint32_t keys_seen = 0;   // the keyboard's count of taken keys at the last idle pass
  IndexPhase phase = IndexPhase::closed;
  int32_t next_position = 0;
  int32_t gtex_count = 0;
  int32_t gtex_capacity = 0;
  bool gtex_on_heap = false;   // the index outgrew its start-up block
  int16_t last_second = -1;
  bool cache_ready = false;
  int16_t pool_used = 0;
};

const TextResources& text_resources();
// Closes the file, gives back a grown index and forgets everything, the
// buffers too (allocate them again after it).
void text_resources_reset();

// The scratch text, a buffer of SCRATCH_TEXT_SIZE bytes for short-lived
// work; nullptr until allocated.
char* scratch_text();
void text_scratch_allocate();
// Allocates the index, text_result, the cache and its pool, in that order
// (start-up calls it at their place in the buffer table).
void text_resources_allocate();

void open_text_resources();
// Closes the file (before a child program runs, and at the end).
void close_text_resources();
bool text_resources_open();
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
IndexPhase text_index_state();
int32_t text_index_count();
int16_t text_pool_used();
