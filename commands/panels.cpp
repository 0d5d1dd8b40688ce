#include "commands/panels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/settings.h"
#include "sheets/screen_order.h"
#include "image/clone_image.h"
#include "screen/formatted_text.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

int16_t opening_shown = 0;
int16_t selector_shown = 0;

namespace {

constexpr int16_t PASSES_PER_CHECK = 16;
constexpr int16_t STEP_WAITING = 3;

Window* lowest_window() { return desktop->above != desktop ? desktop->above : desktop; }

// Removes the running handler (the caller) from the handler stack.
void remove_self(Handler self) {
  int16_t index = handler_stack.current_handler;
  if (index < 0 || index >= handler_stack.handler_count || handler_stack.handlers[index] != self) {
    index = -1;
    for (int16_t i = 0; i < handler_stack.handler_count; ++i)
      if (handler_stack.handlers[i] == self) index = i;
  }
  if (index >= 0) handler_remove(index);
}

// A panel window under the menu bar, beneath every other window; nullptr
// when there is no room for it.
Window* open_panel(int16_t col_offset, int16_t width, int16_t frame) {
  const Window* bar = sheet_at(SHEET_MENU_BAR)->window;
  WindowDef def;
  window_define(def, static_cast<int16_t>(bar->col + col_offset), static_cast<int16_t>(bar->row + 1),
                width, 3, 0, 0, static_cast<int16_t>(width + 1), 4, frame);
  Window* w = window_open(def, &settings().palette_2);
  if (w) window_raise(w, lowest_window());
  return w;
}

// --- Opening screen -------------------------------------------------------

int16_t opening_step = 0;
Window* opening_box = nullptr;
int16_t opening_last_second = -1;
int16_t opening_changes = 0;
int16_t opening_duration = 1;

int16_t digit_clamped(char c, int low, int high) {
  return static_cast<int16_t>(std::clamp(c - '0', low, high));
}

uint8_t attribute_of(char c) { return static_cast<uint8_t>(std::min<int>(colour_code(c), 255)); }

void opening_open() {
  opening_shown = 1;
  char params[5] = "0000";
  const char* line = text_line(keys::opening_params);
  for (int i = 0; i < 4 && line[i] != '\0'; ++i) params[i] = line[i];
  opening_duration = digit_clamped(params[1], 1, 9);
  const int16_t frame = digit_clamped(params[2], 0, 9);
  opening_last_second = -1;
  opening_changes = 0;
  Sheet* sheet = current_sheet();
  if (sheet) sheet_set_state(sheet, SHEET_DIMMED);
  Window* sheet_window = sheet ? sheet->window : nullptr;
  window_set_attr(sheet_window, attribute_of(params[3]));
  opening_box = text_box_open(keys::opening, frame);
  if (opening_box) opening_box->attr = attribute_of(params[0]);
  window_set_attr(sheet_window, 0xFF);
}

void opening_close() {
  opening_shown = 0;
  window_close(opening_box);
  if (current_sheet()) sheet_set_state(current_sheet(), SHEET_ACTIVE);
  remove_self(opening_handler);
  opening_step = 0;
}

// --- Version panel --------------------------------------------------------

struct Watched {
  uint8_t bytes[23];
};

int16_t version_step = 0;
int16_t version_pass = 0;
Watched version_watched = {};
Watched version_shown = {};
Window* version_window = nullptr;
int16_t panel_restart = 0;

// The display's shown size, the colour scheme and the comment: a change
// of any of them rebuilds the panels.
void fill_watched(Watched& w) {
  std::memset(&w, 0, sizeof w);
  const int16_t size[2] = {shown_cols(), shown_rows()};
  std::memcpy(&w.bytes[0], size, sizeof size);
  const uint16_t scheme = settings().colour_scheme;
  std::memcpy(&w.bytes[4], &scheme, sizeof scheme);
  if (current_image) std::memcpy(&w.bytes[6], &current_image->radio_memory[ADDR_COMMENT], COMMENT_SIZE);
  w.bytes[22] = 0;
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

int16_t keyhelp_step = 0;
int16_t keyhelp_pass = 0;
int16_t shown_help[2] = {-999, -999};
Window* keyhelp_window = nullptr;

void write_keyhelp(int16_t number) {
  char key[TEXT_KEY_SIZE];
  std::snprintf(key, sizeof key, keys::keyhelp_format, number);
  for (int16_t i = 0; keyhelp_window && i < keyhelp_window->buf_rows; ++i) {
    const char* line = text_line_n(key, i);
    if (line[0] == '#') break;
    window_put_at(keyhelp_window, 0, i, line);
  }
}

int16_t current_cell_kind() {
  const Sheet* s = current_sheet();
  if (!s || !s->columns) return 0;
  int16_t kind = column_code(s, s->cur_col);
  if (kind == 6) kind = static_cast<int16_t>(6 + s->cur_row);
  return kind;
}

// The help sections the panel shows for the current cell.
void keyhelp_shown_for(int16_t& first, int16_t& second) {
  const Sheet* s = current_sheet();
  first = s ? s->help_panel : 0;
  second = -1;
  if (current_cell_kind() == 1) {
    const int16_t number = sheet_number(s);
    second = number == SHEET_LEFT_PANE || number == SHEET_RIGHT_PANE ? 3 : 4;
  }
}

// --- Screen selector ------------------------------------------------------

int16_t selector_step = 0;

}  // namespace

void opening_handler() {
  switch (opening_step) {
    case 0:
      opening_open();
      opening_step = 1;
      break;
    case 1: {
      if (opening_box) window_raise(opening_box, desktop);
      const int16_t now = seconds_now();
      if (now != opening_last_second) {
        opening_last_second = now;
        ++opening_changes;
      }
      if (opening_changes > opening_duration) opening_step = 2;
      break;
    }
    default:
      opening_close();
      return;
  }
  // A key (left in the buffer for the screen) or Alt ends the opening screen.
  const bool alt = (key_service(3) & 0x08) != 0;
  if (key_service(1) != 0 || alt) opening_step = 2;
  if (alt)
    keep_alt_press();  // for the channel list screen, which reads it next
  else
    alt_latch = 0;
  if (opening_step == 2)
    pass_has_work();
  else
    pass_wake_next_second();   // the box's timer counts changes of the seconds
}

namespace {

void version_run() {
  version_pass = static_cast<int16_t>((version_pass + 1) % PASSES_PER_CHECK);
  if (version_step >= STEP_WAITING && version_pass != 0) return;
  fill_watched(version_watched);
  switch (version_step) {
    case 0:
      if (sheet_at(SHEET_MENU_BAR)->window) version_step = 1;
      break;
    case 1:
      message_line_fit();
      window_close(version_window);
      version_window = open_panel(0, 37, 2);
      // The size and scheme this build follows; a change from here on is
      // seen at the next check (two resizes in a row).
      version_shown = version_watched;
      version_step = 2;
      break;
    case 2:
      if (version_window) {
        set_text_attr(version_window->attr);
        literal_percent(scratch_text, SCRATCH_TEXT_SIZE, text_line(keys::version));
        window_put_at(version_window, 0, 0, scratch_text);
        char comment[COMMENT_SIZE * 2 + 1];
        escape_backquotes(comment, sizeof comment, reinterpret_cast<const char*>(&version_watched.bytes[6]));
        window_put_at(version_window, 1, 2, comment);
        std::memcpy(&version_shown.bytes[6], &version_watched.bytes[6], COMMENT_SIZE);
      } else {
        // No room for the window: the next check builds it again.
        std::memset(&version_shown, 0xFF, sizeof version_shown);
      }
      version_step = STEP_WAITING;
      break;
    default:
      if (std::memcmp(&version_watched, &version_shown, sizeof version_watched) != 0) {
        version_shown = version_watched;
        version_step = 0;
        flush_hold = std::max<int16_t>(flush_hold, 4);
        panel_restart = 1;
      }
      break;
  }
}

void keyhelp_run() {
  keyhelp_pass = static_cast<int16_t>((keyhelp_pass + 1) % PASSES_PER_CHECK);
  if (keyhelp_step >= STEP_WAITING && keyhelp_pass != 0) return;
  switch (keyhelp_step) {
    case 0:
      if (sheet_at(SHEET_MENU_BAR)->window) keyhelp_step = 1;
      break;
    case 1:
      window_close(keyhelp_window);
      keyhelp_window = open_panel(38, 42, 13);
      keyhelp_step = 2;
      break;
    case 2:
      if (keyhelp_window && shown_help[0] >= 0) {
        window_clear(keyhelp_window);
        set_text_attr(keyhelp_window->attr);
        write_keyhelp(shown_help[0]);
        if (shown_help[1] >= 0) write_keyhelp(shown_help[1]);
      }
      keyhelp_step = STEP_WAITING;
      break;
    default: {
      int16_t first = 0, second = -1;
      keyhelp_shown_for(first, second);
      if (panel_restart) {
        panel_restart = 0;
        keyhelp_step = 0;
      }
      // A panel without window is built again at the next check.
      if (!keyhelp_window && keyhelp_step == STEP_WAITING) keyhelp_step = 0;
      if (first != shown_help[0] || second != shown_help[1]) {
        shown_help[0] = first;
        shown_help[1] = second;
        keyhelp_step = keyhelp_window ? 2 : 0;
      }
      break;
    }
  }
}

// Whether a panel's next steps change something: then the passes follow
// each other without a wait until its check has run. A panel that found
// no room for its window tries again only in passes that run anyway.
bool panel_steps_waiting(int16_t step, const Window* window) {
  if (step == 0) return sheet_at(SHEET_MENU_BAR)->window != nullptr;
  return step < STEP_WAITING || window != nullptr;
}

bool version_work_waiting() {
  if (!panel_steps_waiting(version_step, version_window)) return false;
  if (version_step < STEP_WAITING) return true;
  Watched now;
  fill_watched(now);
  return std::memcmp(&now, &version_shown, sizeof now) != 0;
}

bool keyhelp_work_waiting() {
  if (panel_restart) return true;
  if (!panel_steps_waiting(keyhelp_step, keyhelp_window)) return false;
  if (keyhelp_step < STEP_WAITING) return true;
  int16_t first = 0, second = -1;
  keyhelp_shown_for(first, second);
  return first != shown_help[0] || second != shown_help[1];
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
  Sheet* menu = sheet_at(SHEET_SCREEN_MENU);
  if (selector_step == 0) {
    selector_shown = 1;
    sheet_set_state(menu, SHEET_ACTIVE);
    if (menu->window) window_group_raise(menu->window, desktop);
    const int16_t row =
        static_cast<int16_t>(std::clamp<int>(screen_of(current_sheet()), 0, std::max(0, menu->rows - 1)));
    if (menu->window && row != menu->cur_row) sheet_move_cursor(menu, menu->cur_col, row);
    if ((key_service(3) & 0x03) != 0) return;   // Shift held: its release is input
    selector_step = 1;
    pass_has_work();
    return;
  }
  if (current_sheet() != menu) sheet_set_state(menu, SHEET_CLOSED);
  remove_self(selector_handler);
  selector_step = 0;
  selector_shown = 0;
}

void panels_reset() {
  opening_shown = selector_shown = 0;
  opening_step = version_step = keyhelp_step = selector_step = 0;
  version_pass = keyhelp_pass = 0;
  opening_box = version_window = keyhelp_window = nullptr;
  shown_help[0] = shown_help[1] = -999;
  panel_restart = 0;
}
