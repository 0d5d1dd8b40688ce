#include "commands/screen_handler.h"

#include <algorithm>
#include <cstring>

#include "commands/panels.h"
#include "text/text_utils.h"
#include "commands/dispatcher.h"
#include "commands/menus.h"
#include "sheets/screen_order.h"
#include "commands/start_phases.h"
#include "image/channel_ops.h"
#include "image/clone_image.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

constexpr int16_t PAGE_ROWS = 10;
constexpr int16_t SCREEN_STEP = 1000;

int16_t phase = 0;
int16_t repeat_h = 0;
int16_t repeat_v = 0;
uint32_t last_tick = 0;
int16_t menu_alt = 0;
// The menu bar was opened by an Alt that is still down.
int16_t bar_opened_by_alt = 0;

bool is_table(const Sheet* s) { return s != nullptr && s->kind == KIND_TABLE; }

Window* lowest_window() {
  return desktop() && desktop()->above != desktop() ? desktop()->above : desktop();
}

bool topmost(const Window* w) { return w != nullptr && desktop() && desktop()->below == w; }

void nothing() {}

void start_screen() {
  show_message("");
  current_image = main_image;
  image_normalise();
  std::memcpy(saved_image, main_image, sizeof(CloneImage));
  sheet_set_state(current_sheet, SHEET_ACTIVE);
  flush_keys();
  sheet_post(current_sheet, POST_REPLACE, 3);
  handler_push(opening_handler);
}

bool on_channel(const Sheet* sheet, int16_t row) {
  int16_t kind, index;
  const int16_t number = sheet_number(sheet);
  channel_of_row(number, row, kind, index);
  if (number == SHEET_RIGHT_PANE && row == sheet->rows - 1) return false;
  return kind == CHANNEL_KIND_MEMORY;
}

uint16_t upcase_key(uint16_t key) {
  return key < 256 ? static_cast<uint8_t>(upcase_char(static_cast<char>(key))) : key;
}

void key_loop() {
  Sheet* cur = current_sheet;
  if (!cur) return;
  if (cur->window) set_text_attr(cur->window->attr);
  uint16_t key = read_key();
  Sheet* bar = sheet_at(SHEET_MENU_BAR);
  if (!keyboard_state().alt_latch || cur != bar) bar_opened_by_alt = 0;
  if (!keyboard_state().shift_down) repeat_h = repeat_v = 0;
  if (selector_shown && key != KEY_PGDN && key != KEY_PGUP) key = 0;

  // The cell's command sees the key first.
  bool redraw = false;
  if ((key != 0 || keyboard_state().alt_pressed || keyboard_state().alt_latch) && !selector_shown) {
    cell_text(cur, column_code(cur, cur->cur_col), cur->cur_row, key);
    redraw = true;
  }
  if (posted_command != 0) {
    key = 0;
    keyboard_consume_alt_press();
    keyboard_forget_shift();
  }
  const int16_t col = cur->cur_col;
  const int16_t row = cur->cur_row;
  key = upcase_key(key);

  int h = 0, v = 0;
  switch (key) {
    case KEY_F8:
      if (on_channel(cur, row)) {
        clip_copy(sheet_number(cur), row);
        show_message(text_line(keys::msg_copy));
      }
      break;
    case KEY_F9:
      if (on_channel(cur, row)) {
        if (clip_paste(sheet_number(cur), row) != 0) {
          show_message(text_line(keys::msg_clip_empty));
        } else {
          show_message(text_line(keys::msg_paste));
          redraw = true;
        }
      }
      break;
    case KEY_UP: v = -1; break;
    case KEY_PGUP: v = keyboard_state().shift_down ? -SCREEN_STEP : -std::min<int>(row, PAGE_ROWS); break;
    case KEY_LEFT: h = -1; break;
    case KEY_RIGHT: h = 1; break;
    case KEY_DOWN: v = 1; break;
    case KEY_PGDN:
      v = keyboard_state().shift_down ? SCREEN_STEP : std::max(0, std::min<int>(cur->rows - row - 1, PAGE_ROWS));
      break;
    case KEY_ALT_F4:
    case KEY_ALT_X:   // as Alt+F4, which window managers often take
      if (cur == bar && bar_opened_by_alt) {
        // The Alt of Alt+F4 went down first and opened the menu bar: the
        // key belongs to the screen it came from, and is read there.
        sheets_set_kind_state(KIND_TABLE, SHEET_SHOWN);
        sheet_post(nullptr, POST_BACK, 0);
        keyboard_push_key(key);
      } else if (sheet_number(cur) != SHEET_QUESTION) {
        if (modified == 1)
          ask_question(keys::ask_exit, quit_program, nothing);
        else
          quit_program();
      }
      break;
    default: break;
  }

  // Held Shift repeats the last single step once per clock tick.
  if (h == 1 || h == -1) {
    repeat_h = static_cast<int16_t>(h);
    repeat_v = 0;
  } else if (v == 1 || v == -1) {
    repeat_h = 0;
    repeat_v = static_cast<int16_t>(v);
  }
  if (keyboard_state().shift_held && v != SCREEN_STEP && v != -SCREEN_STEP) {
    const uint32_t tick = bios_ticks();
    if (tick != last_tick) {
      last_tick = tick;
      h = repeat_h;
      v += repeat_v;
    }
    if (repeat_h != 0 || repeat_v != 0) pass_wake_next_tick();
  }

  // An Alt pressed on the menu bar closes it when it is let go.
  if (cur != bar) menu_alt = 0;
  if (keyboard_state().alt_pressed && cur == bar) {
    menu_alt = 1;
    keyboard_consume_alt_press();
  }
  if (menu_alt && !keyboard_state().alt_pressed && !keyboard_state().alt_latch) {
    menu_alt = 0;
    keyboard_raise_alt_press();
  }
  if (posted_command == 0 && !selector_shown && (key == KEY_ESC || keyboard_state().alt_pressed)) {
    if (!cur->parent) {
      if (cur != bar) {
        sheet_post(bar, POST_CHILD, 1);
        sheets_set_kind_state(KIND_TABLE, SHEET_DIMMED);
        bar_opened_by_alt = keyboard_state().alt_pressed;
      }
    } else {
      if (is_table(cur->parent)) sheets_set_kind_state(KIND_TABLE, SHEET_SHOWN);
      sheet_post(nullptr, POST_BACK, 0);
    }
  }

  if (redraw && h == 0 && v == 0 && cur->window) {
    sheet_render_rows(cur, cur->cur_row, 1);
    if (modified == 0 && std::memcmp(main_image->radio_memory, saved_image->radio_memory,
                                     RADIO_MEMORY_SIZE) != 0)
      modified = 1;
  }

  if (posted_command == 0 && (v == SCREEN_STEP || v == -SCREEN_STEP)) {
    const int step = v / SCREEN_STEP;
    if (is_table(cur)) {
      const int n = table_count();
      const int i = table_index(cur, screen_order);
      if (i != -1 && n > 0) {
        sheets_set_kind_state(KIND_TABLE, SHEET_CLOSED);
        sheet_post(nth_table(static_cast<int16_t>((i + n + step) % n)), POST_ROOT, 0);
        if (!sheet_at(SHEET_SCREEN_MENU)->window) handler_push(selector_handler);
      }
    }
    v = 0;
  }

  if (cur->state == SHEET_ACTIVE && (redraw || posted_command != 0 || key != 0 || h != 0 || v != 0))
    sheet_move_cursor(cur, static_cast<int16_t>(col + h), static_cast<int16_t>(row + v));
}

// The target of a request, or the pane of its screen that last had the cursor.
Sheet* follow_focus(Sheet* target) {
  Sheet* s = target;
  for (int guard = 0; s && s->focus != 0 && guard < SHEET_COUNT; ++guard) {
    Sheet* next = s->focus < 0 ? s->left_link : s->right_link;
    if (!next) return target;
    s = next;
  }
  return s;
}

// The sheet that had the keyboard takes the state the request asks for. A
// screen left for good goes as a whole; the root screen stays beneath the
// menus, dimmed.
void leave_sheet(Sheet* sheet, Sheet* target, int16_t state) {
  if (!is_table(sheet) || state != SHEET_CLOSED || same_screen(sheet, target)) {
    sheet_set_state(sheet, state);
    return;
  }
  screen_set_state(sheet, same_screen(sheet, root_sheet) ? SHEET_DIMMED : SHEET_CLOSED);
}

void carry_out_request() {
  if (posted_command == 0 || posted_command == POST_HELP) return;
  repeat_h = repeat_v = 0;
  Sheet* target = posted_target;
  if (sheet_number(target) == SHEET_FILE_LIST) flush_hold_at_least(2);
  if (current_sheet && current_sheet != target) leave_sheet(current_sheet, target, posted_value);
  switch (posted_command) {
    case POST_HOME:
      if (target) target->focus = 0;
      [[fallthrough]];
    case POST_ROOT:
    case POST_REPLACE:
    case POST_CHILD:
    case POST_POPUP:
    case POST_BACK:
      if (!target) return;
      current_sheet = follow_focus(target);
      break;
    default:
      fatal_error("unknown control command.", 1);
  }
  Sheet* cur = current_sheet;
  if (is_table(cur) && table_index(cur, screen_order) == -1) {
    sheets_set_kind_state(KIND_TABLE, SHEET_CLOSED);
    sheet_set_state(cur, SHEET_CLOSED);
    root_sheet = current_sheet = cur = nth_table(0);
    if (!cur) return;
  }
  // A new root screen leaves nothing else open but the menu bar (and the
  // screen selector while it shows).
  if (posted_command == POST_ROOT)
    sheets_close_outside(cur, selector_shown ? sheet_at(SHEET_SCREEN_MENU) : nullptr);
  cur->focus = 0;
  int guard = 0;
  for (Sheet* s = cur->right_link; s && s != cur && guard < SHEET_COUNT; s = s->right_link, ++guard) {
    sheet_set_state(s, SHEET_SHOWN);
    s->focus = -1;
  }
  guard = 0;
  for (Sheet* s = cur->left_link; s && s != cur && guard < SHEET_COUNT; s = s->left_link, ++guard) {
    sheet_set_state(s, SHEET_SHOWN);
    s->focus = 1;
  }
  sheet_set_state(cur, SHEET_ACTIVE);
  if (!cur->window) return;
  if (posted_command == POST_POPUP) sheet_place_beside(cur, cur->parent);
  sheet_render_rows(cur, cur->cur_row, 1);
  sheet_move_cursor(cur, cur->cur_col, cur->cur_row);
  // The whole screen on top, its panes together, over whatever it covers.
  screen_group_raise(cur, desktop());
}

}  // namespace

int16_t screen_phase() { return phase; }

void screen_handler_reset() {
  phase = 0;
  repeat_h = repeat_v = 0;
  menu_alt = 0;
  bar_opened_by_alt = 0;
}

void screen_handler() {
  Sheet* cur = current_sheet;
  if (phase > 0 && cur && cur->state != SHEET_ACTIVE) {
    if (cur->window) sheet_move_cursor(cur, cur->cur_col, cur->cur_row);
    sheet_set_state(cur, SHEET_ACTIVE);
  }

  bool waits_for_opening = false;
  switch (phase) {
    case 0: start_screen(); break;
    case 1: command_line_file(); break;
    case 2:
      waits_for_opening = automatic_read();
      if (waits_for_opening) --phase;
      break;
    default: key_loop(); break;
  }

  carry_out_request();

  // The menu bar stays visible, dimmed, beneath the tables.
  Sheet* bar = sheet_at(SHEET_MENU_BAR);
  cur = current_sheet;
  if (bar->state != SHEET_DIMMED && is_table(cur)) {
    sheet_set_state(bar, SHEET_DIMMED);
    if (bar->window) window_raise(bar->window, lowest_window());
  }
  // No cursor bar on a menu while Alt is held.
  if ((keyboard_state().alt_latch || keyboard_state().alt_pressed) && cur && !is_table(cur) && sheet_number(cur) != SHEET_POPUP)
    sheet_set_state(cur, SHEET_SHOWN);
  posted_command = 0;
  // The screen selector stays above the table it shows. Only the selector:
  // a screen chosen in the Screen menu would go under the dimmed old one.
  if (selector_shown && is_table(cur) && sheet_at(SHEET_SCREEN_MENU)->window &&
      topmost(cur->window))
    screen_group_raise(cur, lowest_window());
  phase = static_cast<int16_t>(std::min(phase + 1, 3));
  // The start phases follow each other; the opening box has its own timer.
  if (phase < 3 && !waits_for_opening) pass_has_work();
}
