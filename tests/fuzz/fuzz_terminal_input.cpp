// Whatever a terminal (or a line noise burst) sends: the decoder must
// consume it without reading past the buffer, and the keyboard state must
// hand out every key it was given.
#include <cstddef>
#include <cstdint>

#include "platform/posix/terminal_input.h"
#include "platform/posix/terminal_keyboard.h"

using namespace platform::term;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool awaiting = data[0] & 1;
  KeyboardState kb;
  kb.set_source(static_cast<ModifierSource>(data[0] % 3));
  const uint8_t* p = data + 1;
  int len = static_cast<int>(size - 1);
  int keys_in = 0;
  while (len > 0) {
    DecodeResult r = decode_input(p, len, false, awaiting);
    if (r.consumed == 0) r = decode_input(p, len, true, awaiting);
    if (r.consumed <= 0 || r.consumed > len || r.count < 0 || r.count > MAX_EVENTS_PER_SEQUENCE)
      __builtin_trap();
    for (int i = 0; i < r.count; ++i) {
      const InputEvent& e = r.events[i];
      if (!kb.push(e)) continue;
      const bool menu = e.key == Key::f10 && (e.mods & (MOD_SHIFT | MOD_CTRL | MOD_ALT)) == 0;
      if (e.kind == EventKind::key && !menu && bios_word(e.key, e.ch, e.mods) != 0) ++keys_in;
    }
    p += r.consumed;
    len -= r.consumed;
  }
  int keys_out = 0;
  // Passes as the main loop makes them: a poll, the flags read (a lone Alt
  // press waits until they are), the key taken.
  for (int i = 0; i < 4 * KeyboardState::CAPACITY && (kb.pending() > 0 || kb.input_waiting()); ++i) {
    kb.step();
    (void)kb.flags();
    uint16_t w = 0;
    if (kb.take(w)) ++keys_out;
    (void)kb.flags();   // as every pass reads them: an Alt press waits until seen
  }
  // Every key comes out (the menu key stands for Alt and gives none).
  if (keys_out != keys_in) __builtin_trap();
  return 0;
}
