/*
 * Builds the escape sequences that query, change and put back terminal modes, cursor, palette and
 * screen, as text appended to a SequenceBuffer; sending that text is left to the caller. The
 * builders only read TerminalChanges, so its fields must be filled in beforehand. Take-over and
 * restore need the same mode statuses, since both pick the modes to save and restore from them.
 */
#include "platform/posix/terminal_restore.h"

#include <cstring>

namespace platform::term {
namespace {

// The classic text-mode colours, in ANSI order (red and blue in the places
// terminals give them), as "rr/gg/bb" and as the console's "rrggbb".
const char* const classic_rgb[16] = {
    "00/00/00", "aa/00/00", "00/aa/00", "aa/55/00", "00/00/aa", "aa/00/aa", "00/aa/aa", "aa/aa/aa",
    "55/55/55", "ff/55/55", "55/ff/55", "ff/ff/55", "55/55/ff", "ff/55/ff", "55/ff/ff", "ff/ff/ff",
};

bool reported(int8_t status) { return status == 1 || status == 2; }

// With statuses {1, -1, 2, 0} and final 's' this gives ESC[?7;1004s; with no mode reported it adds
// nothing.
void append_mode_list(SequenceBuffer& out, const TerminalChanges& changes, char final) {
  bool any = false;
  for (int i = 0; i < CHANGED_MODE_COUNT; ++i) {
    if (!reported(changes.mode_status[i])) continue;
    out.add(any ? ";" : "\x1b[?");
    out.add_number(changed_modes[i].number);
    any = true;
  }
  if (any) {
    const char tail[2] = {final, 0};
    out.add(tail);
  }
}

void append_mode(SequenceBuffer& out, int number, bool set) {
  out.add("\x1b[?");
  out.add_number(number);
  out.add(set ? "h" : "l");
}

void append_classic_palette(SequenceBuffer& out, bool linux_console) {
  for (int i = 0; i < 16; ++i) {
    const char* rgb = classic_rgb[i];
    if (linux_console) {
      // One hex digit for the index, then six for the colour, with no terminator. Positions 2 and
      // 5 of the entry are slashes and are skipped, so entry 3 becomes 3aa5500.
      const char digits[9] = {"0123456789abcdef"[i], rgb[0], rgb[1], rgb[3], rgb[4], rgb[6], rgb[7], 0};
      out.add("\x1b]P");
      out.add(digits);
    } else {
      out.add("\x1b]4;");
      out.add_number(i);
      out.add(";rgb:");
      out.add(rgb);
      out.add("\x1b\\");
    }
  }
}

}  // namespace

void SequenceBuffer::add(const char* text) {
  if (text == nullptr) return;
  const size_t n = std::strlen(text);
  if (n > sizeof data_ - len_) return;   // never cut a sequence in two
  // No terminating zero is stored, so data() has to be read together with size().
  std::memcpy(data_ + len_, text, n);
  len_ += n;
}

void SequenceBuffer::add_number(int n) {
  char digits[12];
  int at = sizeof digits - 1;
  digits[at] = 0;
  // Negating as unsigned avoids overflow for the smallest int: its ten digits fill places 10 to 1
  // and the sign takes place 0.
  unsigned value = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && at > 1);
  if (n < 0) digits[--at] = '-';
  add(digits + at);
}

int changed_mode_index(int number) {
  for (int i = 0; i < CHANGED_MODE_COUNT; ++i)
    if (changed_modes[i].number == number) return i;
  return -1;
}

void append_mode_queries(SequenceBuffer& out) {
  for (const ChangedMode& mode : changed_modes) {
    out.add("\x1b[?");
    out.add_number(mode.number);
    out.add("$p");
  }
}

void append_takeover_modes(SequenceBuffer& out, const TerminalChanges& changes,
                           bool classic_palette) {
  // The save has to precede the sets below, or the program's own values would be saved.
  append_mode_list(out, changes, 's');
  out.add("\x1b[?1036h\x1b[?1004h");
  if (changes.modify_other_keys) out.add("\x1b[>4;1m");
  if (classic_palette) append_classic_palette(out, changes.linux_console);
}

void append_leave_alternate(SequenceBuffer& out, const TerminalChanges& changes) {
  if (!changes.on_alternate) return;
  // Kitty keeps separate flag stacks for the two screens, so the pop must come before the switch.
  if (changes.kitty_pushed) out.add("\x1b[<u");
  out.add("\x1b[0m\x1b[H\x1b[2J\x1b[?1049l");
}

void append_restore_sequence(SequenceBuffer& out, const TerminalChanges& changes) {
  // A frame cut short by a signal leaves no synchronized update open.
  out.add("\x1b[?2026l");
  if (changes.modify_other_keys) out.add("\x1b[>4m");
  out.add("\x1b[0m");
  out.add(changes.linux_console ? "\x1b[?0c" : "\x1b[0 q");
  append_mode_list(out, changes, 'r');
  for (int i = 0; i < CHANGED_MODE_COUNT; ++i) {
    const int8_t status = changes.mode_status[i];
    if (status == 3 || status == 4) continue;   // the terminal never changes it
    // Status 1 gives h and 2 gives l; 0 and -1 take the default, so an unreported 1004 yields
    // ESC[?1004l.
    append_mode(out, changed_modes[i].number, reported(status) ? status == 1 : changed_modes[i].default_set);
  }
  if (changes.palette_set) out.add(changes.linux_console ? "\x1b]R" : "\x1b]104\x1b\\");
  append_leave_alternate(out, changes);
}

}  // namespace platform::term
