/*
 * Turns environment variables into a TerminalSettings value. TERM gives the first guess at
 * colours, cursor and erasing; the KP_ variables are applied after it, so KP_COLOURS wins over the
 * colours TERM suggested. A keyword or number that is not recognised leaves its setting as it was.
 */
#include "platform/posix/terminal_settings.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace platform::term {
namespace {

const char* const menu_key_names[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                      "F7", "F8", "F9", "F10", "F11", "F12"};

bool starts_with(const char* s, const char* prefix) {
  return std::string_view(s).starts_with(prefix);
}

// Terminals that know only the eight ANSI colours.
bool eight_colour_term(const char* term) {
  // A name matches whole or up to a hyphen: vt100 and vt100-w count, vt1000 does not. A match that
  // also contains "color", such as ansi-color, is not held to eight colours.
  static const char* const names[] = {"vt52", "vt100", "vt102", "vt220", "vt320", "vt420",
                                      "ansi", "dumb", "cons25", "sun"};
  for (const char* name : names)
    if (std::strcmp(term, name) == 0 || (starts_with(term, name) && term[std::strlen(name)] == '-'))
      return std::strstr(term, "color") == nullptr;
  return false;
}

// GNU screen erases in the default colours unless built with bce, and the
// old video terminals know no ECH at all.
bool erases_in_colour(const char* term) {
  if (starts_with(term, "screen")) return std::strstr(term, "bce") != nullptr;
  return !eight_colour_term(term);
}

}  // namespace

const char* menu_key_name(Key key) {
  // Relies on f1 to f12 being consecutive in Key, as does the KP_MENU_KEY loop that maps names
  // back to keys.
  const int i = static_cast<int>(key) - static_cast<int>(Key::f1);
  if (i < 0 || i >= 12) return "none";
  return menu_key_names[i];
}

TerminalSettings read_terminal_settings(EnvLookup env) {
  TerminalSettings s;
  const char* term = env("TERM");
  s.term_name = term != nullptr ? term : "";
  s.linux_term = starts_with(s.term_name, "linux");
  if (s.linux_term) {
    s.style.colours = ColourMode::linux_console;
    s.style.linux_cursor = true;
    s.modify_other_keys = false;
  } else if (eight_colour_term(s.term_name)) {
    s.style.colours = ColourMode::ansi8;
  }
  // Erasing follows TERM alone: a colour mode forced by KP_COLOURS below changes neither this nor
  // linux_cursor.
  s.style.erase_in_colour = erases_in_colour(s.term_name);

  if (const char* v = env("KP_COLOURS")) {
    if (std::strcmp(v, "16") == 0) {
      s.style.colours = ColourMode::bright16;
      s.colours_forced = true;
    } else if (std::strcmp(v, "8") == 0) {
      s.style.colours = ColourMode::ansi8;
      s.colours_forced = true;
    } else if (strcasecmp(v, "linux") == 0) {
      s.style.colours = ColourMode::linux_console;
      s.colours_forced = true;
    }
  }
  if (const char* v = env("KP_ESC_TIMEOUT")) {
    char* end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    // The whole text must be a number from 1 to 2000, so 50ms, 0 and 2001 are ignored. A number
    // too large for long is clamped by strtol and fails the range test as well.
    if (end != v && *end == 0 && ms >= 1 && ms <= 2000) s.esc_ms = static_cast<int>(ms);
  }
  if (const char* v = env("KP_MENU_KEY")) {
    if (strcasecmp(v, "none") == 0) s.menu_key = Key::none;
    for (int i = 0; i < 12; ++i)
      if (strcasecmp(v, menu_key_names[i]) == 0)
        s.menu_key = static_cast<Key>(static_cast<int>(Key::f1) + i);
  }
  if (const char* v = env("KP_KEYBOARD")) {
    if (strcasecmp(v, "legacy") == 0) s.probe_kitty = false;
  }
  if (const char* v = env("KP_SOUND")) {
    if (strcasecmp(v, "off") == 0) s.sound = false;
  }
  if (const char* v = env("KP_PALETTE")) {
    if (strcasecmp(v, "classic") == 0) s.classic_palette = true;
  }
  s.log_path = env("KP_LOG");
  return s;
}

}  // namespace platform::term
