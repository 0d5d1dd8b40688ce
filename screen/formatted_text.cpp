// Texts with attribute codes: printing into window buffers and measuring.
#include "screen/formatted_text.h"

#include <cstring>

#include "screen/window_engine.h"
#include "screen/windows.h"

uint8_t text_attr = 0x0F;
int16_t line_hold = 0;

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

}  // namespace

void window_print(Window* w, const char* text) {
  if (!window_is_open(w) || text == nullptr) return;
  const long cols = w->buf_cols;
  const long total = cols * w->buf_rows;
  long cursor = w->cursor;
  long start_line = w->dirty ? -1 : cursor / cols;
  bool quoted = false;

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
    if (cursor > total - 1) {
      window_scroll_lines(w, 0);
      cursor = (w->buf_rows - 1) * cols;
      start_line = -1;
    }
    if (c == '\n') {
      cursor = (cursor / cols + 1) * cols;
      if (cursor >= total - 1) {
        window_scroll_lines(w, 0);
        cursor -= cols;
        start_line = -1;
      }
    } else {
      w->chars[cursor] = static_cast<uint8_t>(c);
      w->attrs[cursor] = text_attr;
      ++cursor;
    }
  }
  w->cursor = static_cast<uint16_t>(cursor);

  if (line_hold == 0 && cursor / cols == start_line)
    window_draw(w, static_cast<int16_t>(start_line), 0, 0, plane_cols, plane_rows);
  else
    w->dirty = 1;
}

void set_text_attr(uint8_t attribute) { text_attr = attribute; }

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
