// The terminal services on a POSIX tty: raw mode, the alternate screen,
// the frame writer, the key decoder, signals, tones and the clock.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#ifdef __linux__
#include <linux/kd.h>
#include <linux/tiocl.h>
#endif

#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/terminal_cp437.h"
#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_output.h"
#include "platform/posix/terminal_restore.h"
#include "platform/posix/terminal_settings.h"

namespace platform {
namespace {

using namespace term;

enum class State : uint8_t { off, active, suspended, restored };

constexpr int INPUT_SIZE = 4096;
constexpr int LIVE_SHIFT_POLL_MS = 20;
// While passes follow each other without a wait, what they draw goes out
// as one frame when the loop is about to wait, or after this long (a long
// burst is drawn 20 times a second).
constexpr int FRAME_DELAY_MS = 50;
constexpr int PROBE_MS = 300;
constexpr int DRAIN_MS = 200;
// How long an end asked for by a signal may take (a child program to end,
// the rescue file to be written) before the program ends regardless.
constexpr unsigned END_GRACE_SECONDS = 10;

struct Tty {
  int in_fd = -1;
  int out_fd = STDOUT_FILENO;
  bool own_fd = false;
  bool have_saved = false;
  termios saved{};            // the user's modes, read once at start
  volatile sig_atomic_t stop_requested = 0;   // SIGTSTP came in
  volatile sig_atomic_t end_signal = 0;       // SIGHUP or SIGTERM, not yet carried out
  bool lost = false;                          // the terminal went away
  volatile State state = State::off;
  volatile bool on_alt = false;

  TerminalSettings settings;
  bool kitty = false;         // the terminal answered the kitty query
  bool kitty_pushed = false;
  int8_t mode_status[CHANGED_MODE_COUNT] = {-1, -1, -1, -1};   // DECRQM answers at start
  bool palette_set = false;   // the classic palette is in force
  bool linux_console = false;   // TIOCLINUX works: live shift state
  bool tones = false;           // KIOCSOUND works

  int wake[2] = {-1, -1};       // self-pipe of the signal handlers
  volatile sig_atomic_t resized = 0;

  uint8_t in[INPUT_SIZE];
  int in_len = 0;
  long long last_byte_ms = 0;

  FrameWriter writer;
  KeyboardState keys;
  std::string out;
  int frame_first = -1, frame_end = -1;   // rows shown since the last frame went out
  long long output_waiting_since = -1;    // ms; -1: the terminal shows it all

  // Console text on the normal screen, in rows counted from the line where
  // the terminal's cursor stood when the program last took the screen.
  int console_base = 0;   // console row 0: where the last clear left off
  int console_at = 0;     // the row the terminal's cursor is on
  int console_end = 0;    // the row below all console text

  long long clock_origin_ns = 0;
};

Tty tty;

long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long now_ms() { return now_ns() / 1000000; }

void write_all(int fd, const char* data, size_t len) {
  while (len > 0) {
    const ssize_t n = ::write(fd, data, len);
    if (n > 0) {
      data += n;
      len -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;   // the terminal is gone
    }
  }
}

void flush_out() {
  if (tty.out.empty()) return;
  write_all(tty.out_fd, tty.out.data(), tty.out.size());
  tty.out.clear();
}

void speaker_off() {
#ifdef __linux__
  if (tty.tones) ioctl(tty.out_fd, KIOCSOUND, 0);
#endif
}

// What the program has changed in the terminal right now.
TerminalChanges current_changes() {
  TerminalChanges c;
  std::memcpy(c.mode_status, tty.mode_status, sizeof c.mode_status);
  c.on_alternate = tty.on_alt;
  c.kitty_pushed = tty.kitty_pushed;
  c.modify_other_keys = !tty.kitty && tty.settings.modify_other_keys;
  c.linux_console = tty.settings.linux_term;
  c.palette_set = tty.palette_set;
  return c;
}

// Only async-signal-safe calls: the terminal as it was, at once.
void emergency_restore() {
  if (tty.state != State::active) return;
  tty.state = State::restored;
  speaker_off();
  SequenceBuffer restore;
  append_restore_sequence(restore, current_changes());
  (void)!::write(tty.out_fd, restore.data(), restore.size());
  if (tty.have_saved) tcsetattr(tty.in_fd, TCSADRAIN, &tty.saved);
}

struct sigaction previous_crash[32];
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int end_signals[] = {SIGHUP, SIGTERM, SIGQUIT};

[[noreturn]] void end_by_signal_now(int sig) {
  signal(sig, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void wake_main_loop();

// SIGHUP and SIGTERM are carried out at the next poll (or by the wait for
// a child program), where the terminal can be given back properly, a child
// ended and unsaved work rescued. A second signal, or a loop that does not
// poll again within the grace time, ends the program at once. SIGQUIT
// always ends it at once.
void on_end_signal(int sig) {
  const bool deferred = (sig == SIGHUP || sig == SIGTERM) && tty.end_signal == 0 &&
                        (tty.state == State::active || tty.state == State::suspended);
  if (!deferred) {
    emergency_restore();
    end_by_signal_now(sig);
  }
  const int saved_errno = errno;
  tty.end_signal = sig;
  wake_main_loop();
  alarm(END_GRACE_SECONDS);
  errno = saved_errno;
}

void on_end_grace_over(int) {
  const int sig = tty.end_signal != 0 ? tty.end_signal : SIGTERM;
  emergency_restore();
  end_by_signal_now(sig);
}

void on_crash_signal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  emergency_restore();
  if (sig > 0 && sig < 32) sigaction(sig, &previous_crash[sig], nullptr);
  errno = saved_errno;
  // A fault comes back when the instruction runs again; a sent signal not.
  if (sig == SIGABRT || info == nullptr || info->si_code <= 0) raise(sig);
}

void wake_main_loop() {
  if (tty.wake[1] >= 0) (void)!::write(tty.wake[1], "w", 1);
}

// Stops the process as SIGTSTP's default action does, and returns once it
// is continued.
void stop_process() {
  struct sigaction standard {}, previous {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &previous);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &before);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &previous, nullptr);
}

// The terminal is given back at the next poll, not here: the handler may
// have cut into a frame being written.
void on_stop_signal(int) {
  const int saved_errno = errno;
  if (tty.state == State::active) {
    tty.stop_requested = 1;
    wake_main_loop();
  } else {
    stop_process();   // a child has the terminal, or nobody: stop at once
  }
  errno = saved_errno;
}

void on_winch(int) {
  const int saved_errno = errno;
  tty.resized = 1;
  wake_main_loop();
  errno = saved_errno;
}

void install_signal_handlers() {
  signal(SIGINT, SIG_IGN);   // Ctrl-C is a key; a sent SIGINT is harmless too
  for (int sig : end_signals) {
    struct sigaction sa {};
    sa.sa_handler = on_end_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
  for (int sig : crash_signals) {
    struct sigaction sa {};
    sa.sa_sigaction = on_crash_signal;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, &previous_crash[sig]);
  }
  struct sigaction sa {};
  sa.sa_handler = on_winch;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = on_stop_signal;
  sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = on_end_grace_over;
  sa.sa_flags = 0;
  sigaction(SIGALRM, &sa, nullptr);
}

// The user's terminal modes, read once: every way out restores these, and
// the editor's own modes are made from them, so that a child program that
// leaves the terminal in other modes changes neither.
void save_user_modes() {
  tty.have_saved = tty.in_fd >= 0 && tcgetattr(tty.in_fd, &tty.saved) == 0;
}

void raw_mode() {
  if (!tty.have_saved) return;
  termios raw = tty.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(tty.in_fd, TCSADRAIN, &raw);
}

void read_size(int& cols, int& rows) {
  winsize ws{};
  if (ioctl(tty.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  } else {
    cols = 80;
    rows = 25;
  }
}

void update_size() {
  int cols = 0, rows = 0;
  read_size(cols, rows);
  if (cols != tty.writer.columns() || rows != tty.writer.rows()) tty.writer.resize(cols, rows);
}

// Moves the terminal's cursor on the normal screen by whole rows: down by
// line feeds, which scroll at the bottom, up by cursor-up.
void console_move_to_row(int row) {
  if (row > tty.console_at) {
    for (int i = tty.console_at; i < row; ++i) tty.out += "\r\n";
  } else if (row < tty.console_at) {
    char up[16];
    std::snprintf(up, sizeof up, "\x1b[%dA", tty.console_at - row);
    tty.out += up;
  }
  tty.console_at = row;
}

// The cursor goes below the console text, where the shell's prompt or the
// next console text comes; the next rows count from there.
void console_settle() {
  const int below = std::max(tty.console_end, tty.console_at);
  if (below > 0) {
    console_move_to_row(below);
    tty.out += '\r';
  }
  tty.console_base = tty.console_at = tty.console_end = 0;
}

void enter_alternate() {
  if (tty.on_alt) return;
  console_settle();   // the terminal saves the cursor there
  tty.out += "\x1b[?1049h";
  if (tty.kitty) {
    tty.out += "\x1b[>31u";
    tty.kitty_pushed = true;
  }
  tty.out += "\x1b[?7l";
  tty.on_alt = true;
  tty.writer.invalidate();
}

void append_sequence(const SequenceBuffer& seq) { tty.out.append(seq.data(), seq.size()); }

// The normal screen comes back as it was; the cursor where it stood.
void leave_alternate() {
  if (!tty.on_alt) return;
  SequenceBuffer seq;
  append_leave_alternate(seq, current_changes());
  append_sequence(seq);
  tty.kitty_pushed = false;
  tty.on_alt = false;
  tty.console_base = tty.console_at = tty.console_end = 0;
  tty.writer.forget_terminal_state();
}

void global_modes_on() {
  SequenceBuffer seq;
  append_takeover_modes(seq, current_changes(), tty.settings.classic_palette);
  append_sequence(seq);
  tty.palette_set = tty.settings.classic_palette;
}

// Every change of the take-over undone, in the one sequence that the
// signal handlers send too; the cursor below any console text.
void restore_modes_and_screen() {
  const bool was_alt = tty.on_alt;
  SequenceBuffer seq;
  append_restore_sequence(seq, current_changes());
  append_sequence(seq);
  tty.kitty_pushed = false;
  tty.on_alt = false;
  tty.palette_set = false;
  tty.writer.forget_terminal_state();
  if (was_alt) tty.console_base = tty.console_at = tty.console_end = 0;
  console_settle();
}

void handle_reply(const InputEvent& e) {
  if (e.kind == EventKind::kitty_flags && tty.kitty_pushed)
    tty.keys.set_source((e.a & 2) ? ModifierSource::kitty : ModifierSource::derived);
}

bool is_reply(const InputEvent& e) {
  return e.kind == EventKind::cursor_report || e.kind == EventKind::device_attributes ||
         e.kind == EventKind::kitty_flags || e.kind == EventKind::mode_report;
}

// Decodes what the buffer holds into events; replies go to `on_reply`.
template <typename OnReply>
void decode_buffer(bool timed_out, bool awaiting_report, OnReply on_reply) {
  int pos = 0;
  while (pos < tty.in_len) {
    if (tty.keys.pending() + MAX_EVENTS_PER_SEQUENCE > KeyboardState::CAPACITY) break;
    const DecodeResult r = decode_input(tty.in + pos, tty.in_len - pos, timed_out, awaiting_report);
    if (r.consumed == 0) break;
    for (int i = 0; i < r.count; ++i) {
      if (is_reply(r.events[i]))
        on_reply(r.events[i]);
      else
        tty.keys.push(r.events[i]);
    }
    pos += r.consumed;
  }
  if (pos > 0) {
    std::memmove(tty.in, tty.in + pos, static_cast<size_t>(tty.in_len - pos));
    tty.in_len -= pos;
  }
}


// The shorter of two waits, where a negative one has no limit.
int shorter_wait(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// Reads what the terminal sent, waiting at most wait_ms (negative: until
// input or a signal arrives); false on hangup.
bool read_input(int wait_ms) {
  pollfd fds[2];
  int n = 0;
  const bool room = tty.in_len < INPUT_SIZE;
  if (tty.in_fd >= 0 && room) fds[n++] = {tty.in_fd, POLLIN, 0};
  if (tty.wake[0] >= 0) fds[n++] = {tty.wake[0], POLLIN, 0};
  if (n == 0) {
    // Nothing can wake us: the wait is only a pause.
    if (wait_ms < 0) wait_ms = 1000;
    if (wait_ms > 0) {
      timespec ts{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
      nanosleep(&ts, nullptr);
    }
    return true;
  }
  const int ready = ::poll(fds, static_cast<nfds_t>(n), wait_ms);
  if (ready <= 0) return true;
  for (int i = 0; i < n; ++i) {
    if (fds[i].fd == tty.wake[0] && (fds[i].revents & POLLIN)) {
      char sink[64];
      while (::read(tty.wake[0], sink, sizeof sink) > 0) {
      }
    }
    if (fds[i].fd != tty.in_fd || fds[i].revents == 0) continue;
    const ssize_t got = ::read(tty.in_fd, tty.in + tty.in_len, static_cast<size_t>(INPUT_SIZE - tty.in_len));
    if (got > 0) {
      tty.in_len += static_cast<int>(got);
      tty.last_byte_ms = now_ms();
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // Readable, yet nothing or an error came: end of file, the terminal
      // went away (raw input has no end-of-file character).
      return false;
    }
  }
  return true;
}

// Discards what the terminal still sends (key releases, replies) until it
// answered a cursor position request, so that none of it reaches the shell.
void drain_input() {
  if (tty.in_fd < 0) return;
  tty.out += "\x1b[6n";
  flush_out();
  const long long deadline = now_ms() + DRAIN_MS;
  bool answered = false;
  while (!answered) {
    const long long left = deadline - now_ms();
    if (left <= 0) break;
    if (!read_input(static_cast<int>(left))) break;
    int pos = 0;
    while (pos < tty.in_len) {
      const DecodeResult r = decode_input(tty.in + pos, tty.in_len - pos, false, true);
      if (r.consumed == 0) break;
      for (int i = 0; i < r.count; ++i)
        if (r.events[i].kind == EventKind::cursor_report) answered = true;
      pos += r.consumed;
    }
    std::memmove(tty.in, tty.in + pos, static_cast<size_t>(tty.in_len - pos));
    tty.in_len -= pos;
  }
  tty.in_len = 0;
}

// Asks what the terminal can do, keeping whatever keys arrive meanwhile.
void probe_terminal() {
  if (tty.in_fd < 0 || !tty.have_saved) return;
  const bool ask_kitty = tty.settings.probe_kitty && !tty.linux_console;
  if (ask_kitty) tty.out += "\x1b[?u";
  if (!tty.settings.linux_term) {
    tty.out += "\x1b[?2026$p";
    SequenceBuffer queries;
    append_mode_queries(queries);
    append_sequence(queries);
  }
  tty.out += "\x1b[c";
  flush_out();
  const long long deadline = now_ms() + PROBE_MS;
  bool answered = false;
  while (!answered) {
    const long long left = deadline - now_ms();
    if (left <= 0) break;
    if (!read_input(static_cast<int>(left))) break;
    decode_buffer(false, false, [&](const InputEvent& e) {
      // A kitty reply counts only before the device attributes: the
      // sentinel that every terminal answers.
      if (e.kind == EventKind::kitty_flags && ask_kitty) tty.kitty = true;
      if (e.kind == EventKind::mode_report && e.a == 2026 && (e.b == 1 || e.b == 2))
        tty.settings.style.sync_known = true;
      if (e.kind == EventKind::mode_report && changed_mode_index(e.a) >= 0)
        tty.mode_status[changed_mode_index(e.a)] = static_cast<int8_t>(std::clamp(e.b, 0, 4));
      if (e.kind == EventKind::device_attributes) answered = true;
    });
  }
}

void take_over() {
  raw_mode();
  global_modes_on();
  enter_alternate();
  update_size();
  tty.writer.invalidate();
  flush_out();
}

// Sends the rows shown since the last frame went out, with the cursor in
// its place, in one write.
void flush_frame() {
  tty.output_waiting_since = -1;
  if (tty.state != State::active) {
    tty.frame_first = tty.frame_end = -1;
    return;
  }
  if (tty.frame_first >= 0) {
    enter_alternate();
    tty.writer.render(tty.frame_first, tty.frame_end - tty.frame_first, tty.out);
    tty.frame_first = tty.frame_end = -1;
  } else if (tty.writer.cursor_pending()) {
    // On the normal screen the console text owns the cursor's place.
    if (!tty.on_alt) tty.writer.note_cursor(tty.writer.want_column(), tty.writer.want_row());
    tty.writer.render_cursor(tty.out);
  }
  flush_out();
}

void output_waits() {
  if (tty.output_waiting_since < 0) tty.output_waiting_since = now_ms();
}

bool frame_overdue() {
  return tty.output_waiting_since >= 0 && now_ms() - tty.output_waiting_since >= FRAME_DELAY_MS;
}

void give_back() {
  flush_frame();
  speaker_off();
  restore_modes_and_screen();
  flush_out();
  drain_input();
  if (tty.have_saved) tcsetattr(tty.in_fd, TCSADRAIN, &tty.saved);
}

// SIGTSTP: the terminal goes back to the user's modes and screen, the
// process stops; once continued, it takes the terminal again and the next
// pass repaints every cell. Ctrl+Z in raw mode is a key, not this.
void stop_for_job_control() {
  tty.stop_requested = 0;
  give_back();
  tty.state = State::suspended;
  stop_process();
  tty.state = State::active;
  take_over();
  tty.resized = 1;
  wake_main_loop();   // the pass that repaints comes at once
}

void restore_terminal() {
  if (tty.state == State::active) {
    give_back();
    tty.state = State::restored;
  } else if (tty.state == State::suspended) {
    tty.state = State::restored;
  }
}

}  // namespace

// The terminal back as the user had it (unless it went away), the program's
// abrupt-end hook (which rescues unsaved work), then the end by the signal.
// A hang-up or SIGTERM that comes meanwhile (the kernel's hang-up follows a
// lost terminal) waits for that end instead of cutting the rescue short;
// the grace time still bounds it.
void end_for_signal(int sig) {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGHUP);
  sigaddset(&ending, SIGTERM);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  alarm(END_GRACE_SECONDS);
  tty.end_signal = sig;
  if (tty.lost) {
    tty.state = State::restored;
  } else if (tty.state == State::active) {
    restore_terminal();
  } else if (tty.state == State::suspended) {
    // A child program had the terminal: only the user's modes are set again.
    if (tty.have_saved) tcsetattr(tty.in_fd, TCSADRAIN, &tty.saved);
    tty.state = State::restored;
  }
  run_abrupt_end_handler();
  end_by_signal_now(sig);
}

int pending_end_signal() { return tty.end_signal; }

int terminal_fd() { return tty.in_fd; }

namespace {

class PosixDisplay : public Display {
 public:
  void read_size(int& columns, int& rows) override {
    update_size();
    columns = tty.writer.columns();
    rows = tty.writer.rows();
  }
  void store_cells(int column, int row, const uint8_t* chars, const uint8_t* attrs,
                   int count) override {
    tty.writer.store(column, row, chars, attrs, count);
  }
  void show_rows(int first_row, int row_count) override {
    if (tty.state != State::active || row_count <= 0) return;
    const int end = first_row + row_count;
    tty.frame_first = tty.frame_first < 0 ? first_row : std::min(tty.frame_first, first_row);
    tty.frame_end = std::max(tty.frame_end, end);
    output_waits();
  }
  void set_cursor_shape(CursorShape shape) override {
    tty.writer.set_cursor_shape(shape);
    output_waits();
  }
  void set_cursor_position(int column, int row) override {
    tty.writer.set_cursor_position(column, row);
    output_waits();
  }
  // The shell's output stays: the next console text starts below what
  // console text there is.
  void console_clear() override {
    tty.console_base = tty.console_end;
    tty.writer.invalidate();
    tty.writer.set_cursor_position(0, 0);
  }
  void console_write(const char* text) override;
  bool take_resize() override {
    if (!tty.resized) return false;
    tty.resized = 0;
    update_size();
    tty.writer.invalidate();
    return true;
  }
};

void PosixDisplay::console_write(const char* text) {
  if (text == nullptr) return;
  const bool live = tty.state == State::active;
  if (live) {
    flush_frame();   // what was drawn before comes first
    leave_alternate();
  }
  // The console writes at the hardware cursor, below the shell's output.
  int col = tty.writer.want_column();
  int row = tty.writer.want_row();
  if (live) {
    console_move_to_row(tty.console_base + row);
    char at[32];
    std::snprintf(at, sizeof at, "\x1b[%dG\x1b[0m", col + 1);
    tty.out += at;
  }
  const int cols = std::max(tty.writer.columns(), 1);
  const int rows = std::max(tty.writer.rows(), 1);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const unsigned char c = *p;
    if (c == '\n') {
      tty.out += live ? "\r\n" : "\n";
      col = 0;
      row = std::min(row + 1, rows - 1);
      if (live) ++tty.console_at;
    } else if (c == '\r') {
      tty.out += '\r';
      col = 0;
    } else if (c == 0x07) {
      tty.out += '\a';
    } else if (c == 0x08) {
      if (col > 0) {
        tty.out += '\b';
        --col;
      }
    } else {
      char glyph[4];
      tty.out.append(glyph, static_cast<size_t>(cp437_utf8(c, glyph)));
      if (live) tty.console_end = std::max(tty.console_end, tty.console_at + 1);
      if (++col >= cols) {
        col = 0;
        row = std::min(row + 1, rows - 1);
      }
    }
  }
  tty.writer.invalidate();
  tty.writer.set_cursor_position(col, row);
  if (live) tty.writer.note_cursor(col, row);
  flush_out();
}

class PosixKeyboard : public Keyboard {
 public:
  bool peek_key(uint16_t& word) override { return tty.keys.peek(word); }
  uint16_t take_key() override {
    uint16_t word = 0;
    while (!tty.keys.take(word)) {
      if (tty.state != State::active || tty.in_fd < 0) return 0;
      poll(50);
    }
    return word;
  }
  uint8_t shift_flags() override { return tty.keys.flags(); }
  bool reports_held_shift() override { return tty.keys.source() != ModifierSource::derived; }
  void poll(int timeout_ms) override;
};

void PosixKeyboard::poll(int timeout_ms) {
  if (tty.end_signal != 0) end_for_signal(tty.end_signal);
  if (tty.state != State::active) return;
  // Continued after a stop: the repaint comes before any sleep.
  const bool continued = tty.stop_requested != 0;
  if (continued) stop_for_job_control();
#ifdef __linux__
  if (tty.linux_console) {
    char state = TIOCL_GETSHIFTSTATE;
    if (ioctl(tty.in_fd, TIOCLINUX, &state) == 0)
      tty.keys.set_live_flags(linux_shift_state_to_bios(static_cast<uint8_t>(state)));
  }
#endif
  // Queued input is handled at once: a pass that left a fresh key in the
  // buffer (a message line giving way to the key) must not sleep on it.
  int wait = continued || tty.keys.input_waiting() ? 0 : timeout_ms;   // negative: no limit
  // Bytes left over wait for the Esc timeout, unless they wait for room.
  const bool room = tty.keys.pending() + MAX_EVENTS_PER_SEQUENCE <= KeyboardState::CAPACITY;
  if (tty.in_len > 0 && room) {
    const long long left = tty.last_byte_ms + tty.settings.esc_ms - now_ms();
    wait = shorter_wait(wait, static_cast<int>(std::max(left, 0LL)));
  }
  // The console tells nothing when a modifier alone goes down or up: its
  // state is read again at this pace.
  if (tty.linux_console) wait = shorter_wait(wait, LIVE_SHIFT_POLL_MS);
  // A burst of passes without waits shows as one frame.
  if (wait != 0 || frame_overdue()) flush_frame();
  if (!read_input(wait)) {
    // End of file or a hang-up on the terminal's input: it went away.
    tty.lost = true;
    end_for_signal(SIGHUP);
  }
  decode_buffer(false, false, handle_reply);
  if (tty.in_len > 0 &&
      (now_ms() - tty.last_byte_ms >= tty.settings.esc_ms || tty.in_len >= INPUT_SIZE))
    decode_buffer(true, false, handle_reply);
  tty.keys.step();
}

class PosixClock : public Clock {
 public:
  uint32_t ticks() override {
    const double seconds = static_cast<double>(now_ns() - tty.clock_origin_ns) / 1e9;
    return static_cast<uint32_t>(static_cast<unsigned long long>(seconds * TICKS_PER_SECOND));
  }
  int seconds_of_minute() override {
    const time_t t = time(nullptr);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return std::clamp(local.tm_sec, 0, 59);
  }
  void sleep_ms(int ms) override {
    if (ms <= 0) return;
    flush_frame();   // the screen is up to date while the program sleeps
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
  int ms_to_next_tick() override {
    const long long elapsed = now_ns() - tty.clock_origin_ns;
    const auto tick = static_cast<long long>(static_cast<double>(elapsed) / 1e9 * TICKS_PER_SECOND);
    const auto next_ns = static_cast<long long>(static_cast<double>(tick + 1) * 1e9 / TICKS_PER_SECOND);
    return ms_at_least_one(next_ns - elapsed);
  }
  int ms_to_next_second() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ms_at_least_one(1000000000LL - ts.tv_nsec);
  }
  bool date_time(DateTime& out) override {
    const time_t t = time(nullptr);
    tm local{};
    if (localtime_r(&t, &local) == nullptr || local.tm_year + 1900 < 1980 || local.tm_year + 1900 > 9999)
      return false;
    out.year = static_cast<int16_t>(local.tm_year + 1900);
    out.month = static_cast<int8_t>(local.tm_mon + 1);
    out.day = static_cast<int8_t>(local.tm_mday);
    out.hour = static_cast<int8_t>(local.tm_hour);
    out.minute = static_cast<int8_t>(local.tm_min);
    out.second = static_cast<int8_t>(std::clamp(local.tm_sec, 0, 59));   // a leap second counts as 59
    return true;
  }

 private:
  static constexpr double TICKS_PER_SECOND = 18.2065;
  // Rounded up, so that the reading has changed when the wait ends.
  static int ms_at_least_one(long long ns) { return static_cast<int>(std::max(ns / 1000000 + 1, 1LL)); }
};

class PosixSpeaker : public Speaker {
 public:
  void begin_sequence() override {
    if (!tty.settings.sound || tty.tones || tty.state != State::active) return;
    tty.out += '\a';
    flush_out();
  }
  void tone(int hertz) override {
    if (!tty.settings.sound) return;
#ifdef __linux__
    if (tty.tones) ioctl(tty.out_fd, KIOCSOUND, hertz > 18 ? 1193182 / hertz : 0);
#else
    (void)hertz;
#endif
  }
};

class PosixTerminal : public Terminal {
 public:
  void suspend() override {
    if (tty.state != State::active) return;
    give_back();
    tty.state = State::suspended;
    signal(SIGQUIT, SIG_IGN);   // Ctrl-\ in the child must not end us
  }
  void resume() override {
    if (tty.state != State::suspended) return;
    struct sigaction sa {};
    sa.sa_handler = on_end_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGQUIT, &sa, nullptr);
    tty.state = State::active;
    const int cols = tty.writer.columns(), rows = tty.writer.rows();
    take_over();
    if (cols != tty.writer.columns() || rows != tty.writer.rows()) {
      tty.resized = 1;
      wake_main_loop();
    }
  }
  void restore() override { restore_terminal(); }
};

PosixDisplay display_service;
PosixKeyboard keyboard_service;
PosixClock clock_service;
PosixSpeaker speaker_service;
PosixTerminal terminal_service;

void restore_at_exit() { restore_terminal(); }

void on_terminate() {
  restore_terminal();
  std::abort();
}

void write_log_line() {
  if (tty.settings.log_path == nullptr || *tty.settings.log_path == 0) return;
  FILE* log = std::fopen(tty.settings.log_path, "a");
  if (log == nullptr) return;
  const char* keyboard = tty.keys.source() == ModifierSource::kitty           ? "kitty"
                         : tty.keys.source() == ModifierSource::linux_console ? "linux-console"
                                                                              : "derived";
  const char* colours = tty.settings.style.colours == ColourMode::linux_console ? "linux"
                        : tty.settings.style.colours == ColourMode::ansi8       ? "8"
                                                                                : "16";
  std::fprintf(log, "terminal: TERM=%s keyboard=%s colours=%s sync=%s tones=%s menu-key=%s esc-ms=%d\n",
               tty.settings.term_name, keyboard, colours,
               tty.settings.style.sync_known ? "yes" : "no", tty.tones ? "console" : "bell",
               menu_key_name(tty.settings.menu_key), tty.settings.esc_ms);
  std::fclose(log);
}

}  // namespace

void install_posix_terminal_services(int, char**) {
  if (tty.state != State::off) return;
  tty.settings = read_terminal_settings(std::getenv);
  tty.clock_origin_ns = now_ns();

  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    tty.in_fd = tty.out_fd = fd;
    tty.own_fd = true;
  } else {
    tty.out_fd = STDOUT_FILENO;
    tty.in_fd = isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
  }
#ifdef __linux__
  if (tty.in_fd >= 0) {
    char state = TIOCL_GETSHIFTSTATE;
    tty.linux_console = ioctl(tty.in_fd, TIOCLINUX, &state) == 0;
    tty.tones = tty.linux_console && ioctl(tty.out_fd, KIOCSOUND, 0) == 0;
  }
#endif
  if (tty.linux_console) {
    tty.settings.linux_term = true;
    if (!tty.settings.colours_forced) tty.settings.style.colours = ColourMode::linux_console;
    tty.settings.style.linux_cursor = true;
  }
  if (pipe(tty.wake) == 0) {
    for (int end : tty.wake) {
      fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
      fcntl(end, F_SETFD, FD_CLOEXEC);
    }
  } else {
    tty.wake[0] = tty.wake[1] = -1;
  }

  tty.keys.set_menu_key(tty.settings.menu_key);
  tty.keys.set_source(tty.linux_console ? ModifierSource::linux_console : ModifierSource::derived);

  save_user_modes();
  raw_mode();
  tty.state = State::active;
  install_signal_handlers();
  std::atexit(restore_at_exit);
  std::set_terminate(on_terminate);

  tty.out += "\x1b[?1049h";
  tty.on_alt = true;
  probe_terminal();
  if (tty.kitty) {
    tty.keys.set_source(ModifierSource::kitty);
    tty.out += "\x1b[>31u\x1b[?u";   // the answer tells which flags took
    tty.kitty_pushed = true;
  }
  global_modes_on();
  tty.out += "\x1b[?7l";
  tty.writer.set_style(tty.settings.style);
  update_size();
  tty.writer.invalidate();
  flush_out();
  write_log_line();

  Services s;
  s.display = &display_service;
  s.keyboard = &keyboard_service;
  s.clock = &clock_service;
  s.speaker = &speaker_service;
  s.terminal = &terminal_service;
  install(s);
  set_drawn_output_hook(flush_frame);
}

}  // namespace platform
