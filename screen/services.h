// Memory, the hardware cursor, console output, the current drive and the
// end of the program on an internal fault.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/display.h"

// Zero-filled memory that lives until the process ends; exhaustion is
// fatal ("cannot allocate memory.").
void* mem_alloc(size_t size);
template <typename T>
T* mem_alloc_array(size_t count) {
  return static_cast<T*>(mem_alloc(count * sizeof(T)));
}
// Test hook: the number of bytes mem_alloc may still hand out (negative:
// no limit).
void mem_set_budget(long long bytes);
// Frees every block mem_alloc handed out and lifts the budget: for the end
// of the program and for tests that start afresh, once nothing refers to
// the blocks any more.
void mem_release_all();

[[noreturn]] void fatal_error(const char* message, int code);

void clear_display();
void set_cursor_shape(platform::CursorShape shape);
// A cursor type digit of the text resources: 0 hidden, 1 underline,
// 2 block; any other changes nothing.
void set_cursor_type(int16_t type);
void set_cursor_pos(int16_t col, int16_t row);
void put_text(const char* text);

int16_t get_drive();
void set_drive(int16_t drive);
