// The display buffer and what the terminal shows: frames of SGR, cursor
// moves and UTF-8 glyphs holding only the cells that changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform::term {

enum class ColourMode : uint8_t {
  bright16,        // 30-37/90-97 and 40-47/100-107
  linux_console,   // bright backgrounds through the blink attribute
  ansi8,           // bold for bright foregrounds, no bright backgrounds
};

struct OutputStyle {
  ColourMode colours = ColourMode::bright16;
  bool linux_cursor = false;   // CSI ? n c instead of DECSCUSR
  bool sync_known = false;     // the terminal confirmed synchronized output
  bool erase_in_colour = true; // ECH and EL fill with the background colour (bce)
};

// The SGR sequence for a display attribute (background in the high nibble).
void append_sgr(std::string& out, uint8_t attr, ColourMode mode);

// A cell as it goes to the terminal.
struct WireCell {
  uint8_t ch;
  uint8_t attr;
};

// Where every colour can be a background, a full block goes as a space on
// the block's colour: solid in every font, one byte instead of three.
// Elsewhere (the Linux console, eight colours) the glyph stays.
WireCell wire_cell(uint8_t ch, uint8_t attr, ColourMode mode);

class FrameWriter {
 public:
  void set_style(const OutputStyle& style) { style_ = style; }
  const OutputStyle& style() const { return style_; }

  // New size: the buffer keeps what fits; the terminal is drawn anew.
  void resize(int columns, int rows);
  int columns() const { return cols_; }
  int rows() const { return rows_; }

  void store(int column, int row, const uint8_t* chars, const uint8_t* attrs, int count);
  uint8_t char_at(int column, int row) const;
  uint8_t attr_at(int column, int row) const;

  // The terminal's screen is unknown: the next frame clears it and sends
  // every cell of the rows it shows.
  void invalidate();
  // Colours, cursor position and shape on the terminal are unknown.
  void forget_terminal_state();
  // The terminal's cursor is known to stand at (column, row).
  void note_cursor(int column, int row);

  void set_cursor_shape(CursorShape shape);
  void set_cursor_position(int column, int row);
  CursorShape cursor_shape() const { return want_shape_; }
  int want_column() const { return want_col_; }
  int want_row() const { return want_row_; }
  bool cursor_pending() const;

  // Appends the frame that makes rows first..first+count-1 visible, with the
  // cursor at the end; appends nothing when the terminal already shows it
  // all. A frame of more than a few cells is wrapped as synchronized output
  // (and draws with the cursor hidden where that is not known to work).
  // Returns the number of cells sent (erased ones included).
  int render(int first, int count, std::string& out);
  // Appends only what the cursor needs.
  void render_cursor(std::string& out);

 private:
  size_t index(int column, int row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(column);
  }
  bool differs(int column, int row) const;
  bool blank(size_t i) const;
  int cells_to_send(int from, int to) const;
  void send_row(int row, std::string& out, int& sent);
  int erase_blanks(int column, int row, std::string& out);
  void use_attr(uint8_t attr, std::string& out);
  int wire_attr(int column, int row) const;
  void move_to(int column, int row, std::string& out);
  void cursor_to(int column, int row, std::string& out);
  void put_cell(int column, int row, std::string& out);

  OutputStyle style_;
  int cols_ = 0, rows_ = 0;
  std::vector<uint8_t> chars_, attrs_;         // the display buffer
  std::vector<uint8_t> shown_chars_, shown_attrs_;   // what the terminal shows
  std::vector<uint8_t> row_known_;
  bool clear_first_ = true;
  int sgr_ = -1;                 // attribute the terminal draws with; -1 unknown
  int at_col_ = -1, at_row_ = -1;   // the terminal's cursor; -1 unknown
  CursorShape want_shape_ = CursorShape::underline;
  int want_col_ = 0, want_row_ = 0;
  int sent_shape_ = -1;          // CursorShape sent last (visible ones); -1 unknown
  int sent_visible_ = -1;
};

}  // namespace platform::term
