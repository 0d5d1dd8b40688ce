// The text resource reader on arbitrary files: indexing, section and line
// lookups and measuring never crash, never overrun a buffer, and the cache
// answers what the file says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/shared_buffers.h"
#include "text/directories.h"
#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

namespace {

// Writes each fuzz input to disk as the resource file, reopens the reader on it and aborts on the
// first broken rule. The headers are also parsed independently from the raw bytes, which gives the
// keys to look up and an upper bound for the index. Lookups run before indexing is driven to its
// end, and the cache pool is checked after each found section and once more at the end. One
// environment serves all inputs, so handlers and resources are set up again per run.
struct World {
  platform::FakePlatform fake;
  testsupport::TempDos disk{"PROG"};
  World() {
    platform::set_device_error_handler(critical_error_handler);
    allocate_shared_buffers();
    program_dir_reread();
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

// Keys of the lines that begin with "#"; every header is one of them.
std::vector<std::string> header_keys(const std::string& bytes) {
  // "#a\nb\n#c" gives "a" and "c": a last line without a newline counts, and a bare "#" gives an
  // empty key.
  std::vector<std::string> keys;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    if (end > start && bytes[start] == '#') keys.push_back(bytes.substr(start + 1, end - start - 1));
    start = end + 1;
  }
  return keys;
}

void check_pool() {
  int used = 0;
  // The list is circular and entry 0 is its sentinel, so the walk starts after it and ends on
  // returning to it.
  for (TextCacheEntry* e = text_resources().text_cache[0].next; e != &text_resources().text_cache[0]; e = e->next) {
    check(e->text >= text_resources().text_pool && e->text < text_resources().text_pool + TEXT_POOL_SIZE);
    // The extra byte is the string's terminator, which also occupies the pool.
    used += static_cast<int>(std::strlen(e->text)) + 1;
  }
  check(used == text_pool_used() && used < TEXT_POOL_SIZE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> keys = header_keys(bytes);
  const size_t headers = keys.size();   // the index holds at most one entry each
  if (!world.disk.write("PROG/KP5730.OVL", bytes)) return 0;
  handler_stack_reset();
  open_text_resources();

  keys.push_back("missing");
  keys.resize(std::min<size_t>(keys.size(), 24));
  for (std::string& key : keys) {
    // c_str() would end the key at an embedded zero byte; an altered key that is not found is
    // skipped.
    for (char& c : key)
      if (c == '\0') c = '?';
    if (find_section(key.c_str()) == nullptr) continue;
    for (int16_t n = 0; n < 4; ++n) {
      const std::string first = text_line_n(key.c_str(), n);
      check(first.size() <= 254);
      check(first.find('\n') == std::string::npos);
      check(text_line_n(key.c_str(), n) == first);   // from the cache
    }
    // Starting at -1 makes a result left unset fail the check.
    int16_t width = -1, count = -1;
    measure_section(key.c_str(), width, count);
    check(width >= 0 && width <= 254 && count >= 0);
    check_pool();
  }
  // The step limit turns indexing that never finishes into a failed check instead of a hang.
  for (int i = 0; i < 100000 && text_index_state() == IndexPhase::indexing; ++i) index_step();
  check(text_index_state() == IndexPhase::indexed);
  check(static_cast<size_t>(text_index_count()) <= headers);
  for (int i = 0; i < text_index_count(); ++i)
    check(std::strlen(text_resources().gtex_index[i].key) <= static_cast<size_t>(TEXT_KEY_SIZE - 1));
  check_pool();
  return 0;
}
