#include "sheets/prompts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/settings.h"
#include "text/text_fields.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/file_selector.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

constexpr int16_t POPUP_MAX_ROWS = 255;

// The text box's handler: one pass to show, then keys until one closes it.
enum class BoxPhase : int16_t { idle, showing, closing };

struct Prompts {
  char last_message[MESSAGE_MAX + 1];
  Window* message_window;
  bool message_is_waiting;
  bool alt_held_since_shown;
  QuestionRequest question;
  ChoiceRequest choice;
  // The question box's columns (blank, Yes, blank, No, blank), the outer
  // blanks widened for a subject line so that the answers stay centred.
  int16_t question_columns[SHEET_MAX_COLUMNS];
  Window* text_box;
  char text_box_key[TEXT_KEY_SIZE];
  BoxPhase box_phase;
  int16_t repeat_step;
  uint32_t last_tick;
};
Prompts prompts{};

Window* open_window(int16_t col, int16_t row, int16_t width, int16_t height, int16_t buf_cols,
                    int16_t buf_rows, Frame frame, const Palette* palette) {
  if (width <= 0 || height <= 0 || buf_cols <= 0 || buf_rows <= 0) return nullptr;
  WindowDef def;
  window_define(def, col, row, width, height, 0, 0, buf_cols, buf_rows, frame);
  return window_open(def, palette);
}

// A modal prompt takes the slot of the handler that is running; outside
// the main loop there is none to take.
bool suspend_running(Handler handler) {
  return handler_running() && handler_suspend(handler) >= 0;
}

bool draw_message_line();

}  // namespace

void prompts_reset() { prompts = Prompts{}; }

const char* last_message() { return prompts.last_message; }
bool message_line_empty() { return prompts.last_message[0] == '\0'; }
void message_forget() { prompts.last_message[0] = '\0'; }

Action question_action(bool yes) { return yes ? prompts.question.yes : prompts.question.no; }

const ChoiceRequest& choice_request() { return prompts.choice; }

void show_message(const char* text) {
  if (!text) text = "";
  // Shifted texts are decoded into a copy: the caller's text may be constant.
  char shown[MESSAGE_MAX + 1];
  int n = 0;
  if (text[0] == '^') {
    for (const char* p = text + 1; *p && n < MESSAGE_MAX; ++p)
      shown[n++] = static_cast<char>(*p - 1);
    shown[n] = '\0';
  } else {
    copy_limited(shown, sizeof shown, text, MESSAGE_MAX);
  }
  if (shown[0] != '\0' && std::strcmp(shown, prompts.last_message) == 0) return;
  std::memcpy(prompts.last_message, shown, sizeof prompts.last_message);
  if (!draw_message_line()) return;
  if (prompts.last_message[0] == '\0') return;
  if (!prompts.message_is_waiting && suspend_running(message_wait))
    prompts.message_is_waiting = true;
  // Taken now, not at the wait's first pass: a menu key pressed between the
  // two holds Alt for one pass only and would be taken for an Alt held.
  prompts.alt_held_since_shown = alt_key_down();
}

void message_line_fit() {
  const Window* line = prompts.message_window;
  if (!line) return;
  if (line->row == shown_rows() - 1 && line->width == shown_cols()) return;
  draw_message_line();
}

namespace {

// The line across the last shown row: the message, and the version text
// at its right end where there is room.
bool draw_message_line() {
  Window*& line = prompts.message_window;
  window_close(line);
  const int16_t width = shown_cols();
  line = open_window(0, static_cast<int16_t>(shown_rows() - 1), width, 1,
                     static_cast<int16_t>(width + 1), 2, Frame::none, &settings().palette_2);
  if (!line) {
    prompts.last_message[0] = '\0';  // not shown, so nothing may wait for it
    return false;
  }
  char version[TEXT_RESULT_SIZE];
  copy_limited(version, sizeof version, text_line_n(keys::version, 3), TEXT_RESULT_SIZE - 1);
  set_text_attr(line->attr);
  const int version_width = visible_width(version);
  if (line->width - version_width >= visible_width(prompts.last_message) + 2)
    window_put_at(line, static_cast<int16_t>(line->width - version_width), 0, version);
  set_text_attr(line->attr);
  if (prompts.last_message[0] != '\0') window_put_at(line, 0, 0, prompts.last_message);
  return true;
}

}  // namespace

void message_wait() {
  bool alt = alt_key_down();
  // An Alt held since the message came up does not count until released.
  if (prompts.alt_held_since_shown) {
    prompts.alt_held_since_shown = alt;
    alt = false;
  }
  if (key_waiting_word() == 0 && !alt && keyboard_state().pushed_key == 0 && !message_line_empty()) return;
  // The key or Alt that ended the wait acts on the screen below.
  if (alt)
    keep_alt_press();
  else
    keyboard_set_alt_latch(false);
  prompts.message_is_waiting = false;
  show_message("");
  handler_resume();
}

bool message_waiting() { return prompts.message_is_waiting; }

namespace {

constexpr size_t SUBJECT_MAX = 255;

// The subject line as shown: " TEXT ", its backquotes doubled; when even
// the widest box cannot hold it, its end, which names the file.
void subject_line(const char* subject, char* out, size_t size) {
  const int16_t room = static_cast<int16_t>(std::max(8, shown_cols() - 2));
  const size_t length = strnlen(subject, SUBJECT_MAX);
  const size_t fits = static_cast<size_t>(room) - 2;
  char text[SUBJECT_MAX + 3];
  if (length <= fits)
    std::snprintf(text, sizeof text, " %.*s ", static_cast<int>(length), subject);
  else
    std::snprintf(text, sizeof text, " ...%.*s", static_cast<int>(fits - 3), subject + length - (fits - 3));
  escape_backquotes(out, size, text);
}

void fit_question_box(Sheet* box, int16_t text_width) {
  const int16_t* plain = sheet_template(SheetId::question).columns;
  int16_t* columns = prompts.question_columns;
  std::copy(plain, plain + SHEET_MAX_COLUMNS, columns);
  box->columns = columns;
  const int16_t last = static_cast<int16_t>(column_count(box) - 1);
  const int16_t extra = static_cast<int16_t>(text_width - sheet_width(box));
  if (last <= 0 || extra <= 0 || columns[0] >= 0 || columns[last] >= 0) return;
  columns[0] = static_cast<int16_t>(columns[0] - extra / 2);
  columns[last] = static_cast<int16_t>(columns[last] - (extra - extra / 2));
}

}  // namespace

void ask_question(const char* key, Action yes, Action no) { ask_question_about(key, nullptr, yes, no); }

void ask_question_about(const char* key, const char* subject, Action yes, Action no) {
  Sheet* box = sheet_at(SheetId::question);
  char line[2 * SUBJECT_MAX + 1] = "";
  if (subject != nullptr && subject[0] != '\0') subject_line(subject, line, sizeof line);
  fit_question_box(box, visible_width(line));
  // A box left open at another width is built again at this one.
  if (box->window && box != current_sheet() && box->window->buf_cols != sheet_width(box))
    sheet_set_state(box, SheetState::closed);
  box->cur_col = 1;
  prompts.question = {yes, no};
  sheet_set_state(box, SheetState::active);
  set_text_attr(box->window->attr);
  if (box == current_sheet()) {
    // A question from within a question: a fresh box, same parent.
    Sheet* parent = box->parent;
    sheet_post(box, PostMode::replace, SheetState::active);
    sheet_set_state(box, SheetState::closed);
    sheet_set_state(box, SheetState::active);
    box->parent = parent;
  } else {
    sheet_post(box, PostMode::child, SheetState::active);
  }
  Window* heading = box->heading_window;
  if (!heading) return;
  int16_t lines = 0;
  for (; lines < heading->height; ++lines) {
    const char* text = text_line_n(key, lines);
    if (text[0] == '#') break;
    window_put_at(heading, 0, lines, text);
  }
  // The subject under the question, on its last line at the latest.
  if (line[0] != '\0' && box->heading_lines > 0)
    window_put_at(heading, 0, std::min<int16_t>(lines, static_cast<int16_t>(box->heading_lines - 1)), line);
}

Window* show_text_box(const char* key, const char* more) {
  copy_limited(prompts.text_box_key, sizeof prompts.text_box_key, key ? key : "",
               TEXT_KEY_SIZE - 1);
  if (!find_section(prompts.text_box_key)) return nullptr;
  if (prompts.text_box) return prompts.text_box;
  prompts.text_box = text_box_open(prompts.text_box_key, Frame::box, more);
  if (!prompts.text_box) return nullptr;
  flush_keys();
  // An Alt already down is not a press; the loop may not read keys again
  // before the next one comes, so this is the state now, not simply 1.
  keyboard_set_alt_latch(alt_key_down());
  if (!suspend_running(text_box_handler)) {
    window_close(prompts.text_box);  // nothing would ever close it
    return nullptr;
  }
  prompts.box_phase = BoxPhase::idle;
  return prompts.text_box;
}

Window* text_box_open(const char* key, Frame frame, const char* more) {
  const uint8_t saved_attr = text_attr();
  int16_t widest = 0, lines = 0;
  measure_section(key, widest, lines);
  // The lines given, each ending in a line feed, count as the section's.
  for (const char* p = more; p != nullptr && *p != '\0' && lines < INT16_MAX;) {
    const char* end = std::strchr(p, '\n');
    const size_t n = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    char line[TEXT_RESULT_SIZE];
    copy_limited(line, sizeof line, p, static_cast<int16_t>(std::min<size_t>(n, TEXT_RESULT_SIZE - 1)));
    widest = std::max(widest, visible_width(line));
    ++lines;
    p += end != nullptr ? n + 1 : n;
  }
  const int sw = shown_cols(), sh = shown_rows();
  const int width = std::min<int>(widest, sw - 4);
  const int height = std::min<int>(lines, sh - 4);
  // An empty section gets no window: width 0 marks a free record.
  Window* box =
      width > 0 && height > 0 && lines < INT16_MAX
          ? open_window(static_cast<int16_t>((sw - width) / 2),
                        static_cast<int16_t>((sh - height) / 2), static_cast<int16_t>(width),
                        static_cast<int16_t>(height), static_cast<int16_t>(widest + 1),
                        static_cast<int16_t>(lines + 1), frame, &settings().palette_1)
          : nullptr;
  if (!box) {
    set_text_attr(saved_attr);
    return nullptr;
  }
  set_text_attr(box->attr);
  if (box->height < box->buf_rows - 1) {
    const uint8_t attr = box->attr;
    box->attr =
        static_cast<uint8_t>(settings().palette_1.entry[1] * 16 + settings().palette_0.entry[3]);
    window_add_scrollbar(box, ScrollBarSide::vertical);
    box->attr = attr;
  }
  platform::DosStream* stream = require_section(key);
  char line[TEXT_RESULT_SIZE + 1];
  while (read_text_line(line, TEXT_RESULT_SIZE - 1, stream) && line[0] != '#') {
    const size_t n = std::strlen(line);
    if (n == 0 || line[n - 1] != '\n') {
      line[n] = '\n';  // every line gets its own row
      line[n + 1] = '\0';
    }
    window_print(box, line);
  }
  if (more != nullptr) window_print(box, more);
  set_text_attr(saved_attr);
  return box;
}

namespace {

void text_box_step() {
  switch (prompts.box_phase) {
    case BoxPhase::idle:
      prompts.box_phase = BoxPhase::showing;
      break;
    case BoxPhase::showing: {
      if (!prompts.text_box) {
        prompts.box_phase = BoxPhase::closing;
        break;
      }
      window_raise(prompts.text_box, desktop());
      const uint16_t key = read_key();
      if (keyboard_state().alt_pressed) {
        prompts.box_phase = BoxPhase::closing;
        break;
      }
      if (key == 0 && !keyboard_state().shift_held) {
        prompts.repeat_step = 0;
        break;
      }
      int step = 0;
      if (key == KEY_DOWN || key == KEY_RIGHT) step += 1;
      if (key == KEY_PGDN) step += 10;
      if (key == KEY_UP || key == KEY_LEFT) step -= 1;
      if (key == KEY_PGUP) step -= 10;
      if (step == 1 || step == -1) prompts.repeat_step = static_cast<int16_t>(step);
      if (keyboard_state().shift_held) {
        const uint32_t tick = bios_ticks();
        if (tick != prompts.last_tick) {
          prompts.last_tick = tick;
          step += prompts.repeat_step;
        }
        if (prompts.repeat_step != 0) pass_wake_next_tick();
      }
      if (step != 0) {
        Window* box = prompts.text_box;
        if (box->vbar) {
          const int last = std::max(0, box->buf_rows - box->height - 1);
          const int row = std::clamp(box->origin_row + step, 0, last);
          window_scroll_to(box, box->origin_col, static_cast<int16_t>(row));
        }
      } else if (key != 0) {
        prompts.box_phase = BoxPhase::closing;  // any other key closes the box and is used up
      }
      break;
    }
    case BoxPhase::closing:
      window_close(prompts.text_box);
      if (current_sheet()) sheet_set_state(current_sheet(), SheetState::active);
      flush_keys();
      keyboard_set_alt_latch(true);
      keyboard_consume_alt_press();
      show_message("");
      handler_resume();
      prompts.box_phase = BoxPhase::idle;
      break;
  }
}

}  // namespace

void text_box_handler() {
  text_box_step();
  // Showing, the box waits for keys; its other states follow at once.
  if (prompts.box_phase != BoxPhase::showing) pass_has_work();
}

Window* text_box_window() { return prompts.text_box; }

void popup_choice(const char* choices, int16_t initial_row, int16_t min_width, int16_t count,
                  const ChoiceRequest& request) {
  prompts.choice = request;

  char line[TEXT_RESULT_SIZE];
  int n = 0;
  for (const char* p = choices ? choices : ""; *p && *p != '\n' && n < TEXT_RESULT_SIZE - 1; ++p)
    line[n++] = *p;
  line[n] = '\0';
  int fields = 1;
  for (int i = 0; i < n; ++i)
    if (line[i] == FIELD_SEPARATOR) ++fields;
  int rows = count > 0 ? count : fields;
  rows = std::min<int>(rows, POPUP_MAX_ROWS);

  char field[TEXT_RESULT_SIZE];
  int measured = 0;
  if (min_width <= 0)
    for (int i = 0; i < rows; ++i)
      measured =
          std::max<int>(measured, visible_width(text_field(line, static_cast<int16_t>(i), field,
                                                           sizeof field, FIELD_SEPARATOR)));
  // A blank after the longest choice, as menus have; never 0 wide (a free
  // window record) and within the 8 bits of the width.
  if (measured > 0) ++measured;
  const int width = std::clamp<int>(std::max<int>(min_width, measured), 1, 255);
  sheets_set_popup_size(static_cast<int16_t>(rows), static_cast<uint8_t>(width));

  Sheet* popup = sheet_at(SheetId::popup);
  if (popup->window) sheet_set_state(popup, SheetState::closed);  // its window must not be lost
  sheet_define(SheetId::popup, sheet_template(SheetId::popup), 1, 1, &settings().palette_0,
               KeyHelpPanel::lists);
  sheet_set_state(popup, SheetState::active);
  Window* w = popup->window;
  if (!w) return;  // no room: not shown
  popup->wrap = !w->vbar && !w->hbar;
  set_text_attr(w->attr);
  for (int i = 0; i < rows; ++i)
    window_put_at(w, 0, static_cast<int16_t>(i),
                  text_field(line, static_cast<int16_t>(i), field, sizeof field, FIELD_SEPARATOR));
  if (current_sheet() && current_sheet()->window) sheet_place_beside(popup, current_sheet());
  popup->cur_row = 0;
  sheet_move_cursor(popup, popup->cur_col, initial_row);
  sheet_post(popup, PostMode::child, SheetState::active);
}
