// Texts with attribute codes: printing into window buffers and measuring.
#include "screen/formatted_text.h"

#include <algorithm>
#include <cstring>

#include "screen/window_engine.h"
#include "screen/windows.h"

namespace {

constexpr char BACKQUOTE = '`';
constexpr int CODE_COUNT = static_cast<int>(sizeof(code_digits) - 1);

int code_value(char c) {
  if (c == '\0') return CODE_COUNT;
  const char* found = std::strchr(code_digits, c);
  return found != nullptr ? static_cast<int>(found - code_digits) : CODE_COUNT;
}

bool is_code(char c) { return code_value(c) < CODE_COUNT || (c >= 'a' && c <= 'z'); }

// Palettes hold the letters a to p; the letters after them are codes that
// select nothing.
void apply_code(const Window* w, char c) {
  uint8_t& text_attr = engine().text_attr;
  if (c >= 'a' && c <= 'z') {
    const int letter = c - 'a';
    if (letter >= 16 || w->palette == nullptr) return;
    const int e = w->palette->entry[letter];
    if (e < 16)
      text_attr = static_cast<uint8_t>((text_attr & 0xF0) | e);
    else
      text_attr = static_cast<uint8_t>((text_attr & 0x0F) | (((e - 16) % 16) << 4));
    return;
  }
  const int v = code_value(c);
  if (v < 16)
    text_attr = static_cast<uint8_t>((text_attr & 0xF0) | v);
  else if (v < 32)
    text_attr = static_cast<uint8_t>((text_attr & 0x0F) | ((v - 16) << 4));
  else
    text_attr = w->attr;
}

// Prints the text at the window's cursor. With room of 0 or more, a line
// takes at most that many cells (each line after a line feed the whole
// row) and the rest of it is dropped, codes still applied; a line feed then
// goes on at the start of the row after the one the line was written in.
void print_text(Window* w, const char* text, long room) {
  if (!window_is_open(w) || text == nullptr) return;
  const long cols = w->buf_cols;
  const long total = cols * w->buf_rows;
  const bool limited = room >= 0;
  long cursor = w->cursor;
  long start_line = w->dirty ? -1 : cursor / cols;
  long line_row = cursor / cols;
  bool quoted = false;
  bool more_rows = false;
  const WindowEngine& e = engine();

  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (quoted) {
      quoted = false;
      if (is_code(c)) {
        apply_code(w, c);
        continue;
      }
    } else if (c == BACKQUOTE) {
      quoted = true;
      continue;
    }
    if (limited && c != '\n' && room == 0) continue;
    if (cursor > total - 1) {
      window_scroll_lines(w, 0);
      cursor = (w->buf_rows - 1) * cols;
      start_line = -1;
      line_row = cursor / cols;
    }
    if (c == '\n') {
      cursor = ((limited ? line_row : cursor / cols) + 1) * cols;
      if (cursor >= total - 1) {
        window_scroll_lines(w, 0);
        cursor -= cols;
        start_line = -1;
      }
      line_row = cursor / cols;
      if (limited) room = cols;
      more_rows = true;
    } else {
      w->chars[cursor] = static_cast<uint8_t>(c);
      w->attrs[cursor] = e.text_attr;
      ++cursor;
      if (limited) --room;
    }
  }
  w->cursor = static_cast<uint16_t>(cursor);

  // A limited line that filled its row to the end still touched one row.
  const bool one_row = limited ? !more_rows : cursor / cols == start_line;
  if (!e.line_hold && start_line >= 0 && one_row)
    window_draw(w, static_cast<int16_t>(start_line), 0, 0, e.plane_cols, e.plane_rows);
  else
    w->dirty = true;
}

}  // namespace

void window_print(Window* w, const char* text) { print_text(w, text, -1); }

void window_print_cells(Window* w, const char* text, int16_t cells) {
  if (!window_is_open(w)) return;
  const long row_left = w->buf_cols - w->cursor % w->buf_cols;
  print_text(w, text, cells < 0 ? 0 : std::min<long>(cells, row_left));
}

void set_text_attr(uint8_t attribute) { engine().text_attr = attribute; }

uint8_t text_attr() { return engine().text_attr; }

void line_hold_begin() { engine().line_hold = true; }

void line_hold_end() { engine().line_hold = false; }

int16_t visible_width(const char* text) {
  if (text == nullptr) return 0;
  int16_t count = 0;
  for (const char* p = text; *p != '\0' && *p != '\n'; ++p) {
    if (*p == BACKQUOTE) {
      const char next = p[1];
      if (next == '\0' || next == '\n') break;
      ++p;
      if (is_code(next)) continue;
    }
    ++count;
  }
  return count;
}

int16_t colour_code(char c) {
  int v = code_value(c);
  if (v > 15) v = (v - 16) * 16;
  return static_cast<int16_t>(v > 255 ? 255 : v);
}
