// How the terminal layer is set up: the environment variables users set
// and what TERM says about colours.
#pragma once

#include "platform/posix/terminal_input.h"
#include "platform/posix/terminal_output.h"

namespace platform::term {

struct TerminalSettings {
  int esc_ms = 30;                 // KP_ESC_TIMEOUT: a lone ESC is the Esc key after this
  Key menu_key = Key::f10;         // KP_MENU_KEY: stands for Alt pressed and released alone
  OutputStyle style;               // KP_COLOURS and TERM
  bool colours_forced = false;
  bool linux_term = false;         // TERM=linux: the console's own sequences
  bool probe_kitty = true;         // KP_KEYBOARD=legacy: never ask for the kitty protocol
  bool modify_other_keys = true;
  bool sound = true;               // KP_SOUND=off: no bell, no tones
  bool classic_palette = false;    // KP_PALETTE=classic: the text-mode colours while running
  const char* log_path = nullptr;  // KP_LOG: a line about the chosen modes goes there
  const char* term_name = "";
};

using EnvLookup = char* (*)(const char*);

TerminalSettings read_terminal_settings(EnvLookup env);

// "F1".."F12" or "none".
const char* menu_key_name(Key key);

}  // namespace platform::term
