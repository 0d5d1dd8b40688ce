// Fakes of the platform services for unit tests. A FakePlatform installs
// all of them but the file system (tests that need files install the real
// DOS view over a temporary folder).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace platform {

class FakeDisplay : public Display {
 public:
  FakeDisplay(int columns = 80, int rows = 25) { set_size(columns, rows); }

  // Changes the size the display reports; `notify` raises the resize flag.
  void set_size(int columns, int rows, bool notify = false);

  void read_size(int& columns, int& rows) override;
  void store_cells(int column, int row, const uint8_t* chars, const uint8_t* attrs,
                   int count) override;
  void show_rows(int first_row, int row_count) override;
  void set_cursor_shape(CursorShape shape) override { cursor_shape = shape; }
  void set_cursor_position(int column, int row) override {
    cursor_column = column;
    cursor_row = row;
  }
  void console_clear() override;
  void console_write(const char* text) override { console += text; }
  bool take_resize() override;

  // What the terminal would show: the rows made visible by show_rows.
  uint8_t shown_char(int column, int row) const;
  uint8_t shown_attr(int column, int row) const;
  std::string shown_text(int row) const;   // the whole row, code page 437 bytes
  // The display buffer as last stored (visible or not).
  uint8_t buffer_char(int column, int row) const;
  uint8_t buffer_attr(int column, int row) const;

  int columns = 80;
  int rows = 25;
  std::vector<uint8_t> chars, attrs;              // display buffer
  std::vector<uint8_t> shown_chars, shown_attrs;  // what the terminal shows
  struct Update {
    int first_row;
    int row_count;
  };
  std::vector<Update> updates;       // every show_rows call
  CursorShape cursor_shape = CursorShape::underline;
  int cursor_column = 0;
  int cursor_row = 0;
  std::string console;               // console output since the last clear
  int console_clears = 0;
  bool resize_pending = false;
};

class FakeKeyboard : public Keyboard {
 public:
  // Puts a key word straight into the BIOS buffer (several may wait at once).
  void press(uint16_t word) { buffer.push_back(word); }
  // Queues a key word that poll() moves into the buffer once it is empty,
  // one per poll, as the real keyboard does at keyboard pace.
  void type(uint16_t word) { typed.push_back(word); }

  bool peek_key(uint16_t& word) override;
  uint16_t take_key() override;
  uint8_t shift_flags() override { return flags; }
  void poll(int timeout_ms) override;

  std::deque<uint16_t> buffer;
  std::deque<uint16_t> typed;
  uint8_t flags = 0;
  int polls = 0;
  int empty_takes = 0;   // take_key calls that found nothing to wait for
};

class FakeClock : public Clock {
 public:
  uint32_t ticks() override { return tick; }
  int seconds_of_minute() override;
  void sleep_ms(int ms) override;
  int ms_to_next_tick() override;
  int ms_to_next_second() override;
  bool date_time(DateTime& out) override {
    out = now;
    return has_date_time;
  }
  // Moves time on by whole ticks.
  void advance(uint32_t n) { tick += n; }

  uint32_t tick = 0;
  int base_seconds = 0;      // seconds_of_minute at tick 0
  int fixed_seconds = -1;    // when 0..59, seconds_of_minute returns it
  double pending_ms = 0;
  int sleeps = 0;
  DateTime now = {2026, 12, 25, 10, 42, 7};   // what date_time tells
  bool has_date_time = true;
};

class FakeSpeaker : public Speaker {
 public:
  explicit FakeSpeaker(FakeClock* clock = nullptr) : clock(clock) {}
  void begin_sequence() override { ++sequences; }
  void tone(int hertz) override;
  // The (frequency, ticks) pairs played: each tone and how many ticks of
  // the clock passed until the next change.
  std::vector<std::pair<int, uint32_t>> tones() const;

  FakeClock* clock;
  int sequences = 0;
  std::vector<std::pair<int, uint32_t>> events;  // (hertz, tick at the change)
};

class FakeTerminal : public Terminal {
 public:
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  void restore() override { ++restores; }
  int suspends = 0, resumes = 0, restores = 0;
};

class FakeProcess : public Process {
 public:
  int run(const char* program, const char* const argv[], bool search_path,
          int& dos_error) override;
  const char* environment(const char* name) override;
  uint32_t free_memory() override { return memory; }
  ProgramPlace program_path(char* out, int size) override;

  // What run() does; without it every run fails with DOS error 2.
  std::function<int(const std::vector<std::string>& argv, bool search_path, int& dos_error)>
      on_run;
  std::vector<std::vector<std::string>> runs;   // argument vectors received
  std::map<std::string, std::string> env;
  uint32_t memory = 512 * 1024;
  std::string path = "C:\\KP5730\\KP5730.EXE";
  bool on_no_drive = false;   // then `path` is the host folder no drive shows
};

class FakePorts : public Ports {
 public:
  uint16_t com_port_base(int index) override {
    return index >= 0 && index < 4 ? bases[index] : 0;
  }
  uint8_t read_port(uint16_t port) override;
  void write_port(uint16_t port, uint8_t value) override;

  uint16_t bases[4] = {0, 0, 0, 0};
  std::map<uint16_t, uint8_t> registers;                  // value read at each port
  std::vector<std::pair<uint16_t, uint8_t>> writes;       // every write, in order
};

// All fakes, installed on construction (the file system service is left
// as it was); on destruction the services and hooks from before come back.
struct FakePlatform {
  FakePlatform();
  ServicesGuard guard;   // first: constructed before the fakes, gone after them
  FakeDisplay display;
  FakeKeyboard keyboard;
  FakeClock clock;
  FakeSpeaker speaker{&clock};
  FakeTerminal terminal;
  FakeProcess process;
  FakePorts ports;
};

}  // namespace platform
