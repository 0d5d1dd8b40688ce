#include "platform/posix/terminal_output.h"

#include <algorithm>
#include <cstdio>

#include "platform/posix/terminal_cp437.h"

namespace platform::term {
namespace {

// A frame that changes no more cells than this is one short write, which
// terminals show whole: it goes without frame markers and cursor hiding.
constexpr int FEW_CELLS = 16;

// PC colour numbers have red and blue the other way round.
int ansi_colour(int pc) { return (pc & 2) | (pc & 1) << 2 | (pc & 4) >> 2; }

void append_number(std::string& out, int n) {
  char digits[12];
  const int len = std::snprintf(digits, sizeof digits, "%d", n);
  if (len > 0) out.append(digits, static_cast<size_t>(std::min(len, 11)));
}

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// CSI n <final>, or CSI <final> alone when n is 1.
void append_csi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) append_number(out, n);
  out += final;
}

// Bytes that take the cursor from one column of a row to a later one:
// the cells sent again over a short gap, else the shorter of CUF and CHA.
int move_cost(int from, int to) {
  if (to <= from) return 0;
  if (to - from <= 4) return to - from;
  return 3 + std::min(digits(to - from), digits(to + 1));
}

}  // namespace

void append_sgr(std::string& out, uint8_t attr, ColourMode mode) {
  const int fg = attr & 15;
  const int bg = attr >> 4;
  out += "\x1b[0;";
  switch (mode) {
    case ColourMode::bright16:
      append_number(out, (fg >= 8 ? 90 : 30) + ansi_colour(fg & 7));
      out += ';';
      append_number(out, (bg >= 8 ? 100 : 40) + ansi_colour(bg & 7));
      break;
    case ColourMode::linux_console:
      if (bg >= 8) out += "5;";
      append_number(out, (fg >= 8 ? 90 : 30) + ansi_colour(fg & 7));
      out += ';';
      append_number(out, 40 + ansi_colour(bg & 7));
      break;
    case ColourMode::ansi8:
      if (fg >= 8) out += "1;";
      append_number(out, 30 + ansi_colour(fg & 7));
      out += ';';
      append_number(out, 40 + ansi_colour(bg & 7));
      break;
  }
  out += 'm';
}

WireCell wire_cell(uint8_t ch, uint8_t attr, ColourMode mode) {
  constexpr uint8_t FULL_BLOCK = 0xDB;
  if (ch != FULL_BLOCK || mode != ColourMode::bright16) return {ch, attr};
  const uint8_t colour = attr & 0x0F;
  return {' ', static_cast<uint8_t>(colour << 4 | colour)};
}

void FrameWriter::resize(int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  if (columns != cols_ || rows != rows_) {
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<uint8_t> chars(cells, ' '), attrs(cells, 0x07);
    for (int r = 0; r < std::min(rows, rows_); ++r)
      for (int c = 0; c < std::min(columns, cols_); ++c) {
        const size_t to = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
        chars[to] = chars_[index(c, r)];
        attrs[to] = attrs_[index(c, r)];
      }
    chars_.swap(chars);
    attrs_.swap(attrs);
    shown_chars_.assign(cells, ' ');
    shown_attrs_.assign(cells, 0x07);
    row_known_.assign(static_cast<size_t>(rows), 0);
    cols_ = columns;
    rows_ = rows;
  }
  invalidate();
  want_col_ = std::min(want_col_, cols_ - 1);
  want_row_ = std::min(want_row_, rows_ - 1);
}

void FrameWriter::store(int column, int row, const uint8_t* chars, const uint8_t* attrs, int count) {
  if (row < 0 || row >= rows_ || count <= 0 || chars == nullptr || attrs == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const int x = column + i;
    if (x < 0) continue;
    if (x >= cols_) break;
    chars_[index(x, row)] = chars[i];
    attrs_[index(x, row)] = attrs[i];
  }
}

uint8_t FrameWriter::char_at(int column, int row) const {
  if (column < 0 || column >= cols_ || row < 0 || row >= rows_) return 0;
  return chars_[index(column, row)];
}

uint8_t FrameWriter::attr_at(int column, int row) const {
  if (column < 0 || column >= cols_ || row < 0 || row >= rows_) return 0;
  return attrs_[index(column, row)];
}

void FrameWriter::invalidate() {
  std::fill(row_known_.begin(), row_known_.end(), 0);
  clear_first_ = true;
  forget_terminal_state();
}

void FrameWriter::forget_terminal_state() {
  sgr_ = -1;
  at_col_ = at_row_ = -1;
  sent_shape_ = -1;
  sent_visible_ = -1;
}

void FrameWriter::note_cursor(int column, int row) {
  at_col_ = column;
  at_row_ = row;
  sgr_ = -1;
}

void FrameWriter::set_cursor_shape(CursorShape shape) { want_shape_ = shape; }

void FrameWriter::set_cursor_position(int column, int row) {
  want_col_ = std::clamp(column, 0, std::max(cols_ - 1, 0));
  want_row_ = std::clamp(row, 0, std::max(rows_ - 1, 0));
}

bool FrameWriter::cursor_pending() const {
  if (want_shape_ == CursorShape::hidden) return sent_visible_ != 0;
  return sent_visible_ != 1 || sent_shape_ != static_cast<int>(want_shape_) ||
         at_col_ != want_col_ || at_row_ != want_row_;
}

bool FrameWriter::differs(int column, int row) const {
  const size_t i = index(column, row);
  return chars_[i] != shown_chars_[i] || attrs_[i] != shown_attrs_[i];
}

// Cells shown as the background colour alone (as they go to the terminal):
// what an erase leaves.
bool FrameWriter::blank(size_t i) const {
  const uint8_t c = wire_cell(chars_[i], attrs_[i], style_.colours).ch;
  return c == ' ' || c == 0x00 || c == 0xFF;
}

// Colours carry no other attributes in 16-colour mode: from a known
// attribute on only the colour that changes is sent.
void FrameWriter::use_attr(uint8_t attr, std::string& out) {
  if (attr == sgr_) return;
  if (sgr_ < 0 || style_.colours != ColourMode::bright16) {
    append_sgr(out, attr, style_.colours);
  } else {
    const int fg = attr & 15, bg = attr >> 4;
    out += "\x1b[";
    if ((sgr_ & 15) != fg) {
      append_number(out, (fg >= 8 ? 90 : 30) + ansi_colour(fg & 7));
      if (sgr_ >> 4 != bg) out += ';';
    }
    if (sgr_ >> 4 != bg) append_number(out, (bg >= 8 ? 100 : 40) + ansi_colour(bg & 7));
    out += 'm';
  }
  sgr_ = attr;
}

// A run of changed blanks of one background from (column, row) on, erased
// with EL (to the end of the row) or ECH where that is shorter than
// sending the blanks. Returns the cells erased, 0 when they are better sent.
int FrameWriter::erase_blanks(int column, int row, std::string& out) {
  const bool known = row_known_[static_cast<size_t>(row)] != 0;
  const size_t first = index(column, row);
  if (!style_.erase_in_colour || !blank(first)) return 0;
  const int background = wire_attr(column, row) >> 4;
  int end = column;        // the run of blanks of this background
  int last_changed = column;
  while (end < cols_ && blank(index(end, row)) && wire_attr(end, row) >> 4 == background) {
    if (!known || differs(end, row)) last_changed = end;
    ++end;
  }
  int next_change = -1;   // the next cell to send after the run, on this row
  for (int c = end; c < cols_ && next_change < 0; ++c)
    if (!known || differs(c, row)) next_change = c;
  const int needed = last_changed - column + 1;
  // Sent as blanks the cursor ends after them; an erase leaves it at the start.
  const int as_blanks = needed + (next_change < 0 ? 0 : move_cost(column + needed, next_change));
  const int as_erase = 3 + digits(needed) + (next_change < 0 ? 0 : move_cost(column, next_change));
  int erased = 0;
  const auto attr = static_cast<uint8_t>(wire_attr(column, row));
  if (end == cols_ && next_change < 0 && needed > 3) {
    use_attr(attr, out);
    out += "\x1b[K";
    erased = cols_ - column;
  } else if (as_erase < as_blanks) {
    use_attr(attr, out);
    append_csi(out, needed, 'X');
    erased = needed;
  }
  for (int c = column; c < column + erased; ++c) {
    const size_t i = index(c, row);
    shown_chars_[i] = chars_[i];
    shown_attrs_[i] = attrs_[i];
  }
  return erased;   // the cursor stays where the erase began
}

void FrameWriter::move_to(int column, int row, std::string& out) {
  if (at_row_ == row && at_col_ == column) return;
  if (at_row_ == row && at_col_ >= 0 && at_col_ < column && column - at_col_ <= 4) {
    // A short gap costs less sent again than jumped over, if it needs no SGR.
    bool same = true;
    for (int x = at_col_; x < column && same; ++x) same = wire_attr(x, row) == sgr_;
    if (same) {
      for (int x = at_col_; x < column; ++x) put_cell(x, row, out);
      return;
    }
  }
  cursor_to(column, row, out);
}

// The shortest of CUF, CHA and CUP that takes the cursor there.
void FrameWriter::cursor_to(int column, int row, std::string& out) {
  if (at_row_ == row && at_col_ >= 0 && at_col_ < column && digits(column - at_col_) < digits(column + 1)) {
    append_csi(out, column - at_col_, 'C');
  } else if (at_row_ == row && at_col_ >= 0) {
    append_csi(out, column + 1, 'G');
  } else {
    out += "\x1b[";
    append_number(out, row + 1);
    out += ';';
    append_number(out, column + 1);
    out += 'H';
  }
  at_col_ = column;
  at_row_ = row;
}

int FrameWriter::wire_attr(int column, int row) const {
  const size_t i = index(column, row);
  return wire_cell(chars_[i], attrs_[i], style_.colours).attr;
}

void FrameWriter::put_cell(int column, int row, std::string& out) {
  const size_t i = index(column, row);
  const WireCell cell = wire_cell(chars_[i], attrs_[i], style_.colours);
  use_attr(cell.attr, out);
  char glyph[4];
  out.append(glyph, static_cast<size_t>(cp437_utf8(cell.ch, glyph)));
  shown_chars_[i] = chars_[i];
  shown_attrs_[i] = attrs_[i];
  // With autowrap off the cursor sticks at the last column.
  at_col_ = column + 1 < cols_ ? column + 1 : -1;
}

// Cells of rows from..to-1 that the terminal does not show yet.
int FrameWriter::cells_to_send(int from, int to) const {
  int n = 0;
  for (int r = from; r < to; ++r) {
    if (!row_known_[static_cast<size_t>(r)]) {
      n += cols_;
      continue;
    }
    for (int c = 0; c < cols_; ++c) n += differs(c, r) ? 1 : 0;
  }
  return n;
}

void FrameWriter::send_row(int row, std::string& out, int& sent) {
  const bool known = row_known_[static_cast<size_t>(row)] != 0;
  for (int c = 0; c < cols_; ++c) {
    if (known && !differs(c, row)) continue;
    move_to(c, row, out);
    if (const int erased = erase_blanks(c, row, out); erased > 0) {
      sent += erased;
      c += erased - 1;
      continue;
    }
    put_cell(c, row, out);
    ++sent;
  }
  row_known_[static_cast<size_t>(row)] = 1;
}

int FrameWriter::render(int first, int count, std::string& out) {
  const int from = std::max(first, 0);
  const int to = std::min(first + count, rows_);
  const int changed = from < to ? cells_to_send(from, to) : 0;
  if (changed == 0) {
    render_cursor(out);
    return 0;
  }
  const bool wrapped = clear_first_ || changed > FEW_CELLS;
  if (wrapped) {
    out += "\x1b[?2026h";
    if (!style_.sync_known && sent_visible_ != 0) {
      out += "\x1b[?25l";
      sent_visible_ = 0;
    }
  }
  if (clear_first_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::fill(shown_chars_.begin(), shown_chars_.end(), ' ');
    std::fill(shown_attrs_.begin(), shown_attrs_.end(), 0x07);
    sgr_ = -1;
    at_col_ = at_row_ = 0;
    clear_first_ = false;
  }
  int sent = 0;
  for (int r = from; r < to; ++r) send_row(r, out, sent);
  render_cursor(out);
  if (wrapped) out += "\x1b[?2026l";
  return sent;
}

void FrameWriter::render_cursor(std::string& out) {
  if (want_shape_ == CursorShape::hidden) {
    if (sent_visible_ != 0) out += "\x1b[?25l";
    sent_visible_ = 0;
    return;
  }
  if (at_col_ != want_col_ || at_row_ != want_row_) cursor_to(want_col_, want_row_, out);
  if (sent_shape_ != static_cast<int>(want_shape_)) {
    const bool block = want_shape_ == CursorShape::block;
    if (style_.linux_cursor)
      out += block ? "\x1b[?6c" : "\x1b[?2c";
    else
      out += block ? "\x1b[1 q" : "\x1b[3 q";
    sent_shape_ = static_cast<int>(want_shape_);
  }
  if (sent_visible_ != 1) out += "\x1b[?25h";
  sent_visible_ = 1;
}

}  // namespace platform::term
