#include "sheets/text_entry.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "image/name_codec.h"
#include "text/text_fields.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "text/char_allowed.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

constexpr int EXTRA_COPY = 127;
// A name byte shows as at most five characters.
constexpr int DISPLAY_SIZE = EDIT_MAX_LEN * 5 + 1;

struct TextEntry {
  bool insert_mode = true;
  bool shapes_loaded = false;
  int16_t insert_shape = 1;
  int16_t overwrite_shape = 2;
};

TextEntry entry;

int16_t shape_digit(char c) { return static_cast<int16_t>(std::clamp(c - '0', 1, 2)); }

void load_shapes() {
  if (entry.shapes_loaded) return;
  const char* text = text_line(keys::cursor_shapes);
  const size_t n = std::strlen(text);
  entry.insert_shape = shape_digit(n > 0 ? text[0] : '1');
  entry.overwrite_shape = shape_digit(n > 2 ? text[2] : '2');
  entry.shapes_loaded = true;
}

int16_t mode_shape() { return entry.insert_mode ? entry.insert_shape : entry.overwrite_shape; }

bool any_window_dirty() {
  if (!desktop()) return false;
  int guard = 0;
  for (const Window* w = desktop()->below; w && w != desktop() && guard < WINDOW_POOL_SIZE;
       w = w->below, ++guard)
    if (w->width > 0 && w->dirty) return true;
  return false;
}

// Where the edit shows: a place in a window's buffer, in the colour of
// the cursor bar with the foreground made to stand out.
struct Field {
  Window* window;
  int16_t x, y;
  uint8_t attr;
};

uint8_t field_attr(const Window* w) {
  const uint8_t bar = highlight_attr(w);
  return static_cast<uint8_t>((bar & 0xF0) | (~((bar >> 4) | 8) & 0x0F));
}

// Shows `length` characters of `text` in the field, control characters and
// backquotes made visible.
void put_field(const Field& f, const char* text, int16_t length) {
  char display_text[DISPLAY_SIZE];
  name_display(display_text, sizeof display_text, reinterpret_cast<const uint8_t*>(text), length);
  window_put_at(f.window, f.x, f.y, display_text);
}

// Before the first key: the field blank, with the old value in it unless a
// typed first key replaces it.
void show_opening_field(const Field& f, int16_t max_len, const char* old_value, bool typed_first) {
  line_hold_begin();
  set_text_attr(f.attr);
  char blanks[EDIT_MAX_LEN + 1];
  std::memset(blanks, ' ', static_cast<size_t>(max_len));
  blanks[max_len] = '\0';
  window_put_at(f.window, f.x, f.y, blanks);
  if (!typed_first) put_field(f, old_value, static_cast<int16_t>(std::strlen(old_value)));
  screen_refresh();
  line_hold_end();
}

void redraw_field(const Field& f, const LineEditor& editor) {
  Window* w = f.window;
  const uint8_t saved = w->attr;
  w->attr = f.attr;  // reset codes in the text fall back to the field colour
  set_text_attr(f.attr);
  put_field(f, editor.text, editor.length);
  w->attr = saved;
}

}  // namespace

bool text_entry_inserts() { return entry.insert_mode; }
void text_entry_set_inserts(bool insert) { entry.insert_mode = insert; }
void text_entry_reset() { entry = TextEntry{}; }

EditResult edit_field(Sheet* sheet, int16_t x, int16_t y, int16_t max_len, int16_t start,
                      CharClass char_class, const char* extra, const char* initial,
                      uint16_t first_key) {
  if (!sheet || !sheet->window) sheet_without_window();
  Window* w = sheet->window;
  max_len = std::clamp<int16_t>(max_len, 0, EDIT_MAX_LEN);
  if (!extra) extra = "";
  const Field field{w, x, y, field_attr(w)};
  load_shapes();
  const int16_t field_col = static_cast<int16_t>(w->col - w->origin_col + x);
  const int16_t field_row = static_cast<int16_t>(w->row - w->origin_row + y);

  char initial_copy[EDIT_MAX_LEN + 1];
  copy_limited(initial_copy, sizeof initial_copy, initial ? initial : "", max_len);
  show_opening_field(field, max_len, initial_copy, char_allowed(first_key, char_class, extra) != 0);
  LineEditor editor = line_editor_open(initial_copy, max_len, start, char_class, extra, first_key,
                                       entry.insert_mode);
  set_cursor_type(mode_shape());

  EditStep step = EditStep::none;
  int drawn_pos = -1;
  bool queue_running = true;
  for (;;) {
    follow_resize();
    nested_pass();
    if (queue_running && sheet_refresh_installed())
      queue_running = sheet_refresh_step(sheet, 1) != 1;
    bool redraw = any_window_dirty();
    const uint16_t key = editor.first_key ? std::exchange(editor.first_key, 0) : read_key();
    step = line_editor_apply(editor, key, keyboard_state().shift_down != 0);
    if (step == EditStep::insert_toggled) {
      entry.insert_mode = editor.insert;
      set_cursor_type(mode_shape());
    }
    if (keyboard_state().alt_pressed) {
      // Alt cancels, so that the menu bar can be reached.
      keyboard_consume_alt_press();
      line_editor_cancel(editor);
      step = EditStep::cancelled;
    }
    if (step == EditStep::confirmed || step == EditStep::cancelled) break;
    if (step == EditStep::changed) redraw = true;
    if (redraw) redraw_field(field, editor);
    if (w->dirty || redraw) screen_refresh();
    if (editor.pos != drawn_pos || redraw) {
      set_cursor_pos(static_cast<int16_t>(field_col + editor.pos), field_row);
      set_cursor_type(mode_shape());
      drawn_pos = editor.pos;
    }
    // No key and no rows left to draw: asleep until a key or a panel's due time.
    if (key == 0 && !(queue_running && sheet_refresh_installed())) wait_for_input(pass_wait_ms());
  }
  set_cursor_shape(platform::CursorShape::hidden);
  EditResult result{};
  std::memcpy(result.text, editor.text, sizeof result.text);
  result.cancelled = step == EditStep::cancelled;
  return result;
}

EditResult edit_cell(Sheet* sheet, int16_t max_len, int16_t start, CharClass char_class,
                     const char* extra, const char* initial, uint16_t first_key) {
  // Copied first: rendering the row below reuses the buffers they may live in.
  char cell_extra[EXTRA_COPY + 1];
  char cell_initial[EXTRA_COPY + 1];
  copy_limited(cell_extra, sizeof cell_extra, extra ? extra : "", EXTRA_COPY);
  copy_limited(cell_initial, sizeof cell_initial, initial ? initial : "", EXTRA_COPY);
  if (!sheet || !sheet->window) sheet_without_window();
  sheet_render_rows(sheet, sheet->cur_row, 1);
  sheet_move_cursor(sheet, sheet->cur_col, sheet->cur_row);
  return edit_field(sheet, column_x(sheet, sheet->cur_col), sheet->cur_row, max_len, start,
                    char_class, cell_extra, cell_initial, first_key);
}
