// Child program test program: shows a screen, runs a child program through
// the Process service on Enter and shows its exit status afterwards, so that
// end-to-end tests can watch the terminal being handed over and taken back.
//
// Usage: childtest NAME [ARGUMENTS...]   NAME is a DOS name in the current
// directory (no path search). Keys: Enter runs it, q quits.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/posix_platform.h"

namespace {

int cols = 80, rows = 25;

void put_row(int row, const char* text, uint8_t attr) {
  uint8_t chars[256], attrs[256];
  const int width = cols < 256 ? cols : 256;
  for (int i = 0; i < width; ++i) {
    chars[i] = ' ';
    attrs[i] = attr;
  }
  for (int i = 0; text[i] != '\0' && i < width; ++i) chars[i] = static_cast<uint8_t>(text[i]);
  platform::display().store_cells(0, row, chars, attrs, width);
}

void draw(const char* program, const char* status) {
  platform::display().read_size(cols, rows);
  char line[128];
  put_row(0, "Child program test", 0x1F);
  std::snprintf(line, sizeof line, "Enter: run %s   q: quit", program);
  put_row(1, line, 0x07);
  put_row(2, status, 0x0E);
  for (int r = 3; r < rows; ++r) put_row(r, r == rows - 1 ? "bottom row" : "", 0x17);
  platform::display().show_rows(0, rows);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: childtest NAME [ARGUMENTS...]\n");
    return 2;
  }
  platform::start_posix_platform(argc, argv);
  platform::display().set_cursor_shape(platform::CursorShape::hidden);
  char status[96] = "Status: none";
  draw(argv[1], status);
  for (;;) {
    platform::keyboard().poll(100);
    uint16_t word = 0;
    if (!platform::keyboard().peek_key(word)) continue;
    platform::keyboard().take_key();
    const int ch = word & 0xFF;
    if (ch == 'q') break;
    if (ch != '\r') continue;
    int error = 0;
    const int result = platform::process().run(argv[1], argv + 1, false, error);
    std::snprintf(status, sizeof status, "Status: %d error %d", result, error);
    platform::display().set_cursor_shape(platform::CursorShape::hidden);
    draw(argv[1], status);
  }
  platform::terminal().restore();
  return 0;
}
