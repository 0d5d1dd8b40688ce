#include "platform/posix/terminal_output.h"

#include <algorithm>
#include <cstdio>

#include "platform/posix/terminal_cp437.h"

namespace platform::term {
namespace {

// PC colour numbers have red and blue the other way round.
int ansi_colour(int pc) { return (pc & 2) | (pc & 1) << 2 | (pc & 4) >> 2; }

void append_number(std::string& out, int n) {
  char digits[12];
  const int len = std::snprintf(digits, sizeof digits, "%d", n);
  if (len > 0) out.append(digits, static_cast<size_t>(std::min(len, 11)));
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
  out += "\x1b[";
  if (at_row_ == row) {
    append_number(out, column + 1);
    out += 'G';
  } else {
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
  if (cell.attr != sgr_) {
    append_sgr(out, cell.attr, style_.colours);
    sgr_ = cell.attr;
  }
  char glyph[4];
  out.append(glyph, static_cast<size_t>(cp437_utf8(cell.ch, glyph)));
  shown_chars_[i] = chars_[i];
  shown_attrs_[i] = attrs_[i];
  // With autowrap off the cursor sticks at the last column.
  at_col_ = column + 1 < cols_ ? column + 1 : -1;
}

int FrameWriter::render(int first, int count, std::string& out) {
  const int from = std::max(first, 0);
  const int to = std::min(first + count, rows_);
  bool any = false;
  for (int r = from; r < to && !any; ++r) {
    if (!row_known_[static_cast<size_t>(r)]) {
      any = true;
      break;
    }
    for (int c = 0; c < cols_ && !any; ++c) any = differs(c, r);
  }
  if (!any) {
    render_cursor(out);
    return 0;
  }
  int sent = 0;
  out += "\x1b[?2026h";
  if (!style_.sync_known && sent_visible_ != 0) {
    out += "\x1b[?25l";
    sent_visible_ = 0;
  }
  if (clear_first_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::fill(shown_chars_.begin(), shown_chars_.end(), ' ');
    std::fill(shown_attrs_.begin(), shown_attrs_.end(), 0x07);
    sgr_ = -1;
    at_col_ = at_row_ = 0;
    clear_first_ = false;
  }
  for (int r = from; r < to; ++r) {
    const bool known = row_known_[static_cast<size_t>(r)] != 0;
    for (int c = 0; c < cols_; ++c) {
      if (known && !differs(c, r)) continue;
      move_to(c, r, out);
      put_cell(c, r, out);
      ++sent;
    }
    row_known_[static_cast<size_t>(r)] = 1;
  }
  render_cursor(out);
  out += "\x1b[?2026l";
  return sent;
}

void FrameWriter::render_cursor(std::string& out) {
  if (want_shape_ == CursorShape::hidden) {
    if (sent_visible_ != 0) out += "\x1b[?25l";
    sent_visible_ = 0;
    return;
  }
  if (at_col_ != want_col_ || at_row_ != want_row_) {
    out += "\x1b[";
    append_number(out, want_row_ + 1);
    out += ';';
    append_number(out, want_col_ + 1);
    out += 'H';
    at_col_ = want_col_;
    at_row_ = want_row_;
  }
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
