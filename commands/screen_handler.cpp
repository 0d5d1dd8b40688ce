#include "commands/screen_handler.h"

#include <algorithm>
#include <cstring>

#include "commands/panels.h"
#include "text/text_utils.h"
#include "commands/dispatcher.h"
#include "commands/key_moves.h"
#include "commands/menus.h"
#include "sheets/screen_order.h"
#include "commands/start_phases.h"
#include "commands/image_events.h"
#include "commands/undo_commands.h"
#include "commands/channel_commands.h"
#include "image/channel_ops.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "files/settings.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

struct ScreenHandlerState {
  ScreenPhase phase = ScreenPhase::start_screen;
  // The last single step, repeated while Shift is held.
  int16_t repeat_h = 0;
  int16_t repeat_v = 0;
  uint32_t last_tick = 0;
  // An Alt went down on the menu bar: its release closes the bar.
  bool menu_alt = false;
  // The menu bar was opened by an Alt that is still down.
  bool bar_opened_by_alt = false;
  // What the command line asked for at start.
  StartRequest start;
};

ScreenHandlerState state;

bool is_table(const Sheet* s) { return s != nullptr && s->kind == SheetKind::table; }

Window* lowest_window() {
  return desktop() && desktop()->above != desktop() ? desktop()->above : desktop();
}

bool topmost(const Window* w) { return w != nullptr && desktop() && desktop()->below == w; }

void nothing() {}

void start_screen() {
  show_message("");
  image_normalise(*document().main, *document().reference, band_rules_from(settings()));
  after_image_replaced();
  document_remember_saved();
  undo_restart();
  sheet_set_state(current_sheet(), SheetState::active);
  flush_keys();
  sheet_post(current_sheet(), PostMode::replace, SheetState::active);
  handler_push(opening_handler);
}

bool on_channel(const Sheet* sheet, int16_t row) {
  ChannelKind kind;
  int16_t index;
  const SheetId number = sheet_number(sheet);
  channel_of_row(channel_pane_of(number), row, kind, index);
  if (number == SheetId::right_pane && row == sheet->rows - 1) return false;
  return kind == ChannelKind::memory;
}

uint16_t upcase_key(uint16_t key) {
  return key < 256 ? static_cast<uint8_t>(upcase_char(static_cast<char>(key))) : key;
}

// The key of this pass, with the state that goes with the keyboard's
// state: the Alt that opened the menu bar and the Shift repeat end when
// they are let go; while the screen selector shows only PgUp and PgDn count.
uint16_t read_pass_key(Sheet* cur, const Sheet* bar) {
  if (cur->window) set_text_attr(cur->window->attr);
  const uint16_t key = read_key();
  if (!keyboard_state().alt_latch || cur != bar) state.bar_opened_by_alt = false;
  if (!keyboard_state().shift_down) state.repeat_h = state.repeat_v = 0;
  if (selector_shown() && key != KEY_PGDN && key != KEY_PGUP) return 0;
  return key;
}

// The cell's command sees the key first; a request it posts uses the key
// and the modifiers up. True when the cell may have changed.
bool key_to_cell(Sheet* cur, uint16_t& key) {
  bool redraw = false;
  if ((key != 0 || keyboard_state().alt_pressed || keyboard_state().alt_latch) && !selector_shown()) {
    cell_text(cur, column_kind_at(cur, cur->cur_col), cur->cur_row, key);
    redraw = true;
  }
  if (sheet_request().mode != PostMode::none) {
    key = 0;
    keyboard_consume_alt_press();
    keyboard_forget_shift();
  }
  return redraw;
}

// F8 copies the channel of the row, F9 pastes onto it. True when the
// paste changed the row.
bool clipboard_key(const Sheet* cur, int16_t row, uint16_t key) {
  if ((key != KEY_F8 && key != KEY_F9) || !on_channel(cur, row)) return false;
  if (key == KEY_F8) {
    clip_copy(*document().main, channel_pane_of(sheet_number(cur)), row);
    show_message(text_line(keys::msg_copy));
    return false;
  }
  if (clip_paste(*document().main, channel_pane_of(sheet_number(cur)), row) != 0) {
    show_message(text_line(keys::msg_clip_empty));
    return false;
  }
  show_message(text_line(keys::msg_paste));
  return true;
}

// The Alt of an Alt+key that belongs to a screen (Alt+F4, Alt+Backspace)
// went down first and opened the menu bar: the key goes back to the
// screen it came from, and is read there. True when it went.
bool back_to_screen_with(const Sheet* cur, const Sheet* bar, uint16_t key) {
  if (cur != bar || !state.bar_opened_by_alt) return false;
  sheets_set_kind_state(SheetKind::table, SheetState::shown);
  sheet_post(nullptr, PostMode::back, SheetState::closed);
  keyboard_push_key(key);
  return true;
}

// Alt+F4, and Alt+X as Alt+F4, which window managers often take: the end
// of the run, asked first when there are unsaved changes.
void quit_key(const Sheet* cur, const Sheet* bar, uint16_t key) {
  if (key != KEY_ALT_F4 && key != KEY_ALT_X) return;
  if (back_to_screen_with(cur, bar, key)) return;
  if (sheet_number(cur) != SheetId::question) {
    if (document().modified)
      ask_question(keys::ask_exit, quit_program, nothing);
    else
      quit_program();
  }
}

// Ctrl+Z and Alt+Backspace undo, Ctrl+Y redoes, on the screens (not in
// menus, boxes and lists). True when the key was one of them.
bool undo_key(Sheet* cur, const Sheet* bar, uint16_t key) {
  const bool redo = is_redo_key(key);
  if (!redo && !is_undo_key(key)) return false;
  if (back_to_screen_with(cur, bar, key)) return true;
  if (is_table(cur) && sheet_request().mode == PostMode::none) undo_command(cur, redo);
  return true;
}

// Held Shift repeats the last single step once per clock tick.
void repeat_while_shift(KeyMove& move) {
  if (move.h == 1 || move.h == -1) {
    state.repeat_h = static_cast<int16_t>(move.h);
    state.repeat_v = 0;
  } else if (move.v == 1 || move.v == -1) {
    state.repeat_h = 0;
    state.repeat_v = static_cast<int16_t>(move.v);
  }
  if (!keyboard_state().shift_held || is_screen_step(move)) return;
  const uint32_t tick = bios_ticks();
  if (tick != state.last_tick) {
    state.last_tick = tick;
    move.h = state.repeat_h;
    move.v += state.repeat_v;
  }
  if (state.repeat_h != 0 || state.repeat_v != 0) pass_wake_next_tick();
}

// An Alt pressed on the menu bar closes it when it is let go: the release
// counts as the press.
void track_menu_alt(const Sheet* cur, const Sheet* bar) {
  if (cur != bar) state.menu_alt = false;
  if (keyboard_state().alt_pressed && cur == bar) {
    state.menu_alt = true;
    keyboard_consume_alt_press();
  }
  if (state.menu_alt && !keyboard_state().alt_pressed && !keyboard_state().alt_latch) {
    state.menu_alt = false;
    keyboard_raise_alt_press();
  }
}

// Esc or Alt on a screen opens the menu bar over it, dimmed; on a menu
// they go back to where it came from.
void open_or_leave_menu_bar(Sheet* cur, Sheet* bar, uint16_t key) {
  if (sheet_request().mode != PostMode::none || selector_shown() ||
      (key != KEY_ESC && !keyboard_state().alt_pressed))
    return;
  if (!cur->parent) {
    if (cur != bar) {
      sheet_post(bar, PostMode::child, SheetState::dimmed);
      sheets_set_kind_state(SheetKind::table, SheetState::dimmed);
      state.bar_opened_by_alt = keyboard_state().alt_pressed != 0;
    }
  } else {
    if (is_table(cur->parent)) sheets_set_kind_state(SheetKind::table, SheetState::shown);
    sheet_post(nullptr, PostMode::back, SheetState::closed);
  }
}

// The row that the key may have changed is drawn again; the image counts
// as modified once it differs from the one last saved.
void note_change(Sheet* cur) {
  if (!cur->window) return;
  sheet_render_rows(cur, cur->cur_row, 1);
  const Document& doc = document();
  if (!doc.modified &&
      std::memcmp(doc.main->radio_memory, doc.saved->radio_memory, RADIO_MEMORY_SIZE) != 0)
    document_set_modified(true);
}

// A screen step on a table goes to the next or previous screen of the
// screen order (round), with the screen selector shown; it moves no cursor.
void switch_screen(const Sheet* cur, KeyMove& move) {
  if (sheet_request().mode != PostMode::none || !is_screen_step(move)) return;
  const int step = move.v / SCREEN_STEP;
  move.v = 0;
  if (!is_table(cur)) return;
  const int n = table_count();
  const int i = table_index(cur, screen_order());
  if (i == -1 || n <= 0) return;
  sheets_set_kind_state(SheetKind::table, SheetState::closed);
  sheet_post(nth_table(static_cast<int16_t>((i + n + step) % n)), PostMode::root, SheetState::closed);
  if (!sheet_at(SheetId::screen_menu)->window) handler_push(selector_handler);
}

void key_loop() {
  Sheet* cur = current_sheet();
  if (!cur) return;
  Sheet* bar = sheet_at(SheetId::menu_bar);
  uint16_t key = read_pass_key(cur, bar);
  bool redraw = key_to_cell(cur, key);
  if (undo_key(cur, bar, key)) {
    // The rows are queued for drawing; the change check is the undo's own.
    key = 0;
    redraw = false;
  }
  const int16_t col = cur->cur_col;
  const int16_t row = cur->cur_row;
  key = upcase_key(key);

  if (clipboard_key(cur, row, key)) redraw = true;
  KeyMove move = key_move(key, row, cur->rows, keyboard_state().shift_down != 0);
  quit_key(cur, bar, key);
  repeat_while_shift(move);
  track_menu_alt(cur, bar);
  open_or_leave_menu_bar(cur, bar, key);
  if (redraw && move.h == 0 && move.v == 0) note_change(cur);
  switch_screen(cur, move);

  if (cur->state == SheetState::active &&
      (redraw || sheet_request().mode != PostMode::none || key != 0 || move.h != 0 || move.v != 0))
    sheet_move_cursor(cur, static_cast<int16_t>(col + move.h), static_cast<int16_t>(row + move.v));
}

// The target of a request, or the pane of its screen that last had the cursor.
Sheet* follow_focus(Sheet* target) {
  Sheet* s = target;
  for (int guard = 0; s && s->focus != PaneFocus::self && guard < SHEET_COUNT; ++guard) {
    Sheet* next = s->focus == PaneFocus::left ? s->left_link : s->right_link;
    if (!next) return target;
    s = next;
  }
  return s;
}

// The sheet that had the keyboard takes the state the request asks for. A
// screen left for good goes as a whole; the root screen stays beneath the
// menus, dimmed.
void leave_sheet(Sheet* sheet, Sheet* target, SheetState state) {
  if (!is_table(sheet) || state != SheetState::closed || same_screen(sheet, target)) {
    sheet_set_state(sheet, state);
    return;
  }
  screen_set_state(sheet, same_screen(sheet, root_sheet()) ? SheetState::dimmed : SheetState::closed);
}

void carry_out_request() {
  if (sheet_request().mode == PostMode::none || sheet_request().mode == PostMode::help) return;
  state.repeat_h = state.repeat_v = 0;
  Sheet* target = sheet_request().target;
  if (sheet_number(target) == SheetId::file_list) flush_hold_at_least(2);
  Sheet* leaving = current_sheet();
  if (leaving && leaving != target) leave_sheet(leaving, target, sheet_request().leave_as);
  switch (sheet_request().mode) {
    case PostMode::home:
      if (target) target->focus = PaneFocus::self;
      [[fallthrough]];
    case PostMode::root:
    case PostMode::replace:
    case PostMode::child:
    case PostMode::popup:
    case PostMode::back:
      if (!target) return;
      sheets_set_current(follow_focus(target));
      break;
    default:
      fatal_error("unknown control command.", 1);
  }
  Sheet* cur = current_sheet();
  if (is_table(cur) && table_index(cur, screen_order()) == -1) {
    sheets_set_kind_state(SheetKind::table, SheetState::closed);
    sheet_set_state(cur, SheetState::closed);
    cur = nth_table(0);
    sheets_set_root(cur);
    sheets_set_current(cur);
    if (!cur) return;
  }
  // A new root screen leaves nothing else open but the menu bar (and the
  // screen selector while it shows).
  if (sheet_request().mode == PostMode::root)
    sheets_close_outside(cur, selector_shown() ? sheet_at(SheetId::screen_menu) : nullptr);
  cur->focus = PaneFocus::self;
  int guard = 0;
  for (Sheet* s = cur->right_link; s && s != cur && guard < SHEET_COUNT; s = s->right_link, ++guard) {
    sheet_set_state(s, SheetState::shown);
    s->focus = PaneFocus::left;
  }
  guard = 0;
  for (Sheet* s = cur->left_link; s && s != cur && guard < SHEET_COUNT; s = s->left_link, ++guard) {
    sheet_set_state(s, SheetState::shown);
    s->focus = PaneFocus::right;
  }
  sheet_set_state(cur, SheetState::active);
  if (!cur->window) return;
  if (sheet_request().mode == PostMode::popup) sheet_place_beside(cur, cur->parent);
  sheet_render_rows(cur, cur->cur_row, 1);
  sheet_move_cursor(cur, cur->cur_col, cur->cur_row);
  // The whole screen on top, its panes together, over whatever it covers.
  screen_group_raise(cur, desktop());
}

}  // namespace

ScreenPhase screen_phase() { return state.phase; }

void screen_handler_start(bool auto_read, const char* problem_key) {
  state = ScreenHandlerState{};
  state.start.auto_read = auto_read;
  state.start.problem_key = problem_key;
  undo_commands_reset();
}

void screen_handler_reset() { state = ScreenHandlerState{}; }

bool screen_auto_read_pending() { return state.start.auto_read; }

void back_to_channel_list() {
  sheet_post(root_sheet(), PostMode::root, SheetState::closed);
  sheets_set_kind_state(SheetKind::table, SheetState::shown);
  sheets_set_kind_state(SheetKind::list, SheetState::closed);
}

void screen_handler() {
  Sheet* cur = current_sheet();
  if (state.phase != ScreenPhase::start_screen && cur && cur->state != SheetState::active) {
    if (cur->window) sheet_move_cursor(cur, cur->cur_col, cur->cur_row);
    sheet_set_state(cur, SheetState::active);
  }

  bool waits_for_opening = false;
  switch (state.phase) {
    case ScreenPhase::start_screen: start_screen(); break;
    case ScreenPhase::command_line_file: command_line_file(state.start); break;
    case ScreenPhase::automatic_read: waits_for_opening = automatic_read(state.start); break;
    case ScreenPhase::key_loop: key_loop(); break;
  }

  carry_out_request();

  // The menu bar stays visible, dimmed, beneath the tables.
  Sheet* bar = sheet_at(SheetId::menu_bar);
  cur = current_sheet();
  if (bar->state != SheetState::dimmed && is_table(cur)) {
    sheet_set_state(bar, SheetState::dimmed);
    if (bar->window) window_raise(bar->window, lowest_window());
  }
  // No cursor bar on a menu while Alt is held.
  if ((keyboard_state().alt_latch || keyboard_state().alt_pressed) && cur && !is_table(cur) &&
      sheet_number(cur) != SheetId::popup)
    sheet_set_state(cur, SheetState::shown);
  sheet_request_clear();
  // Whatever changed the image in this pass is one step to undo.
  undo_observe();
  // The screen selector stays above the table it shows. Only the selector:
  // a screen chosen in the Screen menu would go under the dimmed old one.
  if (selector_shown() && is_table(cur) && sheet_at(SheetId::screen_menu)->window &&
      topmost(cur->window))
    screen_group_raise(cur, lowest_window());
  // The start phases follow each other; the automatic read waits for the
  // opening box, which has its own timer.
  if (state.phase != ScreenPhase::key_loop && !waits_for_opening)
    state.phase = static_cast<ScreenPhase>(static_cast<int16_t>(state.phase) + 1);
  if (state.phase != ScreenPhase::key_loop && !waits_for_opening) pass_has_work();
}
