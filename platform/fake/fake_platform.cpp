/*
 * Stands in for the platform services with plain memory that a test fills beforehand and inspects
 * afterwards. Cells go into a display buffer first and reach the shown copy through show_rows;
 * typed keys reach the key buffer through poll. Time stands still until a sleep or the test moves
 * the tick count, which the seconds reading and the speaker's timestamps both derive from. Program
 * runs and port writes are logged in call order.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// Both the buffer and the shown copy start again as blanks with attribute 0x07, so earlier content
// is lost. A negative size gives no cells, and the bounds checks elsewhere then reject all
// positions.
void FakeDisplay::set_size(int c, int r, bool notify) {
  columns = c;
  rows = r;
  const size_t cells = static_cast<size_t>(std::max(c, 0)) * static_cast<size_t>(std::max(r, 0));
  chars.assign(cells, ' ');
  attrs.assign(cells, 0x07);
  shown_chars.assign(cells, ' ');
  shown_attrs.assign(cells, 0x07);
  if (notify) resize_pending = true;
}

void FakeDisplay::read_size(int& c, int& r) {
  c = columns;
  r = rows;
}

// Clips cell by cell, so a run that starts left of the display keeps its visible tail: column -2
// with count 5 stores ch[2] to ch[4] in columns 0 to 2.
void FakeDisplay::store_cells(int column, int row, const uint8_t* ch, const uint8_t* at,
                              int count) {
  if (row < 0 || row >= rows) return;
  for (int i = 0; i < count; ++i) {
    const int x = column + i;
    if (x < 0 || x >= columns) continue;
    const size_t cell = static_cast<size_t>(row) * columns + x;
    chars[cell] = ch[i];
    attrs[cell] = at[i];
  }
}

void FakeDisplay::show_rows(int first_row, int row_count) {
  // Logged as requested, before clipping: rows -1 to 1 are recorded as {-1, 3} although just rows
  // 0 and 1 are copied.
  updates.push_back({first_row, row_count});
  for (int r = std::max(first_row, 0); r < std::min(first_row + row_count, rows); ++r) {
    const size_t start = static_cast<size_t>(r) * columns;
    std::copy_n(chars.begin() + start, columns, shown_chars.begin() + start);
    std::copy_n(attrs.begin() + start, columns, shown_attrs.begin() + start);
  }
}

void FakeDisplay::console_clear() {
  console.clear();
  ++console_clears;
  cursor_column = 0;
  cursor_row = 0;
}

bool FakeDisplay::take_resize() {
  const bool was = resize_pending;
  resize_pending = false;
  return was;
}

// Returns 0 outside the display, which a test can tell from a blank cell (' ').
uint8_t FakeDisplay::shown_char(int column, int row) const {
  if (column < 0 || column >= columns || row < 0 || row >= rows) return 0;
  return shown_chars[static_cast<size_t>(row) * columns + column];
}

uint8_t FakeDisplay::shown_attr(int column, int row) const {
  if (column < 0 || column >= columns || row < 0 || row >= rows) return 0;
  return shown_attrs[static_cast<size_t>(row) * columns + column];
}

std::string FakeDisplay::shown_text(int row) const {
  std::string text;
  for (int x = 0; x < columns; ++x) text += static_cast<char>(shown_char(x, row));
  return text;
}

uint8_t FakeDisplay::buffer_char(int column, int row) const {
  if (column < 0 || column >= columns || row < 0 || row >= rows) return 0;
  return chars[static_cast<size_t>(row) * columns + column];
}

uint8_t FakeDisplay::buffer_attr(int column, int row) const {
  if (column < 0 || column >= columns || row < 0 || row >= rows) return 0;
  return attrs[static_cast<size_t>(row) * columns + column];
}

bool FakeKeyboard::peek_key(uint16_t& word) {
  if (buffer.empty()) return false;
  word = buffer.front();
  return true;
}

uint16_t FakeKeyboard::take_key() {
  // One poll is enough to bring in a typed key; with none queued the call returns 0 rather than
  // hang the test.
  if (buffer.empty()) poll(0);
  if (buffer.empty()) {
    ++empty_takes;   // a real keyboard would wait here
    return 0;
  }
  const uint16_t word = buffer.front();
  buffer.pop_front();
  return word;
}

void FakeKeyboard::poll(int) {
  ++polls;
  // A typed key waits until the buffer is empty, so keys put in by press() are taken first.
  if (buffer.empty() && !typed.empty()) {
    buffer.push_back(typed.front());
    typed.pop_front();
  }
}

int FakeClock::seconds_of_minute() {
  if (fixed_seconds >= 0 && fixed_seconds < 60) return fixed_seconds;
  // Whole seconds since tick 0: tick 1000 gives 54, and with base_seconds 10 the reading is 64 %
  // 60 = 4.
  const auto elapsed = static_cast<long long>(tick / 18.2065);
  return static_cast<int>((base_seconds + elapsed) % 60);
}

void FakeClock::sleep_ms(int ms) {
  ++sleeps;
  // The part of a sleep too short for a tick is carried over: two sleeps of 30 ms make one tick
  // and leave 5.075 ms.
  pending_ms += ms > 0 ? ms : 0;
  while (pending_ms >= 54.925) {
    pending_ms -= 54.925;
    ++tick;
  }
}

// Time moves only by whole ticks here: the next tick is one tick away.
int FakeClock::ms_to_next_tick() { return 55; }

int FakeClock::ms_to_next_second() {
  // A fixed reading never changes, so there is no boundary to look for and a full second is
  // returned.
  if (fixed_seconds >= 0 && fixed_seconds < 60) return 1000;
  const auto second = static_cast<long long>(tick / 18.2065);
  uint32_t next = tick + 1;
  while (static_cast<long long>(next / 18.2065) == second) ++next;
  // Rounded up so that sleeping this long reaches the boundary: from tick 0 the second changes at
  // tick 19, 1043.575 ms away, returned as 1044.
  return static_cast<int>(std::ceil((next - tick) * 54.925));
}

void FakeSpeaker::tone(int hertz) {
  events.emplace_back(hertz, clock ? clock->tick : 0);
}

// A tone lasts until the next event, so the last event has no length and is left out: (440, tick
// 10) then (0, tick 15) gives one pair, (440, 5).
std::vector<std::pair<int, uint32_t>> FakeSpeaker::tones() const {
  std::vector<std::pair<int, uint32_t>> result;
  for (size_t i = 0; i + 1 < events.size(); ++i)
    result.emplace_back(events[i].first, events[i + 1].second - events[i].second);
  return result;
}

int FakeProcess::run(const char* program, const char* const argv[], bool search_path,
                     int& dos_error) {
  std::vector<std::string> args;
  if (argv != nullptr)
    for (int i = 0; argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
  if (args.empty() && program != nullptr) args.emplace_back(program);
  // Recorded before the outcome is known, so runs that fail to start are in the log too.
  runs.push_back(args);
  if (!on_run) {
    dos_error = DOS_FILE_NOT_FOUND;
    return -1;
  }
  dos_error = 0;
  return on_run(args, search_path, dos_error);
}

const char* FakeProcess::environment(const char* name) {
  const auto found = env.find(name);
  return found == env.end() ? nullptr : found->second.c_str();
}

ProgramPlace FakeProcess::program_path(char* out, int size) {
  // The path needs room for its terminator; when it does not fit, `out` stays untouched.
  if (size <= 0 || path.size() + 1 > static_cast<size_t>(size)) return ProgramPlace::unknown;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return on_no_drive ? ProgramPlace::on_no_drive : ProgramPlace::found;
}

uint8_t FakePorts::read_port(uint16_t port) {
  const auto found = registers.find(port);
  return found == registers.end() ? 0xFF : found->second;
}

// Leaves `registers` alone, so a later read still gives the value the test set.
void FakePorts::write_port(uint16_t port, uint8_t value) { writes.emplace_back(port, value); }

// The dos pointer stays null, which install() skips. The guard member has already saved the
// previous services by now.
FakePlatform::FakePlatform() {
  Services s;
  s.display = &display;
  s.keyboard = &keyboard;
  s.clock = &clock;
  s.speaker = &speaker;
  s.terminal = &terminal;
  s.process = &process;
  s.ports = &ports;
  install(s);
}

}  // namespace platform
