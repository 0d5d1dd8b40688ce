// The bench's reference: draws the editor's own frames through ncurses, so
// that the bytes and times of both programs can be set side by side.
//
//     ncurses_replay FRAMES [--final-only] [--idle-timeout MS]
//
// FRAMES holds steps of frames (written by bench/run.py). Step 0 is drawn
// at start; every later step is drawn when input arrives (one read of
// whatever the terminal sent counts as one key). After the last step the
// program waits for input without end until it is killed. With
// --idle-timeout it draws step 0 only and then waits in ncurses' own getch
// loop with that timeout. --final-only draws only the last frame of each
// step.
#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Cell {
  wchar_t ch;
  short fg, bg;   // 0..15, -1 for the terminal's default
};

int cols = 0, rows = 0;
FILE* frames = nullptr;
std::vector<Cell> cells;   // the frame being drawn: one is held at a time

// One colour pair for every (foreground, background), default included.
short pair_of(short fg, short bg) { return static_cast<short>(1 + (fg + 1) * 17 + (bg + 1)); }

void init_pairs() {
  start_color();
  use_default_colors();
  for (short fg = -1; fg < 16; ++fg)
    for (short bg = -1; bg < 16; ++bg) init_pair(pair_of(fg, bg), fg, bg);
}

bool read_cells() {
  cells.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (Cell& c : cells) {
    unsigned code = 0;
    int fg = 0, bg = 0;
    if (std::fscanf(frames, " %x %d %d", &code, &fg, &bg) != 3) return false;
    c.ch = static_cast<wchar_t>(code);
    c.fg = static_cast<short>(fg);
    c.bg = static_cast<short>(bg);
  }
  return true;
}

void draw(int cursor_x, int cursor_y, int cursor_mode) {
  const int h = rows < LINES ? rows : LINES;
  const int w = cols < COLS ? cols : COLS;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Cell& c = cells[static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x)];
      wchar_t text[2] = {c.ch != 0 ? c.ch : L' ', 0};
      cchar_t cc;
      setcchar(&cc, text, A_NORMAL, pair_of(c.fg, c.bg), nullptr);
      mvwadd_wch(stdscr, y, x, &cc);
    }
  curs_set(cursor_mode);
  move(cursor_y < h ? cursor_y : h - 1, cursor_x < w ? cursor_x : w - 1);
  refresh();
}

// Reads the frames of the next step and draws them (only the last one
// with final_only); false at the end of the file.
bool draw_next_step(bool final_only) {
  char word[16];
  if (std::fscanf(frames, " %15s", word) != 1 || std::strcmp(word, "step") != 0) return false;
  int count = 0;
  if (std::fscanf(frames, " %d", &count) != 1) return false;
  for (int i = 0; i < count; ++i) {
    int x = 0, y = 0, mode = 0;
    if (std::fscanf(frames, " frame %d %d %d", &x, &y, &mode) != 3 || !read_cells()) return false;
    if (!final_only || i == count - 1) draw(x, y, mode);
  }
  return true;
}

// Blocks until the terminal sends something and takes all of it.
bool wait_key() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, -1) <= 0) return false;
  char sink[4096];
  const ssize_t n = ::read(STDIN_FILENO, sink, sizeof sink);
  return n > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ncurses_replay FRAMES [--final-only] [--idle-timeout MS]\n");
    return 2;
  }
  bool final_only = false;
  int idle_timeout = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--final-only") == 0) final_only = true;
    if (std::strcmp(argv[i], "--idle-timeout") == 0 && i + 1 < argc) idle_timeout = std::atoi(argv[++i]);
  }
  frames = std::fopen(argv[1], "r");
  if (frames == nullptr || std::fscanf(frames, " KPFRAMES %d %d", &cols, &rows) != 2 || cols <= 0 ||
      rows <= 0) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  init_pairs();
  // Idle: the start-up frames only, then ncurses' own wait for keys.
  for (bool first = true; first || (idle_timeout < 0 && wait_key()); first = false)
    if (!draw_next_step(final_only)) break;
  if (idle_timeout >= 0) {
    timeout(idle_timeout);
    for (;;) getch();
  }
  while (wait_key()) {
  }
  endwin();
  return 0;
}
