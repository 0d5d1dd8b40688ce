#include "text/text_resources.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/directories.h"
#include "text/text_utils.h"
#include "platform/platform.h"
#include "screen/formatted_text.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"

namespace {

constexpr int INDEX_LINE_SIZE = 256;   // a header line: at most 255 characters
constexpr int BODY_LINE_SIZE = 255;    // a body line: at most 254 characters
constexpr int MOVE_TO_FRONT_FROM = 13;
constexpr int KEY_MAX = TEXT_KEY_SIZE - 1;

// What a lookup of a line beyond the end of the file yields: the end of a
// section, as the closing "#" line of a well-formed file would.
constexpr char PAST_END[] = "#";

TextResources texts;

bool key_waiting() { return key_waiting_word() != 0; }

TextCacheEntry* cache_head() { return &texts.text_cache[0]; }

void unlink_entry(TextCacheEntry* e) {
  e->previous->next = e->next;
  e->next->previous = e->previous;
}

void link_first(TextCacheEntry* e) {
  TextCacheEntry* head = cache_head();
  e->previous = head;
  e->next = head->next;
  head->next->previous = e;
  head->next = e;
}

// Drops the least recently used line and closes the gap it leaves, so the
// pool stays packed. false when no line is cached.
bool evict_last() {
  TextCacheEntry* head = cache_head();
  TextCacheEntry* victim = head->previous;
  if (victim == head || victim->text == nullptr) return false;
  unlink_entry(victim);
  char* gone = victim->text;
  victim->text = nullptr;
  const size_t freed = std::strlen(gone) + 1;
  for (TextCacheEntry* e = head->next; e != head; e = e->next)
    if (e->text != nullptr && e->text > gone) e->text -= freed;
  char* const end = texts.text_pool + texts.pool_used;
  std::memmove(gone, gone + freed, static_cast<size_t>(end - (gone + freed)));
  texts.pool_used = static_cast<int16_t>(texts.pool_used - static_cast<int16_t>(freed));
  return true;
}

TextCacheEntry* take_free_entry() {
  for (;;) {
    for (int i = 1; i < TEXT_CACHE_ENTRIES; ++i)
      if (texts.text_cache[i].text == nullptr) return &texts.text_cache[i];
    if (!evict_last()) return nullptr;   // cannot happen: entries 1..49 all hold texts
  }
}

void store_text(TextCacheEntry* e, const char* text) {
  size_t length = text_length_within(text, BODY_LINE_SIZE - 1);
  while (TEXT_POOL_SIZE - texts.pool_used <= static_cast<int>(length) + 1)
    if (!evict_last()) break;
  // Only an entry of its own is left in the list here, and 254 characters
  // always fit into the empty pool.
  std::memcpy(texts.text_pool + texts.pool_used, text, length);
  texts.text_pool[texts.pool_used + static_cast<int>(length)] = '\0';
  e->text = texts.text_pool + texts.pool_used;
  texts.pool_used = static_cast<int16_t>(texts.pool_used + static_cast<int16_t>(length + 1));
}

void copy_key(char (&out)[TEXT_KEY_SIZE], const char* key) {
  const size_t length = text_length_within(key, KEY_MAX);
  std::memcpy(out, key, length);
  std::memset(out + length, 0, TEXT_KEY_SIZE - length);
}

// The file may hold any number of sections: a full index grows by half.
// The start-up block stays allocated, as all start-up blocks do; later
// blocks are given back when the index moves on to a bigger one.
void grow_index() {
  if (texts.gtex_capacity > INT32_MAX / 3) fatal_error("cannot allocate memory.", 1);
  const int32_t capacity = std::max(texts.gtex_capacity + texts.gtex_capacity / 2, GTEX_ENTRIES);
  void* old = texts.gtex_on_heap ? texts.gtex_index : nullptr;
  auto* bigger = static_cast<GtexEntry*>(std::realloc(old, sizeof(GtexEntry) * static_cast<size_t>(capacity)));
  if (bigger == nullptr) fatal_error("cannot allocate memory.", 1);
  if (!texts.gtex_on_heap)
    std::memcpy(bigger, texts.gtex_index, sizeof(GtexEntry) * static_cast<size_t>(texts.gtex_count));
  texts.gtex_index = bigger;
  texts.gtex_capacity = capacity;
  texts.gtex_on_heap = true;
}

}  // namespace

const TextResources& text_resources() { return texts; }

void text_resources_reset() {
  close_stream(texts.ftex);
  if (texts.gtex_on_heap) std::free(texts.gtex_index);
  texts = TextResources{};
  // Keys taken before now are no reason to wait.
  texts.keys_seen = keyboard_state().keys_taken;
}

char* scratch_text() { return texts.scratch_text; }

void text_scratch_allocate() { texts.scratch_text = static_cast<char*>(mem_alloc(SCRATCH_TEXT_SIZE)); }

void text_resources_allocate() {
  if (texts.gtex_on_heap) std::free(texts.gtex_index);
  texts.gtex_index = mem_alloc_array<GtexEntry>(GTEX_ENTRIES);
  texts.gtex_capacity = GTEX_ENTRIES;
  texts.gtex_on_heap = false;
  texts.text_result = static_cast<char*>(mem_alloc(TEXT_RESULT_SIZE));
  texts.text_cache = mem_alloc_array<TextCacheEntry>(TEXT_CACHE_ENTRIES);
  texts.text_pool = static_cast<char*>(mem_alloc(TEXT_POOL_SIZE));
}

void open_text_resources() {
  cached_line(nullptr, 0, 0);
  for (;;) {
    close_stream(texts.ftex);
    enter_dir(program_dir());
    texts.ftex = platform::dos().open(TEXT_RESOURCE_FILE, "rt");
    if (texts.ftex != nullptr) break;
    disk_retry_prompt();
  }
  const long start = texts.ftex->tell();
  texts.next_position = start > 0 ? static_cast<int32_t>(start) : 0;
  texts.gtex_count = 0;
  if (!handler_known(text_index_idle)) handler_push(text_index_idle);
  texts.phase = IndexPhase::indexing;
}

char* text_line(const char* key) { return text_line_n(key, 0); }

char* text_line_n(const char* key, int16_t n) {
  const char* text = cached_line(key, n, 1);
  const size_t length = text_length_within(text, TEXT_RESULT_SIZE - 1);
  if (text != texts.text_result) std::memmove(texts.text_result, text, length);
  texts.text_result[length] = '\0';
  return texts.text_result;
}

char* cached_line(const char* key, int16_t n, int16_t use) {
  TextCacheEntry* head = texts.text_cache;
  if (use == 0 || !texts.cache_ready) {
    texts.cache_ready = true;
    for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) texts.text_cache[i].text = nullptr;
    head->previous = head;
    head->next = head;
    texts.pool_used = 0;
    if (use == 0) return nullptr;
  }
  if (key == nullptr) key = "";
  // A key longer than any section key is in no section: that is fatal.
  if (text_length_within(key, TEXT_KEY_SIZE) > static_cast<size_t>(KEY_MAX)) require_section(key);
  // The caller's key may lie in a buffer that the lookup reuses.
  char own_key[TEXT_KEY_SIZE];
  copy_key(own_key, key);
  key = own_key;

  TextCacheEntry* e = head->next;
  while (e->text != nullptr && !(e->line == static_cast<uint16_t>(n) && std::strcmp(e->key, key) == 0))
    e = e->next;

  if (e->text != nullptr) {
    if (head->next != e) {
      unlink_entry(e);
      link_first(e);
    }
  } else {
    e = take_free_entry();
    link_first(e);
    copy_key(e->key, key);
    e->line = static_cast<uint16_t>(n);
    platform::DosStream* stream = require_section(key);
    bool found = n >= 0;
    for (int i = 0; found && i <= n; ++i)
      found = read_text_line(texts.text_result, BODY_LINE_SIZE, stream) != nullptr;
    if (!found) std::strcpy(texts.text_result, PAST_END);
    if (key_waiting()) texts.pause = 2;
    strip_newlines(texts.text_result);
    store_text(e, texts.text_result);
  }
  texts.pause = 2;
  return e->text;
}

platform::DosStream* find_section(const char* key_text) {
  if (key_text == nullptr || texts.ftex == nullptr) return nullptr;
  // Keys are at most 15 characters: a longer one is in no section.
  char key[TEXT_KEY_SIZE + 1];
  size_t length = text_length_within(key_text, TEXT_KEY_SIZE + 8);
  while (length > 0 && key_text[length - 1] == '\n') --length;
  if (length > KEY_MAX) return nullptr;
  std::memcpy(key, key_text, length);
  key[length] = '\0';

  int32_t i = 0;
  for (;;) {
    for (; i < texts.gtex_count; ++i)
      if (texts.gtex_index[i].key[0] == key[0] && std::strcmp(texts.gtex_index[i].key, key) == 0) break;
    if (i < texts.gtex_count) break;
    const int32_t before = texts.next_position;
    index_step();
    if (texts.phase != IndexPhase::indexing) {
      if (i >= texts.gtex_count) return nullptr;
    } else if (i >= texts.gtex_count && texts.next_position == before) {
      return nullptr;   // the stream no longer moves on
    }
  }
  if (!texts.ftex->seek(texts.gtex_index[i].position)) return nullptr;
  if (i >= MOVE_TO_FRONT_FROM) {
    const GtexEntry found = texts.gtex_index[i];
    std::memmove(&texts.gtex_index[1], &texts.gtex_index[0], sizeof(GtexEntry) * static_cast<size_t>(i));
    texts.gtex_index[0] = found;
  }
  texts.pause = 2;
  return texts.ftex;
}

platform::DosStream* require_section(const char* key) {
  platform::DosStream* stream = find_section(key);
  if (stream == nullptr) fatal_error("nothing gtex or ftex null.", 1);
  return stream;
}

void measure_section(const char* key, int16_t& width, int16_t& count) {
  width = 0;
  count = 0;
  platform::DosStream* stream = require_section(key);
  char* const line = texts.scratch_text;
  while (read_text_line(line, BODY_LINE_SIZE, stream) != nullptr && line[0] != '#') {
    if (count < INT16_MAX) ++count;
    const int16_t w = visible_width(line);
    if (w > width) width = w;
  }
}

char* read_text_line(char* buffer, int16_t size, platform::DosStream* stream) {
  if (buffer == nullptr || size <= 0) return nullptr;
  buffer[0] = '\0';
  if (stream == nullptr || size < 2) return nullptr;
  const bool saved_flag = disk_error();
  const long position = stream->tell();
  for (;;) {
    disk_error_set(false);
    // The last byte is written only when the line fills the buffer; a NUL
    // byte inside the line cannot hide that, as a length would.
    std::memset(buffer, '\n', static_cast<size_t>(size));
    char* line = stream->read_line(buffer, size);
    if (line != nullptr) {
      const bool filled = buffer[size - 1] == '\0';
      if (filled && buffer[size - 2] != '\n') {
        // Too long: the rest of this line is skipped, never read as a line.
        char rest[64];
        const char* piece;
        while ((piece = stream->read_line(rest, sizeof rest)) != nullptr) {
          const size_t n = std::strlen(piece);
          if (n > 0 && piece[n - 1] == '\n') break;
        }
      }
    }
    if (!disk_error()) {
      disk_error_set(saved_flag);
      return line;
    }
    disk_retry_prompt();
    stream->clear_error();
    stream->seek(position);
  }
}

char* strip_newlines(char* text) {
  if (text == nullptr) return text;
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == '\n') text[--length] = '\0';
  return text;
}

void index_step() {
  if (texts.phase != IndexPhase::indexing || texts.ftex == nullptr) return;
  const bool saved_flag = disk_error();
  if (texts.ftex->seek(texts.next_position)) {
    char line[INDEX_LINE_SIZE];
    if (read_text_line(line, INDEX_LINE_SIZE, texts.ftex) == nullptr) {
      texts.phase = IndexPhase::indexed;
    } else {
      const long position = texts.ftex->tell();
      if (position < 0) {
        texts.phase = IndexPhase::indexed;   // the stream cannot tell where it is: nothing more to index
      } else {
        if (line[0] == '#' && line[1] != '\n' && line[1] != '\0') {
          strip_newlines(line);
          // A key longer than any lookup key can ask for is not indexed.
          if (text_length_within(line + 1, TEXT_KEY_SIZE) <= static_cast<size_t>(KEY_MAX)) {
            if (texts.gtex_count >= texts.gtex_capacity) grow_index();
            GtexEntry& entry = texts.gtex_index[texts.gtex_count];
            copy_key(entry.key, line + 1);
            entry.position = static_cast<int32_t>(position);
            ++texts.gtex_count;
          }
        }
        texts.next_position = static_cast<int32_t>(position);
      }
    }
    if (key_waiting()) texts.pause = 2;
  }
  disk_error_set(saved_flag);
}

void text_index_idle() {
  const uint32_t keys_taken = keyboard_state().keys_taken;
  if (keys_taken != texts.keys_seen || key_waiting()) texts.pause = 2;
  texts.keys_seen = keys_taken;
  if (texts.pause > 0) {
    const int16_t now = seconds_now();
    if (now != texts.last_second) --texts.pause;
    texts.last_second = now;
    // The pause counts changes of the seconds; then the steps follow each
    // other as long as nothing else waits.
    if (texts.pause > 0)
      pass_wake_next_second();
    else
      pass_has_work();
    return;
  }
  texts.pause = 0;
  texts.last_second = -1;
  if (texts.phase == IndexPhase::indexed) {
    handler_remove_running();
  } else {
    index_step();
    pass_has_work();
  }
}

void close_text_resources() { close_stream(texts.ftex); }

bool text_resources_open() { return texts.ftex != nullptr; }

void close_stream(platform::DosStream*& stream) {
  if (stream == nullptr) return;
  platform::dos().close(stream);
  stream = nullptr;
}

void disk_retry_prompt() {
  if (!screen_ready()) {
    char message[64];
    std::snprintf(message, sizeof message, "Cannot read '%s'.", TEXT_RESOURCE_FILE);
    fatal_error(message, 1);
  }
  clear_display();
  set_cursor_pos(0, 0);
  put_text("Cannot read file.");
  set_cursor_pos(0, 1);
  put_text("Set disk and retry...");
  set_cursor_pos(0, 3);
  put_text("[R]:Retry, [A]:Abort");
  for (;;) {
    const uint16_t key = read_key();
    const char c = key < 0x100 ? upcase_char(static_cast<char>(key)) : '\0';
    if (c == 'R') {
      clear_display();
      pending_rect_whole_screen();
      return;
    }
    if (c == 'A') fatal_error("Aborted.", 1);
    if (key == 0) wait_for_input(50);
  }
}

IndexPhase text_index_state() { return texts.phase; }
int32_t text_index_count() { return texts.gtex_count; }
int16_t text_pool_used() { return texts.pool_used; }
