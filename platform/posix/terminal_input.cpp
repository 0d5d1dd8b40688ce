/*
 * Turns the first sequence in a byte buffer into input events and, separately, turns keys into
 * BIOS key words. decode_input picks a decoder by the leading bytes: a plain character, ESC [, ESC
 * O, or ESC as an Alt prefix. A result with consumed 0 asks the caller to try again with more
 * bytes or with timed_out set, while a swallowed sequence has a length but no events. No state is
 * kept between calls, so a partial sequence is decoded again from its start. bios_word then takes
 * the key, character and modifiers of an event.
 */
#include "platform/posix/terminal_input.h"

#include "platform/keyboard.h"
#include "platform/posix/terminal_cp437.h"

namespace platform::term {
namespace {

// Longest control sequence we wait for; anything longer is noise.
constexpr int MAX_SEQUENCE = 96;

// Fields and sub-fields beyond these limits are scanned but not stored, so long input cannot write
// past the arrays.
constexpr int MAX_PARAMS = 8;
constexpr int MAX_SUBS = 8;

// value[i][s] is sub-field s of field i and means something only where present is set: "1;5:3"
// gives value[0][0] = 1, value[1][0] = 5, value[1][1] = 3 and a count of 2.
struct Params {
  int count = 0;
  int value[MAX_PARAMS][MAX_SUBS] = {};
  bool present[MAX_PARAMS][MAX_SUBS] = {};
  char marker = 0;         // '?', '<', '=', '>' before the digits
  char intermediate = 0;   // the last byte of 0x20..0x2F
};

// i needs no test against MAX_PARAMS because parse_params caps count there. An omitted field, such
// as the first in ";5", gives the fallback rather than 0.
int param(const Params& p, int i, int sub, int fallback) {
  if (i >= p.count || sub >= MAX_SUBS || !p.present[i][sub]) return fallback;
  return p.value[i][sub];
}

// Parameter bytes p[0..n) as ';' fields of ':' sub-fields. Numbers are
// clamped so that no input overflows.
Params parse_params(const uint8_t* p, int n) {
  Params out;
  int i = 0;
  if (n > 0 && (p[0] == '?' || p[0] == '<' || p[0] == '=' || p[0] == '>')) {
    out.marker = static_cast<char>(p[0]);
    i = 1;
  }
  int field = 0, sub = 0;
  bool any = false;
  for (; i < n; ++i) {
    const uint8_t c = p[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (field < MAX_PARAMS && sub < MAX_SUBS) {
        int& v = out.value[field][sub];
        // Digits are ignored once the value reaches 1000000, so the largest result is 9999999,
        // which fits an int.
        if (v < 1000000) v = v * 10 + (c - '0');
        out.present[field][sub] = true;
      }
    } else if (c == ';') {
      any = true;
      ++field;
      sub = 0;
    } else if (c == ':') {
      any = true;
      ++sub;
    }
  }
  // No parameter bytes, or a marker alone, give 0 fields; a lone ';' gives 2, both absent.
  // decode_csi relies on 0 to recognize focus reports and the Linux console's function keys.
  out.count = any ? (field < MAX_PARAMS ? field + 1 : MAX_PARAMS) : 0;
  return out;
}

// m = 6 leaves bits 5, which is Shift with Ctrl. An m of 0 or 1 means no modifier, and bits above
// these three are dropped.
uint8_t xterm_mods(int m) {
  if (m <= 1) return 0;
  const int bits = m - 1;
  uint8_t mods = 0;
  if (bits & 1) mods |= MOD_SHIFT;
  if (bits & 2) mods |= MOD_ALT;
  if (bits & 4) mods |= MOD_CTRL;
  return mods;
}

// Leaves action at 1 (press) and kitty false; finish_key sets both for sequences that say more.
InputEvent key_event(Key key, uint8_t mods, uint8_t ch = 0) {
  InputEvent e;
  e.kind = EventKind::key;
  e.key = key;
  e.mods = mods;
  e.ch = ch;
  return e;
}

DecodeResult one(int consumed, const InputEvent& e) {
  DecodeResult r;
  r.consumed = consumed;
  r.count = 1;
  r.events[0] = e;
  return r;
}

// consumed must be above 0 here, or the result would read as a request for more bytes.
DecodeResult swallowed(int consumed) {
  DecodeResult r;
  r.consumed = consumed;
  return r;
}

// A single byte or UTF-8 character (no ESC) at the start of buf.
DecodeResult decode_plain(const uint8_t* buf, int len, bool timed_out) {
  const uint8_t b = buf[0];
  // These codes must be picked out before the general control-code test below, which would turn
  // Tab into Ctrl+I. Line feed counts as Ctrl+Enter, for which bios_word gives 0x1C0A.
  switch (b) {
    case 0x0D: return one(1, key_event(Key::enter, 0));
    case 0x0A: return one(1, key_event(Key::enter, MOD_CTRL));
    case 0x09: return one(1, key_event(Key::tab, 0));
    case 0x08:
    case 0x7F: return one(1, key_event(Key::backspace, 0));
    default: break;
  }
  // Other control codes stay in ch as they are: Ctrl+A is 1 with MOD_CTRL, and bios_word passes
  // such a value to control_word.
  if (b < 0x20) return one(1, key_event(Key::character, MOD_CTRL, b));
  if (b < 0x80) return one(1, key_event(Key::character, 0, b));
  // The lead byte gives the length and the top bits of the code point. For 0xC3 0xA9, need is 2
  // and cp starts as 3; the loop makes it 3 << 6 | 0x29 = 0xE9.
  int need = 0;
  uint32_t cp = 0;
  if ((b & 0xE0) == 0xC0) {
    need = 2;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    need = 3;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    need = 4;
    cp = b & 0x07;
  } else {
    return swallowed(1);   // a stray continuation byte or an 8-bit meta byte
  }
  for (int i = 1; i < need; ++i) {
    // A character cut off by the end of the buffer waits for its remaining bytes; after the
    // timeout what there is of it is dropped.
    if (i >= len) return timed_out ? swallowed(len) : DecodeResult{};
    // Byte i does not belong to this character, so only the i bytes before it are dropped and the
    // next call starts at it. It may be an ESC that begins a new sequence.
    if ((buf[i] & 0xC0) != 0x80) return swallowed(i);
    cp = cp << 6 | (buf[i] & 0x3F);
  }
  const int byte = unicode_to_cp437(cp);
  if (byte < 0) return swallowed(need);
  return one(need, key_event(Key::character, 0, static_cast<uint8_t>(byte)));
}

// The key for a code point that the kitty protocol or modifyOtherKeys
// reports, with its modifiers.
bool key_from_code_point(uint32_t cp, uint8_t mods, InputEvent& out) {
  // These keys have to be matched first because unicode_to_cp437 maps only printable characters
  // and would reject them. On false, out is left untouched.
  switch (cp) {
    case 27: out = key_event(Key::esc, mods); return true;
    case 13: out = key_event(Key::enter, mods); return true;
    case 9: out = key_event(Key::tab, mods); return true;
    case 127:
    case 8: out = key_event(Key::backspace, mods); return true;
    default: break;
  }
  const int byte = unicode_to_cp437(cp);
  if (byte < 0) return false;
  out = key_event(Key::character, mods, static_cast<uint8_t>(byte));
  return true;
}

// mods is added to the modifiers of the sequence itself, so number 25 is Shift+F3 even without a
// modifier parameter.
struct TildeKey {
  uint8_t number;
  Key key;
  uint8_t mods;
};

// Terminals differ, so Home is both 1 and 7 and End both 4 and 8. Number 27 must stay out of the
// table: decode_tilde handles it earlier as the modifyOtherKeys form.
constexpr TildeKey tilde_keys[] = {
    {1, Key::home, 0},  {2, Key::ins, 0},   {3, Key::del, 0},   {4, Key::end, 0},
    {5, Key::pgup, 0},  {6, Key::pgdn, 0},  {7, Key::home, 0},  {8, Key::end, 0},
    {11, Key::f1, 0},   {12, Key::f2, 0},   {13, Key::f3, 0},   {14, Key::f4, 0},
    {15, Key::f5, 0},   {17, Key::f6, 0},   {18, Key::f7, 0},   {19, Key::f8, 0},
    {20, Key::f9, 0},   {21, Key::f10, 0},  {23, Key::f11, 0},  {24, Key::f12, 0},
    // The Linux console and rxvt send Shift+F3..F10 as F13..F20.
    {25, Key::f3, MOD_SHIFT}, {26, Key::f4, MOD_SHIFT}, {28, Key::f5, MOD_SHIFT},
    {29, Key::f6, MOD_SHIFT}, {31, Key::f7, MOD_SHIFT}, {32, Key::f8, MOD_SHIFT},
    {33, Key::f9, MOD_SHIFT}, {34, Key::f10, MOD_SHIFT},
};

// ch is 0 for keys other than Key::character.
struct KittyKey {
  uint32_t code;
  Key key;
  uint8_t ch;
};

constexpr KittyKey kitty_keypad[] = {
    {57399, Key::character, '0'}, {57400, Key::character, '1'}, {57401, Key::character, '2'},
    {57402, Key::character, '3'}, {57403, Key::character, '4'}, {57404, Key::character, '5'},
    {57405, Key::character, '6'}, {57406, Key::character, '7'}, {57407, Key::character, '8'},
    {57408, Key::character, '9'}, {57409, Key::character, '.'}, {57410, Key::character, '/'},
    {57411, Key::character, '*'}, {57412, Key::character, '-'}, {57413, Key::character, '+'},
    {57414, Key::enter, 0},       {57415, Key::character, '='}, {57416, Key::character, ','},
    {57417, Key::left, 0},        {57418, Key::right, 0},       {57419, Key::up, 0},
    {57420, Key::down, 0},        {57421, Key::pgup, 0},        {57422, Key::pgdn, 0},
    {57423, Key::home, 0},        {57424, Key::end, 0},         {57425, Key::ins, 0},
    {57426, Key::del, 0},
};

// An action outside 1..3 counts as a press. A release changes the event kind, so a reader that
// acts only on EventKind::key does not type the key a second time when it goes up.
DecodeResult finish_key(int consumed, InputEvent e, int action, bool kitty) {
  e.action = static_cast<uint8_t>(action < 1 || action > 3 ? 1 : action);
  e.kitty = kitty;
  if (e.action == 3) e.kind = EventKind::key_release;
  return one(consumed, e);
}

// The fields are code:shifted code ; modifiers:action ; text. For "97:65;2:1;65" code is 97, m is
// 2 (Shift), action is 1 (press), and the text field yields one event with 'A'.
DecodeResult decode_kitty(int consumed, const Params& p) {
  const int code = param(p, 0, 0, 0);
  const int m = param(p, 1, 0, 1);
  const int action = param(p, 1, 1, 1);
  const int bits = m > 0 ? m - 1 : 0;
  uint8_t mods = xterm_mods(m);

  if (code >= 57441 && code <= 57452) {
    // Indexed by code - 57441 and holding ModKey values, with -1 for modifier keys that ModKey
    // lacks: 57447 has index 6, which gives 1, right_shift.
    static constexpr int8_t which[12] = {0, 2, 4, -1, -1, -1, 1, 3, 5, -1, -1, -1};
    const int w = which[code - 57441];
    if (w < 0) return swallowed(consumed);
    InputEvent e;
    e.kind = EventKind::modifier;
    e.mod_key = static_cast<ModKey>(w);
    e.mods = mods;
    e.action = static_cast<uint8_t>(action < 1 || action > 3 ? 1 : action);
    e.kitty = true;
    return one(consumed, e);
  }
  // The keypad has to be looked up before the range test below, which would swallow its codes too:
  // 57399 lies within 57344..63743.
  for (const KittyKey& k : kitty_keypad) {
    if (static_cast<int>(k.code) != code) continue;
    return finish_key(consumed, key_event(k.key, mods, k.ch), action, true);
  }
  if (code >= 57344 && code <= 63743) return swallowed(consumed);   // other functional keys
  if (code <= 0) return swallowed(consumed);

  InputEvent e;
  // The text is used unless the event is a release or Alt or Ctrl is held (bits 6). With those
  // modifiers the key itself matters, so the code point below decides.
  if (action != 3 && !(bits & 6) && param(p, 2, 0, -1) >= 0) {
    // The text the key types: one event per character, keeping the order.
    DecodeResult r;
    r.consumed = consumed;
    for (int s = 0; s < MAX_SUBS && r.count < MAX_EVENTS_PER_SEQUENCE; ++s) {
      const int cp = param(p, 2, s, -1);
      if (cp < 0) break;
      // A character that the code page lacks is skipped without ending the loop. If none can be
      // mapped, the sequence is still consumed, with no events.
      if (!key_from_code_point(static_cast<uint32_t>(cp), mods & MOD_SHIFT, e)) continue;
      e.kitty = true;
      e.action = static_cast<uint8_t>(action);
      r.events[r.count++] = e;
    }
    return r;
  }
  // With Shift held, the shifted code sent by the terminal is preferred, since it follows the
  // user's layout: 97:65 gives 'A'. If it is absent, the base code is used and Shift shows only in
  // mods.
  const int shifted = param(p, 0, 1, -1);
  const uint32_t cp = static_cast<uint32_t>((mods & MOD_SHIFT) && shifted > 0 ? shifted : code);
  if (!key_from_code_point(cp, mods, e)) return swallowed(consumed);
  return finish_key(consumed, e, action, true);
}

// extra_mods is the modifier that rxvt expresses by the last byte instead of a parameter: ESC [ 3
// ^ is Ctrl+Del, ESC [ 3 $ is Shift+Del and ESC [ 3 @ is both together.
DecodeResult decode_tilde(int consumed, const Params& p, uint8_t extra_mods) {
  const int n = param(p, 0, 0, 0);
  const uint8_t mods = static_cast<uint8_t>(xterm_mods(param(p, 1, 0, 1)) | extra_mods);
  const int action = param(p, 1, 1, 1);
  // Here the key is in the third field, not the first: 27;5;105 is Ctrl with code point 105, 'i',
  // which a plain control byte could not tell from Tab.
  if (n == 27) {   // modifyOtherKeys: CSI 27 ; m ; code point ~
    InputEvent e;
    if (!key_from_code_point(static_cast<uint32_t>(param(p, 2, 0, 0)), mods, e))
      return swallowed(consumed);
    return finish_key(consumed, e, 1, false);
  }
  // An action sub-field marks the key as a kitty form: 3;5:1 sets the event's kitty flag, 3;5 does
  // not. KeyboardState takes the modifiers of a kitty event as the true state of the modifier
  // keys.
  for (const TildeKey& t : tilde_keys)
    if (t.number == n)
      return finish_key(consumed, key_event(t.key, static_cast<uint8_t>(mods | t.mods)), action,
                        p.present[1][1]);
  return swallowed(consumed);
}

// Shared by the ESC [ and ESC O forms. Key::none tells the caller to go on to its other final
// bytes.
Key letter_key(uint8_t final) {
  switch (final) {
    case 'A': return Key::up;
    case 'B': return Key::down;
    case 'C': return Key::right;
    case 'D': return Key::left;
    case 'H': return Key::home;
    case 'F': return Key::end;
    case 'P': return Key::f1;
    case 'Q': return Key::f2;
    case 'R': return Key::f3;
    case 'S': return Key::f4;
    default: return Key::none;
  }
}

// Finds the parameters, intermediates and final byte before giving them a meaning, so the whole
// length is known even for a sequence that is then ignored. The order of the tests after that
// matters, because replies and keys share final bytes.
DecodeResult decode_csi(const uint8_t* buf, int len, bool timed_out, bool awaiting_report) {
  // buf starts with ESC [.
  int i = 2;
  const int param_start = i;
  while (i < len && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;
  const int param_end = i;
  Params p = parse_params(buf + param_start, param_end - param_start);
  // rxvt's Shift form ends with '$' and has no final byte.
  if (i < len && buf[i] == '$' && p.marker == 0) return decode_tilde(i + 1, p, MOD_SHIFT);
  while (i < len && buf[i] >= 0x20 && buf[i] <= 0x2F) p.intermediate = static_cast<char>(buf[i++]);
  // There is no final byte yet. A run longer than MAX_SEQUENCE is dropped at once, so that endless
  // noise cannot keep the decoder waiting.
  if (i >= len) {
    if (i > MAX_SEQUENCE) return swallowed(i);
    if (!timed_out) return {};
    if (i == 2) {   // ESC [ and nothing else: Alt+[
      return one(2, key_event(Key::character, MOD_ALT, '['));
    }
    return swallowed(i);
  }
  const uint8_t final = buf[i];
  // The byte at i is not consumed, so an ESC standing there starts the next sequence. With nothing
  // between it and ESC [, the two bytes are taken as typed.
  if (final < 0x40 || final > 0x7E) {   // broken off by another byte
    if (i == 2) return one(2, key_event(Key::character, MOD_ALT, '['));
    return swallowed(i);
  }
  const int consumed = i + 1;

  // Replies to queries; a missing field reads as 0. ESC [ ? 1 ; 2 c gives device_attributes with a
  // = 1 and b = 2.
  if (p.marker == '?') {
    InputEvent e;
    e.a = param(p, 0, 0, 0);
    e.b = param(p, 1, 0, 0);
    if (final == 'u') {
      e.kind = EventKind::kitty_flags;
    } else if (final == 'c') {
      e.kind = EventKind::device_attributes;
    } else if (final == 'y' && p.intermediate == '$') {
      e.kind = EventKind::mode_report;
    } else {
      return swallowed(consumed);
    }
    return one(consumed, e);
  }
  // Below, the final byte is read as a key, which holds only without a marker or intermediate. The
  // reply ESC [ > 1 ; 2 c would otherwise come out as Shift+Right.
  if (p.marker != 0 || p.intermediate != 0) return swallowed(consumed);

  // The second '[' has passed as a final byte, so the real one follows it and may not have arrived
  // yet. 'C' gives f1 + 2 = f3, which needs f1..f5 to stay consecutive in Key.
  if (final == '[' && p.count == 0) {   // Linux console F1..F5: ESC [ [ A..E
    if (consumed >= len) return timed_out ? swallowed(consumed) : DecodeResult{};
    const uint8_t c = buf[consumed];
    if (c >= 'A' && c <= 'E')
      return one(consumed + 1, key_event(static_cast<Key>(static_cast<int>(Key::f1) + (c - 'A')), 0));
    return swallowed(consumed + 1);
  }
  // 1;5R can be a cursor at row 1, column 5 or Ctrl+F3. Only the caller knows whether a report is
  // due, so this test must come before letter_key.
  if (final == 'R' && awaiting_report && p.count == 2) {
    InputEvent e;
    e.kind = EventKind::cursor_report;
    e.a = param(p, 0, 0, 0);
    e.b = param(p, 1, 0, 0);
    return one(consumed, e);
  }
  const Key lk = letter_key(final);
  if (lk != Key::none) {
    // A report that arrives when none is awaited, such as 12;40R, is dropped instead of becoming
    // F3: the key form has 1 in the first field.
    if (final == 'R' && p.count == 2 && param(p, 0, 0, 1) != 1) return swallowed(consumed);
    return finish_key(consumed, key_event(lk, xterm_mods(param(p, 1, 0, 1))), param(p, 1, 1, 1),
                      p.present[1][1]);
  }
  // rxvt marks Shift+arrow by a lower-case letter, so there is no modifier parameter to read.
  switch (final) {
    case 'a': return one(consumed, key_event(Key::up, MOD_SHIFT));
    case 'b': return one(consumed, key_event(Key::down, MOD_SHIFT));
    case 'c': return one(consumed, key_event(Key::right, MOD_SHIFT));
    case 'd': return one(consumed, key_event(Key::left, MOD_SHIFT));
    case 'Z':
      return one(consumed,
                 key_event(Key::tab, static_cast<uint8_t>(xterm_mods(param(p, 1, 0, 1)) | MOD_SHIFT)));
    case '~': return decode_tilde(consumed, p, 0);
    case '^': return decode_tilde(consumed, p, MOD_CTRL);
    case '@':
      if (p.count == 0) return swallowed(consumed);
      return decode_tilde(consumed, p, MOD_CTRL | MOD_SHIFT);
    case 'u': return decode_kitty(consumed, p);
    case 'I':
      if (p.count == 0) {
        InputEvent e;
        e.kind = EventKind::focus_in;
        return one(consumed, e);
      }
      return swallowed(consumed);
    case 'O':
      if (p.count == 0) {
        InputEvent e;
        e.kind = EventKind::focus_out;
        return one(consumed, e);
      }
      return swallowed(consumed);
    default: return swallowed(consumed);
  }
}

DecodeResult decode_ss3(const uint8_t* buf, int len, bool timed_out) {
  // buf starts with ESC O; old Konsole puts a modifier digit before the final.
  int i = 2;
  // ESC O 5 P leaves m = 5 and gives Ctrl+F1; without digits m stays 0, no modifier. The limit on
  // i allows four digits, so m cannot overflow.
  int m = 0;
  while (i < len && buf[i] >= '0' && buf[i] <= '9' && i < 6) m = m * 10 + (buf[i++] - '0');
  if (i >= len) {
    if (!timed_out) return {};
    if (i == 2) return one(2, key_event(Key::character, MOD_ALT, 'O'));
    return swallowed(i);
  }
  const uint8_t final = buf[i];
  const int consumed = i + 1;
  const uint8_t mods = xterm_mods(m);
  const Key lk = letter_key(final);
  if (lk != Key::none) return one(consumed, key_event(lk, mods));
  if (final >= 'a' && final <= 'd') {   // rxvt Ctrl+arrows
    static constexpr Key arrows[4] = {Key::up, Key::down, Key::right, Key::left};
    return one(consumed, key_event(arrows[final - 'a'], MOD_CTRL));
  }
  if (final == 'M') return one(consumed, key_event(Key::enter, mods));
  if (final >= 'j' && final <= 'y') {   // application keypad
    // Indexed by distance from 'j', so the order is fixed: 'p' - 'j' = 6 gives '0' and 'y' - 'j' =
    // 15 gives '9'.
    static constexpr char keypad[] = "*+,-./0123456789";
    return one(consumed, key_event(Key::character, mods, static_cast<uint8_t>(keypad[final - 'j'])));
  }
  if (final == 'X') return one(consumed, key_event(Key::character, mods, '='));
  // A byte that cannot end a sequence is left for the next call; the i bytes before it are
  // dropped.
  if (final < 0x40 || final > 0x7E) return swallowed(i);
  return swallowed(consumed);
}

// extra is the number of prefix bytes in front of what r describes. A request for more bytes must
// pass unchanged, since adding extra would turn it into a swallowed prefix.
DecodeResult with_alt(DecodeResult r, int extra) {
  if (r.consumed == 0) return r;
  r.consumed += extra;
  for (int i = 0; i < r.count; ++i)
    if (r.events[i].kind == EventKind::key) r.events[i].mods |= MOD_ALT;
  return r;
}

}  // namespace

DecodeResult decode_input(const uint8_t* buf, int len, bool timed_out, bool awaiting_report) {
  if (len <= 0) return {};
  if (buf[0] != 0x1B) return decode_plain(buf, len, timed_out);
  // A single ESC may be the Esc key or the start of a sequence; the timeout alone decides.
  if (len == 1) return timed_out ? one(1, key_event(Key::esc, 0)) : DecodeResult{};
  const uint8_t c = buf[1];
  if (c == '[') return decode_csi(buf, len, timed_out, awaiting_report);
  if (c == 'O') return decode_ss3(buf, len, timed_out);
  if (c == 0x1B) {
    // After the timeout only the first ESC is reported, and the second stays in the buffer for the
    // next call.
    if (len == 2) return timed_out ? one(1, key_event(Key::esc, 0)) : DecodeResult{};
    if (buf[2] == '[' || buf[2] == 'O') {
      // Alt plus a special key. A lone "ESC ESC [" that timed out is Esc, then Alt+[.
      DecodeResult inner = decode_input(buf + 1, len - 1, timed_out, false);
      // For ESC ESC [ A the inner call sees ESC [ A and returns Up with 3 bytes; with_alt makes
      // that Alt+Up with 4.
      if (inner.consumed == 0) return inner;
      if (inner.count == 1 && inner.events[0].key == Key::character &&
          inner.events[0].mods == MOD_ALT)
        return one(1, key_event(Key::esc, 0));
      return with_alt(inner, 1);
    }
    // ESC ESC x is Esc followed by Alt+x, so the second ESC is kept to prefix the x.
    return one(1, key_event(Key::esc, 0));
  }
  if (c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X') {
    // A string sequence runs to BEL or ESC \. Typed Alt+Shift+P etc. look the
    // same until the terminator fails to come.
    for (int i = 2; i < len && i < 4096; ++i) {
      if (buf[i] == 0x07) return swallowed(i + 1);
      if (buf[i] == 0x1B && i + 1 < len && buf[i + 1] == '\\') return swallowed(i + 2);
    }
    // After the timeout, the bytes fall through to the Alt case: ESC P becomes Alt with 'P', and
    // any bytes behind it are decoded by later calls.
    if (!timed_out) return {};
  }
  return with_alt(decode_plain(buf + 1, len - 1, timed_out), 1);
}

// Both characters of a key give the same code, so letters are folded to lower case first. The rows
// follow the physical key order, as the code is the row's base plus the index: 'W' is index 1 of
// row_q and gives 0x11.
uint8_t scan_code_of(uint8_t c) {
  static constexpr char row_q[] = "qwertyuiop";   // 0x10..0x19
  static constexpr char row_a[] = "asdfghjkl";    // 0x1E..0x26
  static constexpr char row_z[] = "zxcvbnm";      // 0x2C..0x32
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  for (int i = 0; row_q[i]; ++i)
    if (row_q[i] == c) return static_cast<uint8_t>(0x10 + i);
  for (int i = 0; row_a[i]; ++i)
    if (row_a[i] == c) return static_cast<uint8_t>(0x1E + i);
  for (int i = 0; row_z[i]; ++i)
    if (row_z[i] == c) return static_cast<uint8_t>(0x2C + i);
  switch (c) {
    case '1': case '!': return 0x02;
    case '2': case '@': return 0x03;
    case '3': case '#': return 0x04;
    case '4': case '$': return 0x05;
    case '5': case '%': return 0x06;
    case '6': case '^': return 0x07;
    case '7': case '&': return 0x08;
    case '8': case '*': return 0x09;
    case '9': case '(': return 0x0A;
    case '0': case ')': return 0x0B;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    case ' ': return 0x39;
    default: return 0;
  }
}

namespace {

// In each word the high byte is the scan code and the low byte the character, 0 if there is none:
// 0x1C0D is scan code 0x1C with a carriage return.
struct SpecialWords {
  Key key;
  uint16_t plain, shift, ctrl, alt;
};

constexpr SpecialWords special_words[] = {
    {Key::up, 0x4800, 0x4800, 0x8D00, 0x9800},    {Key::down, 0x5000, 0x5000, 0x9100, 0xA000},
    {Key::right, 0x4D00, 0x4D00, 0x7400, 0x9D00}, {Key::left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {Key::home, 0x4700, 0x4700, 0x7700, 0x9700},  {Key::end, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {Key::ins, 0x5200, 0x5200, 0x9200, 0xA200},   {Key::del, 0x5300, 0x5300, 0x9300, 0xA300},
    {Key::pgup, 0x4900, 0x4900, 0x8400, 0x9900},  {Key::pgdn, 0x5100, 0x5100, 0x7600, 0xA100},
    {Key::f1, 0x3B00, 0x5400, 0x5E00, 0x6800},    {Key::f2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {Key::f3, 0x3D00, 0x5600, 0x6000, 0x6A00},    {Key::f4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {Key::f5, 0x3F00, 0x5800, 0x6200, 0x6C00},    {Key::f6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {Key::f7, 0x4100, 0x5A00, 0x6400, 0x6E00},    {Key::f8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {Key::f9, 0x4300, 0x5C00, 0x6600, 0x7000},    {Key::f10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {Key::f11, 0x8500, 0x8700, 0x8900, 0x8B00},   {Key::f12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {Key::esc, 0x011B, 0x011B, 0x011B, 0x0100},   {Key::enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {Key::backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {Key::tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
};

// Codes 1..26 belong to the letters: 3 is 'c' with scan code 0x2E, which gives 0x2E03. The codes
// in the switch come from other keys, whose scan codes cannot be worked out that way.
uint16_t control_word(uint8_t code) {
  switch (code) {
    case 0x00: return 0x0300;
    case 0x1B: return 0x011B;
    case 0x1C: return 0x2B1C;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    default: break;
  }
  if (code >= 1 && code <= 26)
    return static_cast<uint16_t>(scan_code_of(static_cast<uint8_t>('a' + code - 1)) << 8 | code);
  return 0;
}

}  // namespace

uint16_t bios_word(Key key, uint8_t ch, uint8_t mods) {
  if (key == Key::none) return 0;
  if (key != Key::character) {
    for (const SpecialWords& s : special_words) {
      if (s.key != key) continue;
      // Only one modifier can choose the word, so with several held Alt goes before Ctrl and Ctrl
      // before Shift.
      if (mods & MOD_ALT) return s.alt;
      if (mods & MOD_CTRL) return s.ctrl;
      if (mods & MOD_SHIFT) return s.shift;
      return s.plain;
    }
    return 0;
  }
  if (ch < 0x20) {
    // A control code typed with Ctrl; with Alt as well it is the key alone.
    const uint16_t w = control_word(ch);
    // Ctrl+Alt+A arrives as code 1; its word 0x1E01 loses the character and becomes 0x1E00.
    if ((mods & MOD_ALT) && w != 0 && ch != 0x1B) return static_cast<uint16_t>(w & 0xFF00);
    return w;
  }
  if (ch >= 0x80) return ch;   // no key of the US layout: scan code 0
  if (ch == 0x7F) return 0x0E7F;
  if (mods & MOD_ALT) {
    if (ch == ' ') return 0x3920;
    // Alt with the digit row has codes of its own instead of the keys' scan codes: Alt+1 gives
    // 0x7800 and Alt+9 gives 0x8000.
    if (ch >= '1' && ch <= '9') return static_cast<uint16_t>((0x78 + (ch - '1')) << 8);
    if (ch == '0') return 0x8100;
    if (ch == '-') return 0x8200;
    if (ch == '=') return 0x8300;
    return static_cast<uint16_t>(scan_code_of(ch) << 8);
  }
  if (mods & MOD_CTRL) {
    // ch | 0x20 folds the case, so 'C' and 'c' both become 3 and give the same word as the control
    // byte itself.
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
      return control_word(static_cast<uint8_t>((ch | 0x20) - 'a' + 1));
    switch (ch) {
      case ' ': return 0x3920;
      case '@': case '2': return 0x0300;
      case '[': return 0x011B;
      case '\\': return 0x2B1C;
      case ']': return 0x1B1D;
      case '^': case '6': return 0x071E;
      case '_': case '-': return 0x0C1F;
      default: return 0;
    }
  }
  // ch already is the shifted character, so Shift needs no case of its own: 'A' gives 0x1E41 and
  // 'a' gives 0x1E61.
  return static_cast<uint16_t>(scan_code_of(ch) << 8 | ch);
}

uint8_t linux_shift_state_to_bios(uint8_t state) {
  uint8_t flags = 0;
  if (state & 0x10) flags |= SHIFT_LEFT;
  if (state & 0x20) flags |= SHIFT_RIGHT;
  // The general Shift bit does not tell the side, so it counts as left Shift only when neither
  // side bit is set: 0x21 gives SHIFT_RIGHT alone.
  if ((state & 0x01) && !(flags & (SHIFT_LEFT | SHIFT_RIGHT))) flags |= SHIFT_LEFT;
  if (state & (0x04 | 0x40 | 0x80)) flags |= SHIFT_CTRL;
  if (state & 0x08) flags |= SHIFT_ALT;   // AltGr (bit 1) types characters: not Alt
  return flags;
}

}  // namespace platform::term
