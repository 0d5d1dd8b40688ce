#include "commands/panels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/settings.h"
#include "sheets/screen_order.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "screen/formatted_text.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

constexpr int16_t PASSES_PER_CHECK = 16;

enum class OpeningPhase : int16_t { open, showing, closing };
// A panel waits for the menu bar it hangs under, opens its window, draws
// into it, then watches for what makes it draw again.
enum class PanelPhase : int16_t { wait_for_menu_bar, open, draw, watching };
// The selector shows the screen menu, then holds it until the next pass.
enum class SelectorPhase : int16_t { show, hold };

// The display's shown size, the colour scheme and the comment: a change
// of any of them rebuilds the panels.
struct Watched {
  int16_t cols = 0;
  int16_t rows = 0;
  uint16_t scheme = 0;
  uint8_t comment[COMMENT_SIZE] = {};
  bool operator==(const Watched&) const = default;
};

constexpr KeyHelpPanel NONE_SHOWN_YET = static_cast<KeyHelpPanel>(-999);

struct Panels {
  // The opening screen.
  bool opening_shown = false;
  OpeningPhase opening_phase = OpeningPhase::open;
  Window* opening_box = nullptr;
  int16_t opening_last_second = -1;
  int16_t opening_changes = 0;
  int16_t opening_duration = 1;
  // The version panel.
  PanelPhase version_phase = PanelPhase::wait_for_menu_bar;
  int16_t version_pass = 0;
  Watched version_watched;
  Watched version_shown;
  Window* version_window = nullptr;
  // The version panel was rebuilt: the key-help panel is rebuilt too.
  bool panel_restart = false;
  // The key-help panel: the two help sections it shows; none shown yet
  // differs from every section and from none.
  PanelPhase keyhelp_phase = PanelPhase::wait_for_menu_bar;
  int16_t keyhelp_pass = 0;
  KeyHelpPanel shown_help[2] = {NONE_SHOWN_YET, NONE_SHOWN_YET};
  Window* keyhelp_window = nullptr;
  // The screen selector.
  bool selector_shown = false;
  SelectorPhase selector_phase = SelectorPhase::show;
};

Panels state;

Window* lowest_window() { return desktop()->above != desktop() ? desktop()->above : desktop(); }

// A panel window under the menu bar, beneath every other window; nullptr
// when there is no room for it.
Window* open_panel(int16_t col_offset, int16_t width, Frame frame) {
  const Window* bar = sheet_at(SheetId::menu_bar)->window;
  WindowDef def;
  window_define(def, static_cast<int16_t>(bar->col + col_offset), static_cast<int16_t>(bar->row + 1),
                width, 3, 0, 0, static_cast<int16_t>(width + 1), 4, frame);
  Window* w = window_open(def, &settings().palette_2);
  if (w) window_raise(w, lowest_window());
  return w;
}

// --- Opening screen -------------------------------------------------------

int16_t digit_clamped(char c, int low, int high) {
  return static_cast<int16_t>(std::clamp(c - '0', low, high));
}

uint8_t attribute_of(char c) { return static_cast<uint8_t>(std::min<int>(colour_code(c), 255)); }

void opening_open() {
  state.opening_shown = true;
  char params[5] = "0000";
  const char* line = text_line(keys::opening_params);
  for (int i = 0; i < 4 && line[i] != '\0'; ++i) params[i] = line[i];
  state.opening_duration = digit_clamped(params[1], 1, 9);
  const Frame frame = static_cast<Frame>(digit_clamped(params[2], 0, 9));
  state.opening_last_second = -1;
  state.opening_changes = 0;
  Sheet* sheet = current_sheet();
  if (sheet) sheet_set_state(sheet, SheetState::dimmed);
  Window* sheet_window = sheet ? sheet->window : nullptr;
  window_set_attr(sheet_window, attribute_of(params[3]));
  state.opening_box = text_box_open(keys::opening, frame);
  if (state.opening_box) state.opening_box->attr = attribute_of(params[0]);
  window_set_attr(sheet_window, 0xFF);
}

void opening_close() {
  state.opening_shown = false;
  window_close(state.opening_box);
  if (current_sheet()) sheet_set_state(current_sheet(), SheetState::active);
  handler_remove_self(opening_handler);
  state.opening_phase = OpeningPhase::open;
}

// --- Version panel --------------------------------------------------------

void fill_watched(Watched& w) {
  w = Watched{};
  w.cols = shown_cols();
  w.rows = shown_rows();
  w.scheme = settings().colour_scheme;
  if (const CloneImage* image = document().main)
    std::memcpy(w.comment, &image->radio_memory[ADDR_COMMENT], COMMENT_SIZE);
}

// Matches nothing watched: the next check builds the panel again.
Watched never_watched() {
  Watched w;
  w.cols = w.rows = -1;
  w.scheme = 0xFFFF;
  std::memset(w.comment, 0xFF, sizeof w.comment);
  return w;
}

// The resource line is shown as it is: it is no format, only "%%" stands
// for one "%".
void literal_percent(char* out, size_t size, const char* text) {
  size_t n = 0;
  for (const char* p = text; *p != '\0' && n + 1 < size; ++p) {
    out[n++] = *p;
    if (p[0] == '%' && p[1] == '%') ++p;
  }
  out[n] = '\0';
}

// --- Key-help panel -------------------------------------------------------

bool is_section(KeyHelpPanel panel) { return static_cast<int16_t>(panel) >= 0; }

void write_keyhelp(KeyHelpPanel panel) {
  char key[TEXT_KEY_SIZE];
  std::snprintf(key, sizeof key, keys::keyhelp_format, static_cast<int>(panel));
  Window* window = state.keyhelp_window;
  for (int16_t i = 0; window && i < window->buf_rows; ++i) {
    const char* line = text_line_n(key, i);
    if (line[0] == '#') break;
    window_put_at(window, 0, i, line);
  }
}

ColumnKind current_cell_kind() {
  const Sheet* s = current_sheet();
  if (!s || !s->columns) return ColumnKind::none;
  const ColumnKind kind = column_kind_at(s, s->cur_col);
  return kind == ColumnKind::mode_comment ? mode_row_kind(s->cur_row) : kind;
}

// The help sections the panel shows for the current cell.
void keyhelp_shown_for(KeyHelpPanel& first, KeyHelpPanel& second) {
  const Sheet* s = current_sheet();
  first = s ? s->help_panel : KeyHelpPanel::mode_table;
  second = KeyHelpPanel::none;
  if (current_cell_kind() == ColumnKind::channel_freq) {
    const SheetId number = sheet_number(s);
    const bool pane = number == SheetId::left_pane || number == SheetId::right_pane;
    second = pane ? KeyHelpPanel::channel_frequency : KeyHelpPanel::lists;
  }
}

}  // namespace

bool opening_shown() { return state.opening_shown; }

bool selector_shown() { return state.selector_shown; }

void opening_handler() {
  switch (state.opening_phase) {
    case OpeningPhase::open:
      opening_open();
      state.opening_phase = OpeningPhase::showing;
      break;
    case OpeningPhase::showing: {
      if (state.opening_box) window_raise(state.opening_box, desktop());
      const int16_t now = seconds_now();
      if (now != state.opening_last_second) {
        state.opening_last_second = now;
        ++state.opening_changes;
      }
      if (state.opening_changes > state.opening_duration) state.opening_phase = OpeningPhase::closing;
      break;
    }
    case OpeningPhase::closing:
      opening_close();
      return;
  }
  // A key (left in the buffer for the screen) or Alt ends the opening screen.
  const bool alt = alt_key_down();
  if (key_waiting_word() != 0 || alt) state.opening_phase = OpeningPhase::closing;
  if (alt)
    keep_alt_press();  // for the channel list screen, which reads it next
  else
    keyboard_set_alt_latch(false);
  if (state.opening_phase == OpeningPhase::closing)
    pass_has_work();
  else
    pass_wake_next_second();   // the box's timer counts changes of the seconds
}

namespace {

void version_run() {
  Panels& p = state;
  p.version_pass = static_cast<int16_t>((p.version_pass + 1) % PASSES_PER_CHECK);
  if (p.version_phase == PanelPhase::watching && p.version_pass != 0) return;
  fill_watched(p.version_watched);
  switch (p.version_phase) {
    case PanelPhase::wait_for_menu_bar:
      if (sheet_at(SheetId::menu_bar)->window) p.version_phase = PanelPhase::open;
      break;
    case PanelPhase::open:
      message_line_fit();
      window_close(p.version_window);
      p.version_window = open_panel(0, 37, Frame::none);
      // The size and scheme this build follows; a change from here on is
      // seen at the next check (two resizes in a row).
      p.version_shown = p.version_watched;
      p.version_phase = PanelPhase::draw;
      break;
    case PanelPhase::draw:
      if (p.version_window) {
        set_text_attr(p.version_window->attr);
        char version[SCRATCH_TEXT_SIZE];
        literal_percent(version, sizeof version, text_line(keys::version));
        window_put_at(p.version_window, 0, 0, version);
        char stored[COMMENT_SIZE + 1];
        std::memcpy(stored, p.version_watched.comment, COMMENT_SIZE);
        stored[COMMENT_SIZE] = '\0';
        char comment[COMMENT_SIZE * 2 + 1];
        escape_backquotes(comment, sizeof comment, stored);
        window_put_at(p.version_window, 1, 2, comment);
        std::memcpy(p.version_shown.comment, p.version_watched.comment, COMMENT_SIZE);
      } else {
        // No room for the window: the next check builds it again.
        p.version_shown = never_watched();
      }
      p.version_phase = PanelPhase::watching;
      break;
    case PanelPhase::watching:
      if (p.version_watched != p.version_shown) {
        p.version_shown = p.version_watched;
        p.version_phase = PanelPhase::wait_for_menu_bar;
        flush_hold_at_least(4);
        p.panel_restart = true;
      }
      break;
  }
}

void keyhelp_run() {
  Panels& p = state;
  p.keyhelp_pass = static_cast<int16_t>((p.keyhelp_pass + 1) % PASSES_PER_CHECK);
  if (p.keyhelp_phase == PanelPhase::watching && p.keyhelp_pass != 0) return;
  switch (p.keyhelp_phase) {
    case PanelPhase::wait_for_menu_bar:
      if (sheet_at(SheetId::menu_bar)->window) p.keyhelp_phase = PanelPhase::open;
      break;
    case PanelPhase::open:
      window_close(p.keyhelp_window);
      p.keyhelp_window = open_panel(38, 42, Frame::keyhelp_panel);
      p.keyhelp_phase = PanelPhase::draw;
      break;
    case PanelPhase::draw:
      if (p.keyhelp_window && is_section(p.shown_help[0])) {
        window_clear(p.keyhelp_window);
        set_text_attr(p.keyhelp_window->attr);
        write_keyhelp(p.shown_help[0]);
        if (is_section(p.shown_help[1])) write_keyhelp(p.shown_help[1]);
      }
      p.keyhelp_phase = PanelPhase::watching;
      break;
    case PanelPhase::watching: {
      KeyHelpPanel first, second;
      keyhelp_shown_for(first, second);
      if (p.panel_restart) {
        p.panel_restart = false;
        p.keyhelp_phase = PanelPhase::wait_for_menu_bar;
      }
      // A panel without window is built again at the next check.
      if (!p.keyhelp_window && p.keyhelp_phase == PanelPhase::watching)
        p.keyhelp_phase = PanelPhase::wait_for_menu_bar;
      if (first != p.shown_help[0] || second != p.shown_help[1]) {
        p.shown_help[0] = first;
        p.shown_help[1] = second;
        p.keyhelp_phase = p.keyhelp_window ? PanelPhase::draw : PanelPhase::wait_for_menu_bar;
      }
      break;
    }
  }
}

// Whether a panel's next steps change something: then the passes follow
// each other without a wait until its check has run. A panel that found
// no room for its window tries again only in passes that run anyway.
bool panel_steps_waiting(PanelPhase phase, const Window* window) {
  if (phase == PanelPhase::wait_for_menu_bar) return sheet_at(SheetId::menu_bar)->window != nullptr;
  return phase != PanelPhase::watching || window != nullptr;
}

bool version_work_waiting() {
  if (!panel_steps_waiting(state.version_phase, state.version_window)) return false;
  if (state.version_phase != PanelPhase::watching) return true;
  Watched now;
  fill_watched(now);
  return now != state.version_shown;
}

bool keyhelp_work_waiting() {
  if (state.panel_restart) return true;
  if (!panel_steps_waiting(state.keyhelp_phase, state.keyhelp_window)) return false;
  if (state.keyhelp_phase != PanelPhase::watching) return true;
  KeyHelpPanel first, second;
  keyhelp_shown_for(first, second);
  return first != state.shown_help[0] || second != state.shown_help[1];
}

}  // namespace

void version_handler() {
  version_run();
  if (version_work_waiting()) pass_has_work();
}

void keyhelp_handler() {
  keyhelp_run();
  if (keyhelp_work_waiting()) pass_has_work();
}

void selector_handler() {
  Sheet* menu = sheet_at(SheetId::screen_menu);
  if (state.selector_phase == SelectorPhase::show) {
    state.selector_shown = true;
    sheet_set_state(menu, SheetState::active);
    if (menu->window) window_group_raise(menu->window, desktop());
    const int16_t row =
        static_cast<int16_t>(std::clamp<int>(screen_of(current_sheet()), 0, std::max(0, menu->rows - 1)));
    if (menu->window && row != menu->cur_row) sheet_move_cursor(menu, menu->cur_col, row);
    if (shift_key_down()) return;   // Shift held: its release is input
    state.selector_phase = SelectorPhase::hold;
    pass_has_work();
    return;
  }
  if (current_sheet() != menu) sheet_set_state(menu, SheetState::closed);
  handler_remove_self(selector_handler);
  state.selector_phase = SelectorPhase::show;
  state.selector_shown = false;
}

void panels_reset() { state = Panels{}; }
