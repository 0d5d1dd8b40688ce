// The text display: what the BIOS data area, the text buffer, the display
// manager's update call and the cursor services give a DOS program.
#pragma once
#include <cstdint>

namespace platform {

enum class CursorShape : uint8_t { hidden, underline, block };

class Display {
 public:
  virtual ~Display() = default;

  // The display's size in character cells, as the BIOS data area reports
  // it: the terminal's size, or 80 x 25 when there is no terminal size.
  virtual void read_size(int& columns, int& rows) = 0;

  // Stores `count` cells (code page 437 byte, display attribute) into the
  // display buffer from (column, row) on, along the row. Cells outside the
  // display are dropped.
  virtual void store_cells(int column, int row, const uint8_t* chars,
                           const uint8_t* attrs, int count) = 0;

  // Makes rows first_row .. first_row + row_count - 1 of the display buffer
  // visible, at the latest when the program next waits (for input, a child
  // program, a sleep) or calls show_drawn_output(): one write to the
  // terminal, holding only the cells that differ from what it shows, so
  // that passes that follow each other at once show as one frame.
  virtual void show_rows(int first_row, int row_count) = 0;

  virtual void set_cursor_shape(CursorShape shape) = 0;
  virtual void set_cursor_position(int column, int row) = 0;

  // Console output at the cursor in the console's default colours, on the
  // terminal's normal screen. The next show_rows sends every cell again.
  virtual void console_clear() = 0;
  virtual void console_write(const char* text) = 0;

  // True once after the terminal changed its size.
  virtual bool take_resize() = 0;
};

}  // namespace platform
