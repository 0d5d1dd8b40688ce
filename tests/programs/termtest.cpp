// Terminal test program: draws boxes, glyphs and colours, and shows the key
// words and shift flags it reads, so that end-to-end tests can check the
// terminal layer through a real terminal emulator.
//
// Keys: Ctrl+Q quits (with a console line, as the editor's shutdown does),
// Ctrl+F ends through a fatal error, Ctrl+P shows a console prompt until a
// key comes, Ctrl+T plays a tone sequence, F2 cycles the cursor shape.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/posix_platform.h"

namespace {

using platform::CursorShape;

constexpr int MAX_COLS = 256;
constexpr int MAX_ROWS = 128;

uint8_t cell_chars[MAX_ROWS][MAX_COLS];
uint8_t cell_attrs[MAX_ROWS][MAX_COLS];
int cols = 80, rows = 25;

uint16_t last_word = 0;
uint8_t last_flags = 0;
long key_count = 0;
long alt_presses = 0;
char typed[61];
char history[8][12];
char phases[72];
uint8_t pass_flags = 0;
int cursor_mode = 0;
bool quit = false;
bool dirty = true;   // something to draw: the display layer sends only what changed

void fill(uint8_t ch, uint8_t attr) {
  for (int r = 0; r < MAX_ROWS; ++r)
    for (int c = 0; c < MAX_COLS; ++c) {
      cell_chars[r][c] = ch;
      cell_attrs[r][c] = attr;
    }
}

void put(int col, int row, const char* text, uint8_t attr) {
  if (row < 0 || row >= rows) return;
  for (int i = 0; text[i] && col + i < cols; ++i) {
    if (col + i < 0) continue;
    cell_chars[row][col + i] = static_cast<uint8_t>(text[i]);
    cell_attrs[row][col + i] = attr;
  }
}

void put_byte(int col, int row, uint8_t ch, uint8_t attr) {
  if (row < 0 || row >= rows || col < 0 || col >= cols) return;
  cell_chars[row][col] = ch;
  cell_attrs[row][col] = attr;
}

void box(int col, int row, int width, int height, uint8_t attr) {
  for (int x = col + 1; x < col + width - 1; ++x) {
    put_byte(x, row, 0xCD, attr);
    put_byte(x, row + height - 1, 0xCD, attr);
  }
  for (int y = row + 1; y < row + height - 1; ++y) {
    put_byte(col, y, 0xBA, attr);
    put_byte(col + width - 1, y, 0xBA, attr);
  }
  put_byte(col, row, 0xC9, attr);
  put_byte(col + width - 1, row, 0xBB, attr);
  put_byte(col, row + height - 1, 0xC8, attr);
  put_byte(col + width - 1, row + height - 1, 0xBC, attr);
}

void append_limited(char* buffer, size_t size, const char* text) {
  size_t len = std::strlen(buffer);
  const size_t add = std::strlen(text);
  if (add >= size) return;
  if (len + add >= size) {
    const size_t drop = len + add - (size - 1);
    std::memmove(buffer, buffer + drop, len - drop + 1);
    len -= drop;
  }
  std::memcpy(buffer + len, text, add + 1);
}

void draw() {
  fill(' ', 0x07);
  char line[128];
  for (int c = 0; c < cols; ++c) put_byte(c, 0, ' ', 0x1F);
  put(1, 0, "termtest", 0x1F);
  std::snprintf(line, sizeof line, "Size: %dx%d", cols, rows);
  put(1, 1, line, 0x07);

  box(2, 2, 30, 5, 0x1E);
  put(4, 3, "Box", 0x1E);
  put_byte(4, 4, 0xDB, 0x1E);
  put_byte(5, 4, 0xB0, 0x1E);

  put(1, 8, "Glyphs:", 0x07);
  for (int b = 1; b < 32; ++b) put_byte(9 + b, 8, static_cast<uint8_t>(b), 0x07);
  put_byte(42, 8, 0x7F, 0x07);
  put(1, 9, "Blocks:", 0x07);
  const uint8_t blocks[] = {0xDB, 0xB0, 0xB1, 0xB2, 0xDC, 0xDF, 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
  for (size_t i = 0; i < sizeof blocks; ++i) put_byte(10 + static_cast<int>(i), 9, blocks[i], 0x07);

  put(1, 11, "Fg:", 0x07);
  put(1, 12, "Bg:", 0x07);
  for (int i = 0; i < 16; ++i) {
    put_byte(10 + i, 11, 'X', static_cast<uint8_t>(i));
    put_byte(10 + i, 12, 'Y', static_cast<uint8_t>(i << 4 | 0x07));
  }

  std::snprintf(line, sizeof line, "Key: %04X  Flags: %02X  Count: %ld  Alt presses: %ld", last_word,
                last_flags, key_count, alt_presses);
  put(1, 14, line, 0x07);
  line[0] = 0;
  for (const char* h : history) {
    if (!h[0]) continue;
    append_limited(line, sizeof line, h);
    append_limited(line, sizeof line, " ");
  }
  put(1, 15, "Last:", 0x07);
  put(7, 15, line, 0x07);
  put(1, 16, "Text:", 0x07);
  put(7, 16, typed, 0x07);
  put(1, 17, "Phases:", 0x07);
  put(9, 17, phases, 0x07);
  static const char* const shapes[] = {"hidden", "underline", "block"};
  std::snprintf(line, sizeof line, "Cursor: %s", shapes[cursor_mode]);
  put(1, 20, line, 0x07);
  put(1, rows - 1, "^Q quit  ^F fatal  ^P console  ^T tone  F2 cursor", 0x70);
}

void show() {
  auto& d = platform::display();
  for (int r = 0; r < rows; ++r) d.store_cells(0, r, cell_chars[r], cell_attrs[r], cols);
  d.show_rows(0, rows);
  d.set_cursor_shape(static_cast<CursorShape>(cursor_mode));
  d.set_cursor_position(40, 20);
}

// As the system reads keys: one word, then anything typed ahead is dropped,
// so a terminal layer that showed two keys at once would lose the second.
uint16_t read_one_key() {
  auto& kb = platform::keyboard();
  uint16_t word = 0;
  if (kb.peek_key(word)) {
    word = kb.take_key();
    uint16_t extra = 0;
    while (kb.peek_key(extra)) kb.take_key();
  }
  return word;
}

void console_prompt() {
  auto& d = platform::display();
  d.console_clear();
  d.set_cursor_position(0, 0);
  d.console_write("Console prompt.");
  d.set_cursor_position(0, 2);
  d.console_write("Press a key...");
  auto& kb = platform::keyboard();
  uint16_t word = 0;
  while (!kb.peek_key(word)) kb.poll(20);
  read_one_key();
  dirty = true;
}

[[noreturn]] void fatal(const char* message) {
  auto& d = platform::display();
  d.console_clear();
  d.set_cursor_shape(CursorShape::underline);
  platform::terminal().restore();
  std::printf("*Error: %s\n\n", message);
  std::exit(1);
}

void keys_handler() {
  const uint8_t flags = platform::keyboard().shift_flags();
  const uint16_t word = read_one_key();
  char token[16];
  if ((flags & platform::SHIFT_ALT) && !(pass_flags & platform::SHIFT_ALT)) ++alt_presses;
  if (word != 0 || flags != pass_flags) {
    if (word != 0)
      std::snprintf(token, sizeof token, "%02X:%04X ", flags & 0x7F, word);
    else
      std::snprintf(token, sizeof token, "%02X ", flags & 0x7F);
    append_limited(phases, sizeof phases, token);
  }
  if (word != 0 || flags != pass_flags) dirty = true;
  pass_flags = flags;
  if (word == 0) return;
  last_word = word;
  last_flags = flags;
  ++key_count;
  for (int i = 0; i < 7; ++i) std::memcpy(history[i], history[i + 1], sizeof history[i]);
  std::snprintf(history[7], sizeof history[7], "%04X/%02X", word, flags & 0x7F);
  const uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  if (ch >= 0x20) {
    const char text[2] = {static_cast<char>(ch), 0};
    append_limited(typed, sizeof typed, text);
  }
  switch (word) {
    case 0x1011: quit = true; break;
    case 0x2106: fatal("termtest fatal."); break;
    case 0x1910: console_prompt(); break;
    case 0x1414:
      platform::speaker().begin_sequence();
      platform::speaker().tone(880);
      platform::clock().sleep_ms(50);
      platform::speaker().tone(0);
      break;
    case 0x3C00: cursor_mode = (cursor_mode + 1) % 3; break;
    default: break;
  }
}

using Handler = void (*)();
Handler handlers[] = {keys_handler};

}  // namespace

int main(int argc, char** argv) {
  platform::install_posix_terminal_services(argc, argv);
  auto& d = platform::display();
  d.read_size(cols, rows);
  if (cols > MAX_COLS) cols = MAX_COLS;
  if (rows > MAX_ROWS) rows = MAX_ROWS;
  d.set_cursor_shape(CursorShape::hidden);
  while (!quit) {
    for (Handler h : handlers) h();
    if (d.take_resize()) {
      d.read_size(cols, rows);
      if (cols > MAX_COLS) cols = MAX_COLS;
      if (rows > MAX_ROWS) rows = MAX_ROWS;
      dirty = true;
    }
    if (dirty) {
      draw();
      show();
      dirty = false;
    }
    platform::keyboard().poll(10);
  }
  d.console_clear();
  d.console_write("termtest ended.\n");
  d.set_cursor_shape(CursorShape::underline);
  platform::terminal().restore();
  return 0;
}
