#include "sheets/text_entry.h"

#include <algorithm>
#include <cstring>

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

int16_t insert_mode = 1;

namespace {

constexpr int EXTRA_COPY = 127;
// A name byte shows as at most five characters.
constexpr int DISPLAY_SIZE = EDIT_MAX_LEN * 5 + 1;

bool shapes_loaded = false;
int16_t insert_shape = 1;
int16_t overwrite_shape = 2;

char edit_buffer[EDIT_MAX_LEN + 1];
char display_text[DISPLAY_SIZE];
char cell_extra[EXTRA_COPY + 1];
char cell_initial[EXTRA_COPY + 1];

int16_t shape_digit(char c) { return static_cast<int16_t>(std::clamp(c - '0', 1, 2)); }

void load_shapes() {
  if (shapes_loaded) return;
  const char* text = text_line(keys::cursor_shapes);
  const size_t n = std::strlen(text);
  insert_shape = shape_digit(n > 0 ? text[0] : '1');
  overwrite_shape = shape_digit(n > 2 ? text[2] : '2');
  shapes_loaded = true;
}

int16_t mode_shape() { return insert_mode ? insert_shape : overwrite_shape; }

bool any_window_dirty() {
  if (!desktop()) return false;
  int guard = 0;
  for (const Window* w = desktop()->below; w && w != desktop() && guard < WINDOW_POOL_SIZE;
       w = w->below, ++guard)
    if (w->width > 0 && w->dirty) return true;
  return false;
}

// Shows `length` characters of `text` in the field, control characters and
// backquotes made visible.
void put_field(Window* w, int16_t x, int16_t y, const char* text, int16_t length) {
  name_display(display_text, sizeof display_text, reinterpret_cast<const uint8_t*>(text), length);
  window_put_at(w, x, y, display_text);
}

}  // namespace

char* edit_field(Sheet* sheet, int16_t x, int16_t y, int16_t max_len, int16_t start,
                 int16_t char_class, const char* extra, const char* initial, uint16_t first_key) {
  if (!sheet || !sheet->window) sheet_without_window();
  Window* w = sheet->window;
  max_len = std::clamp<int16_t>(max_len, 0, EDIT_MAX_LEN);
  if (!extra) extra = "";
  const uint8_t bar = highlight_attr(w);
  const uint8_t field_attr = static_cast<uint8_t>((bar & 0xF0) | (~((bar >> 4) | 8) & 0x0F));
  load_shapes();
  const int16_t field_col = static_cast<int16_t>(w->col - w->origin_col + x);
  const int16_t field_row = static_cast<int16_t>(w->row - w->origin_row + y);

  // The initial text may be the result of the previous edit.
  char initial_copy[EDIT_MAX_LEN + 1];
  copy_limited(initial_copy, sizeof initial_copy, initial ? initial : "", max_len);
  std::memcpy(edit_buffer, initial_copy, sizeof edit_buffer);

  line_hold_begin();
  set_text_attr(field_attr);
  char blanks[EDIT_MAX_LEN + 1];
  std::memset(blanks, ' ', static_cast<size_t>(max_len));
  blanks[max_len] = '\0';
  window_put_at(w, x, y, blanks);
  if (!char_allowed(first_key, char_class, extra))
    put_field(w, x, y, edit_buffer, static_cast<int16_t>(std::strlen(edit_buffer)));
  screen_refresh();
  line_hold_end();

  uint16_t pending = first_key;
  if (pending == KEY_ENTER || pending == KEY_LEFT || pending == KEY_RIGHT) {
    pending = 0;
  } else if (edit_buffer[0] != '\0') {
    if (char_allowed(pending, char_class, extra))
      edit_buffer[0] = '\0';  // the typed character replaces the old value
    else
      pending = 0;
  }
  int len = static_cast<int>(std::strlen(edit_buffer));
  std::memset(edit_buffer + len, ' ', static_cast<size_t>(max_len - len));
  edit_buffer[max_len] = '\0';
  len = max_len;
  int pos = std::clamp<int>(start, 0, len);
  set_cursor_type(mode_shape());

  int drawn_pos = -1;
  bool queue_running = true;
  for (;;) {
    follow_resize();
    nested_pass();
    if (queue_running && sheet_refresh_installed())
      queue_running = sheet_refresh_step(sheet, 1) != 1;
    bool redraw = any_window_dirty();
    len = static_cast<int>(std::strlen(edit_buffer));
    uint16_t key;
    if (pending) {
      key = pending;
      pending = 0;
    } else {
      key = read_key();
    }
    bool done = false;
    if (key == KEY_SPACE || (char_allowed(key, char_class, extra) && pos < max_len)) {
      const char c = static_cast<char>(key & 0xFF);
      if (insert_mode) {
        for (int i = len - 1; i >= pos; --i) edit_buffer[i + 1] = edit_buffer[i];
        edit_buffer[pos++] = c;
        len = std::min(len + 1, static_cast<int>(max_len));
      } else {
        edit_buffer[pos++] = c;
        len = std::max(len, std::min(pos, static_cast<int>(max_len)));
      }
      edit_buffer[len] = '\0';
      redraw = true;
    } else {
      switch (key) {
        case KEY_BACKSPACE:
          if (pos > 0) {
            std::memmove(edit_buffer + pos - 1, edit_buffer + pos,
                         static_cast<size_t>(len - pos + 1));
            edit_buffer[len - 1] = ' ';
            --pos;
            redraw = true;
          }
          break;
        case KEY_ENTER:
          done = true;
          break;
        case KEY_ESC:
          edit_buffer[0] = EDIT_CANCELLED;
          if (len == 0) edit_buffer[1] = '\0';
          done = true;
          break;
        case KEY_HOME:
          std::memset(edit_buffer, ' ', static_cast<size_t>(len));
          pos = 0;
          redraw = true;
          break;
        case KEY_LEFT:
          pos = keyboard_state().shift_down ? 0 : pos - 1;
          break;
        case KEY_RIGHT:
          if (keyboard_state().shift_down) {
            pos = len;
            while (pos > 0 && edit_buffer[pos - 1] == ' ') --pos;
          } else {
            ++pos;
          }
          break;
        case KEY_INS:
          insert_mode = insert_mode ? 0 : 1;
          set_cursor_type(mode_shape());
          break;
        case KEY_DEL:
          if (pos < len) {
            std::memmove(edit_buffer + pos, edit_buffer + pos + 1, static_cast<size_t>(len - pos));
            edit_buffer[len - 1] = ' ';
            redraw = true;
          }
          break;
        default:
          break;
      }
    }
    if (keyboard_state().alt_pressed) {
      // Alt cancels, so that the menu bar can be reached.
      keyboard_consume_alt_press();
      edit_buffer[0] = EDIT_CANCELLED;
      if (len == 0) edit_buffer[1] = '\0';
      done = true;
    }
    if (done) break;
    if (redraw) {
      const uint8_t saved = w->attr;
      w->attr = field_attr;  // reset codes in the text fall back to the field colour
      set_text_attr(field_attr);
      put_field(w, x, y, edit_buffer, static_cast<int16_t>(len));
      w->attr = saved;
    }
    pos = std::clamp(pos, 0, std::min(len, static_cast<int>(max_len)));
    if (w->dirty || redraw) screen_refresh();
    if (pos != drawn_pos || redraw) {
      set_cursor_pos(static_cast<int16_t>(field_col + pos), field_row);
      set_cursor_type(mode_shape());
      drawn_pos = pos;
    }
    // No key and no rows left to draw: asleep until a key or a panel's due time.
    if (key == 0 && !(queue_running && sheet_refresh_installed())) wait_for_input(pass_wait_ms());
  }
  set_cursor_type(0);
  return edit_buffer;
}

char* edit_cell(Sheet* sheet, int16_t max_len, int16_t start, int16_t char_class, const char* extra,
                const char* initial, uint16_t first_key) {
  // Copied first: rendering the row below reuses the buffers they may live in.
  copy_limited(cell_extra, sizeof cell_extra, extra ? extra : "", EXTRA_COPY);
  copy_limited(cell_initial, sizeof cell_initial, initial ? initial : "", EXTRA_COPY);
  if (!sheet || !sheet->window) sheet_without_window();
  sheet_render_rows(sheet, sheet->cur_row, 1);
  sheet_move_cursor(sheet, sheet->cur_col, sheet->cur_row);
  return edit_field(sheet, column_x(sheet, sheet->cur_col), sheet->cur_row, max_len, start,
                    char_class, cell_extra, cell_initial, first_key);
}
