#include "commands/print.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/cells.h"
#include "image/document.h"
#include "image/clone_image.h"
#include "text/text_fields.h"
#include "platform/platform.h"
#include "screen/windows.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

// B3..D6, then DC D8 D9 DA DB, the blank and B0.
const char print_map_from[PRINT_MAP_SIZE + 1] =
    "\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\xC1\xC2\xC3\xC4"
    "\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6"
    "\xDC\xD8\xD9\xDA\xDB\x20\xB0";
const char print_map_to[PRINT_MAP_SIZE + 1] = "|++++++|+++++++++-++++++++-+++++++++++++   ";
static_assert(sizeof print_map_from == PRINT_MAP_SIZE + 1);
static_assert(sizeof print_map_to == PRINT_MAP_SIZE + 1);

namespace {

constexpr char FORM_FEED = 12;

// Opens the output named by "Dprn" unless the job has a stream; `opened`
// tells the caller to close it again.
bool print_open(PrintJob& job, bool& opened) {
  opened = false;
  if (job.stream) return true;
  char name[TEXT_RESULT_SIZE];
  copy_limited(name, sizeof name, text_line(keys::printer), TEXT_RESULT_SIZE - 1);
  trim_text(name);
  if (name[0] == '\0') return false;
  job.stream = platform::dos().open(name, "a");
  opened = job.stream != nullptr;
  return opened;
}

// A spooler that fails, or data that cannot be flushed, shows only here.
bool print_close(PrintJob& job, bool opened) {
  if (!opened || !job.stream) return true;
  const bool ok = platform::dos().close(job.stream);
  job.stream = nullptr;
  return ok;
}

bool print_text(platform::DosStream* stream, const char* text) {
  return stream && stream->write(text, std::strlen(text));
}

struct PrintRect {
  int left, top, right, bottom;
};

// w characters of screen row y from column `left`, as printed. Cells off
// the planes print blank, and so do cells never drawn (NUL).
bool print_screen_row(platform::DosStream* stream, const PrintRect& rect, int y) {
  char line[PLANE_MAX_COLS + 2];
  const int w = std::min(rect.right - rect.left + 1, PLANE_MAX_COLS);
  for (int x = 0; x < w; ++x) {
    const int col = rect.left + x;
    char c = ' ';
    if (y >= 0 && y < plane_rows() && col >= 0 && col < plane_cols())
      c = static_cast<char>(screen_planes().screen_chars[y * plane_cols() + col]);
    line[x] = c == '\0' ? ' ' : c;
  }
  line[w] = '\0';
  print_translate(line);
  line[w] = '\n';
  line[w + 1] = '\0';
  return stream->write(line, static_cast<size_t>(w + 1));
}

void redraw_rect(const PrintRect& rect) {
  redraw_dirty(static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top),
               static_cast<int16_t>(rect.right - rect.left + 1),
               static_cast<int16_t>(rect.bottom - rect.top + 1));
}

}  // namespace

void print_translate(char* text) {
  if (!text) return;
  for (; *text != '\0'; ++text) {
    const void* found = std::memchr(print_map_from, *text, PRINT_MAP_SIZE);
    if (found) *text = print_map_to[static_cast<const char*>(found) - print_map_from];
  }
}

bool print_heading(PrintJob& job) {
  bool opened = false;
  if (!print_open(job, opened)) return false;
  char comment[COMMENT_SIZE + 1];
  for (int i = 0; i < COMMENT_SIZE; ++i) {
    const uint8_t c = document().main ? document().main->radio_memory[ADDR_COMMENT + i] : ' ';
    comment[i] = c >= 0x20 && c <= 0x7F ? static_cast<char>(c) : ' ';
  }
  comment[COMMENT_SIZE] = '\0';
  char line[FILE_NAME_SIZE + COMMENT_SIZE + 8];
  const char* const file_name = document().file_name;
  const void* end = std::memchr(file_name, '\0', FILE_NAME_SIZE);
  const int name_length =
      end ? static_cast<int>(static_cast<const char*>(end) - file_name) : FILE_NAME_SIZE;
  std::snprintf(line, sizeof line, "%.*s / %s\n\n", name_length, file_name, comment);
  bool ok = print_text(job.stream, line);
  ok = print_close(job, opened) && ok;
  return ok;
}

bool print_text_lines(PrintJob& job, const char* text) {
  bool opened = false;
  if (!print_open(job, opened)) return false;
  const char page_end[] = {FORM_FEED, '\0'};
  const size_t n = std::strlen(text);
  bool ok = print_text(job.stream, text);
  if (n > 0 && text[n - 1] != '\n') ok = print_text(job.stream, "\n") && ok;
  ok = print_text(job.stream, page_end) && ok;
  ok = print_close(job, opened) && ok;
  return ok;
}

bool print_sheets(PrintJob& job, Sheet* sheet) {
  bool opened = false;
  if (!print_open(job, opened)) return false;
  bool ok = true;
  if (!sheet) {
    const char page_end[] = {FORM_FEED, '\0'};
    ok = print_text(job.stream, page_end);
  } else {
    // The scrolling below must not reach the display.
    flush_hold_at_least(10);
    sheets_set_kind_state(SheetKind::table, SheetState::closed);
    cells_set_for_printout(true);  // the tables are closed and built anew after it
    Sheet* s = sheet;
    for (int guard = 0; s && guard < SHEET_COUNT; ++guard, s = s->right_link) {
      // A sheet beside its left neighbour was printed with it.
      if (s->left_link && s->left_link->screen_y == s->screen_y) continue;
      ok = print_group(job.stream, s) && ok;
    }
    sheets_set_kind_state(SheetKind::table, SheetState::closed);
    cells_set_for_printout(false);
  }
  ok = print_close(job, opened) && ok;
  return ok;
}

bool print_group(platform::DosStream* stream, Sheet* first) {
  if (!stream || !first) return false;
  Sheet* group[SHEET_COUNT];
  int count = 0;
  for (Sheet* s = first; s && count < SHEET_COUNT; s = s->right_link) {
    if (std::find(group, group + count, s) != group + count) break;  // linked in a ring
    group[count++] = s;
  }

  // Every sheet freshly built and rendered: the picture of the group.
  PrintRect rect{plane_cols(), plane_rows(), 0, 0};
  for (int i = 0; i < count; ++i) {
    Sheet* s = group[i];
    sheet_set_state(s, SheetState::closed);
    sheet_set_state(s, SheetState::shown);
    const SheetBounds b = sheet_bounds(s);
    if (b.width > 0 && b.height > 0) {
      rect.left = std::min<int>(rect.left, b.left);
      rect.top = std::min<int>(rect.top, b.top);
      rect.right = std::max(rect.right, b.left + b.width - 1);
      rect.bottom = std::max(rect.bottom, b.top + b.height - 1);
    }
    sheet_render_rows(s, 0, s->rows);
  }
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min<int>(rect.right, plane_cols() - 1);
  rect.bottom = std::min<int>(rect.bottom, plane_rows() - 1);
  if (rect.right < rect.left || rect.bottom < rect.top) return true;
  redraw_rect(rect);

  // From the top, at the horizontal scroll position the screen has.
  Window* main = first->window;
  window_scroll_to(main, main->origin_col, 0);
  // A boxed or ruled list prints its bottom frame too.
  const bool table = first->layout == Layout::table || first->layout == Layout::plain_table;
  const int lines = table ? first->rows : first->rows + 1;

  // Row by row, each scrolled into view where it stands on the screen.
  int16_t last_origin = main->origin_row;
  bool heading_done = false;
  for (int i = 0; i < lines; ++i) {
    const int16_t r = static_cast<int16_t>(std::clamp(i, 0, std::max(first->rows - 1, 0)));
    for (int g = 0; g < count; ++g) {
      Sheet* s = group[g];
      if (s->screen_y != first->screen_y || !s->window) continue;
      const int16_t col = s->cur_col, row = s->cur_row;
      sheet_move_cursor(s, first->cur_col, std::min<int16_t>(static_cast<int16_t>(s->rows - 1), r));
      s->cur_col = col;
      s->cur_row = row;
    }
    if (main->vbar) window_clear(main->vbar);
    if (main->origin_row != last_origin) {
      redraw_rect(rect);
      last_origin = main->origin_row;
    }
    const int y = main->row + i - main->origin_row;
    // Once only: a window one row high has every line on its top row.
    if (y == main->row && !heading_done) {
      heading_done = true;
      sheet_fill_gutter(first, true);
      redraw_rect(rect);
      const int k = first->heading_lines > 0 ? first->heading_lines + 2 : 1;
      for (int j = k; j >= 1; --j)
        if (!print_screen_row(stream, rect, y - j)) return false;
    }
    if (!print_screen_row(stream, rect, y)) return false;
  }

  // The cursors and the scroll positions as they were.
  for (int g = 0; g < count; ++g) {
    Sheet* s = group[g];
    if (!s->window) continue;
    sheet_move_cursor(s, s->cur_col, s->cur_row);
    window_scroll_to(s->window, s->origin_x, s->origin_y);
  }
  return true;
}
