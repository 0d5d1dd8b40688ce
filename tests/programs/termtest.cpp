// Terminal test program: windows with boxes, glyphs and colours, and the key
// words and shift flags it reads, so that end-to-end tests can check the
// terminal layer through a real terminal emulator. Handlers on the main
// loop, as the editor's screens are.
//
// Keys: Ctrl+Q quits (with a console line, as the editor's shutdown does),
// Ctrl+F ends through a fatal error, Ctrl+P shows a console prompt until a
// key comes, Ctrl+R runs a child program, Ctrl+T plays a tone sequence, F2
// cycles the cursor shape.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "screen/main_loop.h"
#include "support/keys.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "text/text_resources.h"

namespace {

// Palette entries "b" (background, 16 + colour) and "d" (foreground) make
// a window's attribute.
Palette palette_for(uint8_t attr) {
  Palette p{};
  p.entry[1] = static_cast<uint8_t>(16 + (attr >> 4));
  p.entry[3] = static_cast<uint8_t>(attr & 15);
  return p;
}

const Palette grey = palette_for(0x07);
const Palette blue = palette_for(0x1F);
const Palette yellow = palette_for(0x1E);
const Palette help = palette_for(0x70);

Window* title = nullptr;
Window* status = nullptr;

long key_count = 0;
long alt_presses = 0;
uint16_t last_word = 0;
uint8_t last_flags = 0;
uint8_t pass_flags = 0;
char typed[61];
char history[8][12];
char phases[72];
int16_t cursor_mode = 0;
int16_t shown_cols = 0, shown_rows = 0;
bool status_changed = true;

Window* open_window(int16_t col, int16_t row, int16_t width, int16_t height, Frame frame,
                    const Palette& palette) {
  WindowDef def{};
  window_define(def, col, row, width, height, 0, 0, width, height, frame);
  Window* w = window_open(def, &palette);
  if (w == nullptr) fatal_error("cannot open a window.", 1);
  return w;
}

void print_at(Window* w, int16_t col, int16_t row, const char* text) {
  window_goto(w, col, row);
  set_text_attr(w->attr);
  window_print(w, text);
}

// Bytes the printer would take as line ends go straight into the buffer.
void put_bytes(Window* w, int16_t col, int16_t row, const uint8_t* bytes, int count, uint8_t attr) {
  for (int i = 0; i < count && col + i < w->buf_cols; ++i) {
    const int cell = row * w->buf_cols + col + i;
    w->chars[cell] = bytes[i];
    w->attrs[cell] = attr;
  }
  w->dirty = true;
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

void open_windows() {
  title = open_window(0, 0, plane_cols(), 2, Frame::none, blue);
  Window* box = open_window(3, 3, 28, 3, Frame::box, yellow);
  print_at(box, 1, 0, "Box");
  const uint8_t blocks2[] = {0xDB, 0xB0};
  put_bytes(box, 1, 1, blocks2, 2, 0x1E);

  Window* samples = open_window(0, 8, 60, 5, Frame::none, grey);
  print_at(samples, 1, 0, "Glyphs:");
  uint8_t glyphs[33];
  for (int b = 1; b < 32; ++b) glyphs[b - 1] = static_cast<uint8_t>(b);
  glyphs[31] = ' ';
  glyphs[32] = 0x7F;
  put_bytes(samples, 10, 0, glyphs, 33, 0x07);
  print_at(samples, 1, 1, "Blocks:");
  const uint8_t blocks[] = {0xDB, 0xB0, 0xB1, 0xB2, 0xDC, 0xDF, 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
  put_bytes(samples, 10, 1, blocks, sizeof blocks, 0x07);
  print_at(samples, 1, 3, "Fg:");
  print_at(samples, 1, 4, "Bg:");
  for (int i = 0; i < 16; ++i) {
    const uint8_t x = 'X', y = 'Y';
    put_bytes(samples, static_cast<int16_t>(10 + i), 3, &x, 1, static_cast<uint8_t>(i));
    put_bytes(samples, static_cast<int16_t>(10 + i), 4, &y, 1, static_cast<uint8_t>(i << 4 | 0x07));
  }

  status = open_window(0, 14, plane_cols(), 7, Frame::none, grey);
  Window* keys_help = open_window(0, static_cast<int16_t>(display_rows() - 1), 60, 1, Frame::none, help);
  print_at(keys_help, 1, 0, "^Q quit  ^F fatal  ^P console  ^R child  ^T tone  F2 cursor");
}

void draw_status() {
  char line[128];
  window_clear(status);
  std::snprintf(line, sizeof line, "Key: %04X  Flags: %02X  Count: %ld  Alt presses: %ld", last_word,
                last_flags, key_count, alt_presses);
  print_at(status, 1, 0, line);
  line[0] = 0;
  for (const char* h : history) {
    if (!h[0]) continue;
    append_limited(line, sizeof line, h);
    append_limited(line, sizeof line, " ");
  }
  print_at(status, 1, 1, "Last:");
  print_at(status, 7, 1, line);
  print_at(status, 1, 2, "Text:");
  print_at(status, 7, 2, "");
  put_bytes(status, 7, 2, reinterpret_cast<const uint8_t*>(typed), static_cast<int>(std::strlen(typed)),
            status->attr);
  print_at(status, 1, 3, "Phases:");
  print_at(status, 9, 3, phases);
  static const char* const shapes[] = {"hidden", "underline", "block"};
  std::snprintf(line, sizeof line, "Cursor: %s", shapes[cursor_mode]);
  print_at(status, 1, 6, line);
}

void console_prompt() {
  clear_display();
  set_cursor_pos(0, 0);
  put_text("Console prompt.");
  set_cursor_pos(0, 2);
  put_text("Press a key...");
  while (read_key() == 0) wait_for_input(20);
  clear_display();
  pending_rect_whole_screen();
}

void run_child() {
  platform::terminal().suspend();
  const int status_code = std::system("echo child ran");
  platform::terminal().resume();
  repaint_screen();
  if (status_code != 0) append_limited(phases, sizeof phases, "child-failed ");
}

void note_key(uint16_t word, uint8_t flags) {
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
}

// Reads keys the way the editor does (read_key drops what was typed
// ahead), but shows the whole BIOS word that was waiting.
void keys_handler() {
  const int16_t waiting = key_waiting_word();
  const uint8_t flags = key_shift_flags();
  const uint16_t key = read_key();
  if (keyboard_state().alt_pressed) ++alt_presses;
  const uint16_t word = key != 0 ? static_cast<uint16_t>(waiting) : 0;
  if (word != 0 || flags != pass_flags) {
    char token[16];
    if (word != 0)
      std::snprintf(token, sizeof token, "%02X:%04X ", flags & 0x7F, word);
    else
      std::snprintf(token, sizeof token, "%02X ", flags & 0x7F);
    append_limited(phases, sizeof phases, token);
    status_changed = true;
  }
  pass_flags = flags;
  if (word == 0) return;
  note_key(word, flags);
  switch (word) {
    case KEY_CTRL_Q_WORD: request_quit(); break;
    case KEY_CTRL_F_WORD: fatal_error("termtest fatal.", 1);
    case KEY_CTRL_P_WORD: console_prompt(); break;
    case KEY_CTRL_R_WORD: run_child(); break;
    case KEY_CTRL_T_WORD: play_tones("880,1,0,1"); break;
    case KEY_F2:
      cursor_mode = static_cast<int16_t>((cursor_mode + 1) % 3);
      set_cursor_type(cursor_mode);
      set_cursor_pos(40, 20);
      break;
    default: break;
  }
}

void status_handler() {
  if (shown_cols != display_cols() || shown_rows != display_rows()) {
    shown_cols = display_cols();
    shown_rows = display_rows();
    char line[40];
    std::snprintf(line, sizeof line, "Size: %dx%d  ", display_cols(), display_rows());
    print_at(title, 1, 1, line);
  }
  if (!status_changed) return;
  status_changed = false;
  draw_status();
}

// With TERMTEST_END_FILE set, an end from outside (a signal, the terminal
// lost) writes that file, slowly, as a rescue of unsaved work might be:
// a hang-up that arrives meanwhile must not cut it short.
void write_end_file() {
  const char* path = std::getenv("TERMTEST_END_FILE");
  if (path == nullptr) return;
  timespec pause{0, 500 * 1000 * 1000};
  while (nanosleep(&pause, &pause) != 0) {
  }
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  (void)!write(fd, "rescued\n", 8);
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  platform::install_posix_terminal_services(argc, argv);
  if (std::getenv("TERMTEST_END_FILE") != nullptr) platform::set_abrupt_end_handler(write_end_file);
  handler_stack_reset();
  screen_init();
  set_cursor_shape(platform::CursorShape::hidden);
  open_windows();
  print_at(title, 1, 0, "termtest");
  handler_push(keys_handler);
  handler_push(status_handler);
  repaint_screen();
  while (handler_count() > 0) main_loop_step();
  clear_display();
  put_text("termtest ended.\n");
  set_cursor_shape(platform::CursorShape::underline);
  platform::terminal().restore();
  return 0;
}
