// What the program changes in the terminal beyond the screen, and the one
// sequence that undoes it on every way out (normal end, fatal error, child
// programs, signals). Built into a fixed buffer with plain stores, so that
// a signal handler may build it too.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::term {

class SequenceBuffer {
 public:
  void add(const char* text);
  void add_number(int n);
  const char* data() const { return data_; }
  size_t size() const { return len_; }

 private:
  char data_[768];
  size_t len_ = 0;
};

// The private modes the program sets, each with the terminal's default.
struct ChangedMode {
  int number;
  bool default_set;
};
inline constexpr ChangedMode changed_modes[] = {
    {7, true},       // autowrap: off, so that the last cell does not scroll
    {25, true},      // the cursor: hidden while a frame is drawn
    {1004, false},   // focus reports
    {1036, false},   // xterm: Alt (meta) sends Esc
};
inline constexpr int CHANGED_MODE_COUNT = sizeof changed_modes / sizeof changed_modes[0];

// A mode report (DECRQM) status: 1 set, 2 reset, 3 and 4 permanently so,
// 0 not recognised; -1 none came.
struct TerminalChanges {
  int8_t mode_status[CHANGED_MODE_COUNT] = {-1, -1, -1, -1};
  bool on_alternate = false;
  bool kitty_pushed = false;
  bool modify_other_keys = false;
  bool linux_console = false;   // the console's own cursor and palette sequences
  bool palette_set = false;
};

// Index into changed_modes, or -1.
int changed_mode_index(int number);

// The mode reports to ask for.
void append_mode_queries(SequenceBuffer& out);

// Saves the modes the terminal reported (XTSAVE) and sets the program's
// modes; with `classic_palette`, the terminal's 16 colours become the
// classic text-mode palette.
void append_takeover_modes(SequenceBuffer& out, const TerminalChanges& changes,
                           bool classic_palette);

// Leaves the alternate screen, cleared first (terminals that draw it on the
// normal screen keep no picture), with the kitty flags popped.
void append_leave_alternate(SequenceBuffer& out, const TerminalChanges& changes);

// Everything the take-over changed, undone: each reported mode restored
// (XTRESTORE, then set to the reported state for terminals that report but
// do not save), every other one reset to its default, the palette given
// back, the alternate screen left.
void append_restore_sequence(SequenceBuffer& out, const TerminalChanges& changes);

}  // namespace platform::term
