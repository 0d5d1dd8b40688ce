// Environment variables and TERM choose the terminal layer's modes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/posix/terminal_settings.h"

using namespace platform::term;

namespace {

// Kept outside the tests because lookup is a plain function and cannot carry a map of its own.
std::map<std::string, std::string> env_vars;

// Follows getenv: null for a variable that is not set, an empty string for one set to nothing. The
// pointer leads into env_vars and holds until the next call of with.
char* lookup(const char* name) {
  const auto it = env_vars.find(name);
  return it == env_vars.end() ? nullptr : it->second.data();
}

// Replaces the whole map, so no variable from an earlier call carries over.
TerminalSettings with(std::map<std::string, std::string> vars) {
  env_vars = std::move(vars);
  return read_terminal_settings(lookup);
}

}  // namespace

TEST(TerminalSettings, TermChoosesColoursAndCursorSequences) {
  struct Case {
    const char* term;
    ColourMode colours;
    bool linux_cursor;
  } cases[] = {
      {"xterm-256color", ColourMode::bright16, false}, {"tmux-256color", ColourMode::bright16, false},
      {"screen", ColourMode::bright16, false},         {"linux", ColourMode::linux_console, true},
      {"vt220", ColourMode::ansi8, false},             {"vt100-am", ColourMode::ansi8, false},
      {"ansi", ColourMode::ansi8, false},
  };
  for (const Case& c : cases) {
    const TerminalSettings s = with({{"TERM", c.term}});
    EXPECT_EQ(s.style.colours, c.colours) << c.term;
    EXPECT_EQ(s.style.linux_cursor, c.linux_cursor) << c.term;
  }
  EXPECT_EQ(with({}).style.colours, ColourMode::bright16);
}

// For screen, erasing in colour is taken as absent unless the name ends in bce, the usual mark for
// background colour erase. An empty TERM is treated like a capable terminal.
TEST(TerminalSettings, TermTellsWhetherErasesFillWithTheBackgroundColour) {
  struct Case {
    const char* term;
    bool erase;
  } cases[] = {
      {"xterm-256color", true}, {"tmux-256color", true}, {"linux", true},  {"", true},
      {"screen", false},        {"screen-256color", false}, {"screen-256color-bce", true},
      {"vt220", false},         {"vt100-am", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(with({{"TERM", c.term}}).style.erase_in_colour, c.erase) << c.term;
}

TEST(TerminalSettings, EnvironmentOverrides) {
  TerminalSettings s = with({{"TERM", "linux"}, {"KP_COLOURS", "16"}, {"KP_ESC_TIMEOUT", "80"},
                             {"KP_MENU_KEY", "f12"}, {"KP_KEYBOARD", "legacy"}, {"KP_SOUND", "off"}});
  // The variable wins over what TERM=linux would choose, which is linux_console.
  EXPECT_EQ(s.style.colours, ColourMode::bright16);
  EXPECT_EQ(s.esc_ms, 80);
  EXPECT_EQ(s.menu_key, Key::f12);
  EXPECT_FALSE(s.probe_kitty);
  EXPECT_FALSE(s.sound);
  // Here none is a valid choice that leaves no menu key, unlike F13 below, which falls back to
  // F10.
  EXPECT_EQ(with({{"KP_MENU_KEY", "none"}}).menu_key, Key::none);
  // Nonsense keeps the defaults.
  s = with({{"KP_ESC_TIMEOUT", "0"}, {"KP_MENU_KEY", "F13"}, {"KP_COLOURS", "many"}});
  EXPECT_EQ(s.esc_ms, 30);
  EXPECT_EQ(s.menu_key, Key::f10);
  EXPECT_EQ(s.style.colours, ColourMode::bright16);
  // The number must be the whole value: trailing text rejects it and gives the default 30, not 25.
  EXPECT_EQ(with({{"KP_ESC_TIMEOUT", "25ms"}}).esc_ms, 30);
}
