// Memory, the hardware cursor, console output, the current drive and the
// end of the program on an internal fault.
#include "screen/services.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {

// Every block stays linked from here, so that blocks a caller no longer
// refers to are still held by the program (they live until it ends).
struct alignas(std::max_align_t) BlockHeader {
  BlockHeader* previous;
};

struct ServicesState {
  long long mem_budget = -1;   // negative: no limit
  BlockHeader* last_block = nullptr;
};

ServicesState services;

}  // namespace

void mem_set_budget(long long bytes) { services.mem_budget = bytes; }

void* mem_alloc(size_t size) {
  if (services.mem_budget >= 0) {
    if (static_cast<unsigned long long>(services.mem_budget) < size)
      fatal_error("cannot allocate memory.", 1);
    services.mem_budget -= static_cast<long long>(size);
  }
  if (size > SIZE_MAX - sizeof(BlockHeader)) fatal_error("cannot allocate memory.", 1);
  auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size));
  if (header == nullptr) fatal_error("cannot allocate memory.", 1);
  header->previous = services.last_block;
  services.last_block = header;
  return header + 1;
}

void mem_release_all() {
  while (services.last_block != nullptr) {
    BlockHeader* block = services.last_block;
    services.last_block = block->previous;
    std::free(block);
  }
  services = ServicesState{};
}

// The message goes onto a cleared normal screen with the cursor shown, and
// the terminal is given back before it is printed, so that it stays in
// sight after the program has ended. Any message prints whole, on standard
// error: where the output is a pipe (a command-line export) it stays out
// of the data.
void fatal_error(const char* message, int code) {
  if (platform::Display* display = platform::installed().display; display != nullptr) {
    display->console_clear();
    display->set_cursor_shape(platform::CursorShape::underline);
  }
  if (platform::Terminal* terminal = platform::installed().terminal; terminal != nullptr)
    terminal->restore();
  std::fflush(stdout);
  std::fputs("*Error: ", stderr);
  std::fputs(message != nullptr ? message : "", stderr);
  std::fputs("\n\n", stderr);
  std::fflush(stderr);
  std::exit(code);
}

void clear_display() { platform::display().console_clear(); }

void set_cursor_shape(platform::CursorShape shape) { platform::display().set_cursor_shape(shape); }

void set_cursor_type(int16_t type) {
  switch (type) {
    case 0: set_cursor_shape(platform::CursorShape::hidden); break;
    case 1: set_cursor_shape(platform::CursorShape::underline); break;
    case 2: set_cursor_shape(platform::CursorShape::block); break;
    default: break;
  }
}

void set_cursor_pos(int16_t col, int16_t row) { platform::display().set_cursor_position(col, row); }

void put_text(const char* text) {
  if (text != nullptr) platform::display().console_write(text);
}

int16_t get_drive() { return static_cast<int16_t>(platform::dos().current_drive()); }

void set_drive(int16_t drive) { platform::dos().select_drive(drive); }
