#include "sheets/sheet_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/settings.h"
#include "sheets/screen_order.h"
#include "text/text_fields.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "sheets/sheet_contents.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

// Layouts: 0 boxed list, 1 list with side rules and heading, 3 table,
// 6 menu bar, 7 centred question box.
const SheetTemplate sheet_templates[SHEET_COUNT] = {
    /* 0 */ {KIND_MENU_BAR, 1, 1, 0, 6, {22, 23, 24, 25, 26, 27, -32, 0}},
    /* 1 */ {KIND_LIST, 1, 8, 0, 0, {28, 0}},
    /* 2 */ {KIND_LIST, 1, 2, 0, 0, {29, 0}},
    /* 3 */ {KIND_LIST, 1, 3, 0, 0, {30, 0}},
    /* 4 */ {KIND_LIST, 1, 3, 0, 0, {31, 0}},
    /* 5 */ {KIND_LIST, 1, 1, 0, 0, {32, 0}},
    /* 6 */ {KIND_LIST, 1, 3, 0, 0, {33, 0}},
    // The channel panes get their columns when they are built.
    /* 7 */ {KIND_TABLE, 0, 10, 2, 3, {0}},
    /* 8 */ {KIND_TABLE, 0, 10, 2, 3, {0}},
    /* 9 */ {KIND_TABLE, 0, 16, 1, 1, {-16, 6, 0}},
    /* 10 */ {KIND_LIST, 1, 1, 3, 7, {-12, 36, -2, 37, -13, 0}},
    /* 11 */ {KIND_LIST, 0, 1, 1, 1, {38, 0}},
    /* 12 */ {KIND_LIST, 0, 100, 0, 0, {39, 0}},
    /* 13 */ {},
    /* 14 */ {},
    /* 15 */ {},
    /* 16 */ {KIND_LIST, 1, 1, 0, 0, {COLUMN_KIND_POPUP, 0}},
};

namespace {

constexpr int16_t pane_columns[] = {1, -1, 2, -1, 3, -1, 4, -1, 0};

struct StartupPlace {
  int16_t x, y, help_panel;
};
constexpr StartupPlace startup_places[] = {
    {0, 0, 4}, {1, 2, 4},  {8, 2, 4},  {17, 2, 4},  {25, 2, 4}, {33, 2, 4}, {41, 2, 4},
    {7, 8, 1}, {45, 8, 1}, {22, 7, 0}, {10, 11, 4}, {1, 6, 4},  {8, 9, 4},
};
constexpr int16_t STARTUP_SHEETS = sizeof startup_places / sizeof startup_places[0];

struct RefreshSlot {
  Sheet* sheet;
  int16_t next_row;
  int16_t start_row;
};
constexpr int REFRESH_SLOTS = 4;

struct SheetsState {
  Sheet table[SHEET_COUNT];
  Sheet* current;
  Sheet* root;
  SheetRequest request;
  RefreshSlot refresh_slots[REFRESH_SLOTS];
  int16_t refresh_serve;
  // 0 until a pop-up sets them: the template's rows, the table's width.
  int16_t popup_rows;
  uint8_t popup_width;
  CellRenderer cell_renderer;
};
SheetsState sheets{};

int16_t frame_of_layout(uint8_t layout) {
  switch (layout) {
    case 0:
      return 0;
    case 1:
      return 3;
    case 6:
      return 2;
    default:
      return 4;  // 3 and 7
  }
}

}  // namespace

int16_t shown_cols() { return std::min(display_cols(), plane_cols()); }
int16_t shown_rows() { return std::min(display_rows(), plane_rows()); }

void sheets_reset_state() {
  sheets = SheetsState{};
  screen_order_reset();
}

Sheet* current_sheet() { return sheets.current; }
Sheet* root_sheet() { return sheets.root; }
void sheets_set_current(Sheet* sheet) { sheets.current = sheet; }
void sheets_set_root(Sheet* sheet) { sheets.root = sheet; }

const SheetRequest& sheet_request() { return sheets.request; }
void sheet_request_help() { sheets.request.mode = POST_HELP; }
void sheet_request_clear() { sheets.request = SheetRequest{}; }

void sheets_set_cell_renderer(CellRenderer renderer) { sheets.cell_renderer = renderer; }
CellRenderer sheets_cell_renderer() { return sheets.cell_renderer; }

void sheets_set_popup_size(int16_t rows, uint8_t width) {
  sheets.popup_rows = rows;
  sheets.popup_width = width;
}
int16_t sheets_popup_rows() {
  return sheets.popup_rows > 0 ? sheets.popup_rows : sheet_templates[SHEET_POPUP].rows;
}
uint8_t sheets_popup_width() { return sheets.popup_width; }

void sheet_without_window() { fatal_error(text_line(keys::no_window), 1); }

Sheet* sheet_at(int16_t index) {
  if (index < 0 || index >= SHEET_COUNT) return nullptr;
  return &sheets.table[index];
}

int16_t sheet_number(const Sheet* sheet) {
  if (sheet < sheets.table || sheet >= sheets.table + SHEET_COUNT) return -1;
  return static_cast<int16_t>(sheet - sheets.table);
}

void sheets_define_startup() {
  for (int16_t i = 0; i < STARTUP_SHEETS; ++i) {
    const StartupPlace& place = startup_places[i];
    // The question box is a message box: its own colours stand out from
    // the tables behind it.
    const Palette* palette = i == SHEET_QUESTION ? &settings().palette_1 : &settings().palette_0;
    sheet_define(i, sheet_templates[i], place.x, place.y, palette, place.help_panel);
    if (i == SHEET_RIGHT_PANE)
      sheet_link_right(sheet_at(SHEET_RIGHT_PANE), sheet_at(SHEET_LEFT_PANE));
  }
}

void sheets_reset() {
  // Before the screen exists no window reference can be valid; the state
  // goes with it, as a sheet without window is closed.
  for (Sheet& sheet : sheets.table) {
    sheet.window = nullptr;
    sheet.heading_window = sheet.footer_window = sheet.gutter_window = nullptr;
    sheet.state = SHEET_CLOSED;
  }
}

Sheet* sheet_define(int16_t index, const SheetTemplate& source, int16_t screen_x, int16_t screen_y,
                    const Palette* palette, int16_t help_panel) {
  if (index < 0 || index > SHEET_LAST) fatal_error("too many sheet defined.", 1);
  Sheet& sheet = sheets.table[index];
  sheet.screen_x = screen_x;
  sheet.screen_y = screen_y;
  sheet.origin_x = sheet.origin_y = 0;
  sheet.cur_col = sheet.cur_row = 0;
  sheet.state = SHEET_CLOSED;
  sheet.wrap = source.wrap;
  sheet.rows = index == SHEET_POPUP ? sheets_popup_rows() : source.rows;
  sheet.heading_lines = source.heading_lines;
  sheet.layout = source.layout;
  sheet.kind = source.kind;
  sheet.columns = source.columns;
  sheet.window = nullptr;
  sheet.heading_window = sheet.footer_window = sheet.gutter_window = nullptr;
  sheet.parent = sheet.left_link = sheet.right_link = nullptr;
  sheet.palette = palette;
  sheet.help_panel = help_panel;
  return &sheet;
}

void sheet_save_geometry(Sheet* sheet) {
  if (!sheet->window) sheet_without_window();
  sheet->screen_x = sheet->window->col;
  sheet->screen_y = sheet->window->row;
  sheet->origin_x = sheet->window->origin_col;
  sheet->origin_y = sheet->window->origin_row;
}

void sheet_set_state(Sheet* sheet, int16_t state) {
  if (!sheet || sheet->state == state) return;
  if (state != SHEET_CLOSED && !sheet->window) {
    if (!sheet_build(sheet)) return;  // a pop-up without room stays closed
    sheet_move_cursor(sheet, sheet->cur_col, sheet->cur_row);
  }
  Window* w = sheet->window;
  switch (state) {
    case SHEET_ACTIVE:
      window_set_attr(w, 0xFF);
      sheet->state = SHEET_ACTIVE;
      sheet_move_cursor(sheet, sheet->cur_col, sheet->cur_row);
      if (sheet->gutter_window) sheet->gutter_window->dirty = 1;
      break;
    case SHEET_SHOWN:
      window_set_attr(w, 0xFF);
      unhighlight_cells(w, 0, sheet->cur_row, static_cast<int16_t>(w->buf_cols), 1);
      w->dirty = 1;
      if (Window* g = sheet->gutter_window) {
        unhighlight_cells(g, 0, sheet->cur_row, static_cast<int16_t>(g->buf_cols), 1);
        g->dirty = 1;
      }
      break;
    case SHEET_DIMMED: {
      sheet_save_geometry(sheet);
      const Palette& p = *sheet->palette;
      window_set_attr(w, static_cast<uint8_t>(p.entry[0] * 16 + p.entry[2]));
      sheet_move_cursor(sheet, sheet->cur_col, sheet->cur_row);
      break;
    }
    case SHEET_CLOSED:
      sheet_save_geometry(sheet);
      window_close(sheet->window);
      // The attached windows went with the main window.
      sheet->heading_window = sheet->footer_window = sheet->gutter_window = nullptr;
      break;
    default:
      break;
  }
  sheet->state = state;
}

bool sheet_build(Sheet* sheet) {
  if (!sheet || !sheet->columns || !sheet->palette) fatal_error("Cannot make null sheet.", 1);
  const int16_t number = sheet_number(sheet);
  if (number == SHEET_LEFT_PANE || number == SHEET_RIGHT_PANE) sheet->columns = pane_columns;
  const int16_t width = sheet_width(sheet);
  WindowDef def;
  window_define(def, sheet->screen_x, sheet->screen_y, width, sheet->rows, 0, 0, width,
                static_cast<int16_t>(sheet->rows + 1), frame_of_layout(sheet->layout));
  Window* w = width > 0 && sheet->rows > 0 ? window_open(def, sheet->palette) : nullptr;
  if (!w) {
    if (number == SHEET_POPUP) return false;
    fatal_error("Cannot make sheet window.", 1);
  }
  sheet->window = w;
  sheet->heading_window = sheet->footer_window = sheet->gutter_window = nullptr;
  sheet_fit_screen(sheet);
  if (number != SHEET_MENU_BAR) {
    switch (sheet->layout) {
      case 3:
        build_table(sheet);
        build_column_headings(sheet);
        break;
      case 7:
        build_centred_box(sheet);
        break;
      case 0:
      case 1:
        build_heading(sheet);
        build_footer(sheet);
        break;
      default:
        break;
    }
  }
  sheet_fit_screen(sheet);
  // A saved origin never shows rows or columns past the buffer (the
  // visible size may have grown since it was saved).
  const int16_t max_x = static_cast<int16_t>(std::max(0, w->buf_cols - w->width));
  const int16_t max_y = static_cast<int16_t>(std::max(0, sheet->rows - w->height));
  window_scroll_to(w, std::clamp<int16_t>(sheet->origin_x, 0, max_x),
                   std::clamp<int16_t>(sheet->origin_y, 0, max_y));
  window_group_raise(w, desktop());
  if (sheet->layout == 3 || w->height < w->buf_rows - 1) window_add_scrollbar(w, 0);
  if (w->vbar && sheet->layout == 3) {
    const SheetBounds bounds = sheet_bounds(sheet);
    window_move(w->vbar, bounds.left, sheet->screen_y);
  }
  if (sheet->kind == KIND_TABLE || number == SHEET_POPUP)
    sheet_queue_refresh(sheet);
  else if (number != SHEET_FILE_LIST)
    sheet_render_rows(sheet, 0, sheet->rows);

  const char* section = nullptr;
  if (number == SHEET_MODE_TABLE) {
    section = keys::mode_labels;
  } else if (number == SHEET_FILE_LINE) {
    // Name the File menu entry that opened the line.
    char entry[SCRATCH_TEXT_SIZE - 32] = "";
    const Sheet* menu = sheet_at(SHEET_FILE_MENU);
    if (menu->window) {
      const int16_t n =
          static_cast<int16_t>(std::min<int>(menu->window->width, sizeof entry - 1));
      window_read_text(menu->window, 0, menu->cur_row, n, entry);
      trim_text(entry);
    }
    char heading[SCRATCH_TEXT_SIZE];
    std::snprintf(heading, sizeof heading, " `iFile Name`Z (%s)", entry);
    if (sheet->heading_window) window_put_at(sheet->heading_window, 0, 0, heading);
  } else if (number == SHEET_SCREEN_MENU) {
    const int16_t screen = screen_of(sheets.root);
    sheet_move_cursor(sheet, sheet->cur_col, screen >= 0 ? screen : sheet->cur_row);
  } else if (sheet->gutter_window) {
    sheet_fill_gutter(sheet, 1);
  }
  if (section) sheet_fill_from_section(sheet, section);
  set_text_attr(w->attr);
  return true;
}

void sheet_fit_screen(Sheet* sheet) {
  Window* w = sheet->window;
  if (!w) sheet_without_window();
  const FrameSpec& f = *w->frame;
  const int extra = sheet->footer_window || (f.bottom == 0 && f.left > 0) ? 1 : 0;
  const int sw = shown_cols();
  const int sh = shown_rows();
  if (w->row + w->height > sh - 2)
    w->height = static_cast<uint16_t>(std::max(1, sh - w->row - f.bottom - 1 - extra));
  if (w->col + w->width > sw - 2) {
    const int old = w->width;
    w->width = static_cast<uint16_t>(std::clamp(sw - f.right - w->col, 1, std::max(old, 1)));
  }
}

void sheet_place_beside(Sheet* sheet, Sheet* parent) {
  if (!sheet || !parent) return;
  Window* w = sheet->window;
  if (!w || !parent->window) sheet_without_window();
  int px = cell_screen_x(parent);
  const int py = cell_screen_y(parent);
  int pw = column_width(parent, parent->cur_col);
  if (parent->layout == 1 && parent->cur_col > 0 && column_code(parent, parent->cur_col - 1) < 0) {
    pw = px + pw;
    px = 0;
  }
  const int sw = shown_cols();
  const int sh = shown_rows();
  const int ww = w->width + 2;
  const int wh = w->height + (w->hbar ? 1 : 0);
  int x;
  int y = std::max(std::min(py, sh - wh - 2), 1);
  // A cell that ends at its window's inner edge has the window's frame
  // beside it: the sheet goes beyond the frame, not over it.
  const Window* pwin = parent->window;
  if (px + pw == pwin->col + pwin->width && pwin->frame->right > 0) ++pw;
  if (px + pw + ww - 1 < sw - 1) {
    x = px + pw + 1;
  } else if (px - ww - 1 > 0) {
    x = px - ww - 1 + (w->vbar ? 0 : 1);
  } else {
    x = sw - ww;
    if (py + wh + 3 < sh)
      y = py + 2;
    else if (wh + 1 < py)
      y = py - 1 - wh;
    else
      y = sh - wh - 2;
  }
  window_move(w, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void sheet_post(Sheet* target, int16_t mode, int16_t leave_as) {
  sheets.request = {target, mode, leave_as};
  Sheet* current = sheets.current;
  switch (mode) {
    case POST_HOME:
      if (target && current && target != current && same_screen(target, current)) {
        // The cursor goes to another pane of the same screen: the screen
        // keeps its parent, and its place as root if it has it.
        target->parent = current->parent;
        current->parent = nullptr;
        if (same_screen(sheets.root, target)) sheets.root = target;
        break;
      }
      [[fallthrough]];
    case POST_ROOT:
      sheets.root = target;
      if (target) target->parent = nullptr;
      break;
    case POST_REPLACE:
      if (target && target != current) {
        target->parent = current ? current->parent : nullptr;
        if (current) current->parent = nullptr;
      }
      break;
    case POST_CHILD:
    case POST_POPUP:
      if (target) target->parent = current;
      break;
    case POST_BACK:
      if (!current || !current->parent) fatal_error("no parent sheet.", 1);
      sheets.request.target = current->parent;
      current->parent = nullptr;
      break;
    default:
      break;
  }
}

void sheet_link_right(Sheet* sheet, Sheet* left) {
  if (!sheet || !left || sheet->left_link == left) return;
  if (Sheet* right = left->right_link) {
    right->left_link = sheet;
    sheet->right_link = right;
  }
  left->right_link = sheet;
  sheet->left_link = left;
}

void sheets_close_others() {
  for (int16_t i = 1; i < SHEET_COUNT; ++i) {
    Sheet* s = sheet_at(i);
    if (s->window && s != sheets.current && s != sheets.request.target && s != sheets.root)
      sheet_set_state(s, SHEET_CLOSED);
  }
}

Sheet* screen_leftmost(Sheet* sheet) {
  for (int guard = 0; sheet && sheet->left_link && guard < SHEET_COUNT; ++guard)
    sheet = sheet->left_link;
  return sheet;
}

bool same_screen(Sheet* a, Sheet* b) { return a && b && screen_leftmost(a) == screen_leftmost(b); }

void screen_set_state(Sheet* sheet, int16_t state) {
  Sheet* first = screen_leftmost(sheet);
  int guard = 0;
  for (Sheet* s = first; s && guard < SHEET_COUNT; s = s->right_link, ++guard) {
    sheet_set_state(s, state);
    if (s->right_link == first) break;
  }
}

void screen_group_raise(Sheet* sheet, Window* over) {
  if (!sheet || !sheet->window) return;
  window_group_raise(sheet->window, over);
  Window* previous = sheet->window;
  const auto place = [&](Sheet* s) {
    if (!s->window) return;
    window_group_raise(s->window, previous);
    previous = s->window;
  };
  int guard = 0;
  for (Sheet* s = sheet->right_link; s && s != sheet && guard < SHEET_COUNT; s = s->right_link, ++guard)
    place(s);
  guard = 0;
  for (Sheet* s = sheet->left_link; s && s != sheet && guard < SHEET_COUNT; s = s->left_link, ++guard)
    place(s);
}

void sheets_close_outside(Sheet* keep, Sheet* spare) {
  for (int16_t i = 1; i < SHEET_COUNT; ++i) {
    Sheet* s = sheet_at(i);
    if (s->window && s != spare && !same_screen(s, keep)) sheet_set_state(s, SHEET_CLOSED);
  }
}

void sheets_set_kind_state(int16_t kind, int16_t state) {
  if (kind == 0) return;
  for (int16_t i = SHEET_LAST; i >= 0; --i) {
    Sheet* s = sheet_at(i);
    if (s->kind != kind || s->state == SHEET_CLOSED) continue;
    if (state == SHEET_CLOSED && s == sheets.current) continue;
    sheet_set_state(s, state);
  }
}

void sheets_queue_all() {
  for (int16_t i = SHEET_LAST; i >= 0; --i) {
    Sheet* s = sheet_at(i);
    if (s->state != SHEET_CLOSED) sheet_queue_refresh(s);
  }
}

void sheets_rebuild_all() {
  for (int16_t i = SHEET_LAST; i >= 0; --i) {
    Sheet* s = sheet_at(i);
    if (s->state == SHEET_CLOSED) continue;
    const int16_t old = s->state;
    sheet_set_state(s, SHEET_CLOSED);
    sheet_set_state(s, old);
  }
}

void sheets_rebuild_tables() {
  for (int16_t i = SHEET_LAST; i >= 0; --i) {
    Sheet* s = sheet_at(i);
    if (s->kind != KIND_TABLE || s->state == SHEET_CLOSED || !s->window) continue;
    Window* main = s->window;
    for (Window* a = main->attached; a; a = a->attached) window_raise(a, main);
    Window* above = main->above;
    const int16_t old = s->state;
    sheet_set_state(s, SHEET_CLOSED);
    sheet_set_state(s, old);
    if (!above || above->width == 0) above = desktop();
    if (s->window) window_group_raise(s->window, above);
  }
}

void sheet_queue_refresh(Sheet* sheet) {
  RefreshSlot* slots = sheets.refresh_slots;
  if (!sheet || !sheet->window) return;
  for (int i = 0; i < REFRESH_SLOTS && slots[i].sheet; ++i) {
    if (slots[i].sheet == sheet) {
      slots[i].next_row = slots[i].start_row;
      return;
    }
  }
  while (slots[REFRESH_SLOTS - 1].sheet) sheet_refresh_step(nullptr, 0);
  int free_slot = 0;
  while (slots[free_slot].sheet) ++free_slot;
  // The start row lies within the rows, or the slot would never come round.
  const int16_t start = static_cast<int16_t>(
      std::clamp<int>(sheet->window->origin_row, 0, std::max(0, sheet->rows - 1)));
  slots[free_slot] = {sheet, start, start};
  // Asked of the stack, not remembered: a flag would outlive a reset stack.
  if (!handler_known(sheet_refresh_idle)) handler_push(sheet_refresh_idle);
}

int16_t sheet_refresh_step(Sheet* skip, int16_t skip_flag) {
  RefreshSlot* slots = sheets.refresh_slots;
  int16_t& serve = sheets.refresh_serve;
  if (!slots[serve].sheet) serve = 0;
  RefreshSlot& slot = slots[serve];
  if (!slot.sheet) return 1;
  Sheet* s = slot.sheet;
  // A sheet closed while queued is dropped before anything touches it.
  bool done = !s->window || s->rows <= 0;
  if (!done && slot.start_row >= s->rows) {
    // Redefined with fewer rows while queued: the slot would never come round.
    slot.start_row = 0;
    slot.next_row = 0;
  }
  if (!done) {
    if (slot.next_row < s->rows && !(skip_flag && s == skip && slot.next_row == s->cur_row))
      sheet_render_rows(s, slot.next_row, 1);
    if (s->cur_row == slot.next_row) sheet_move_cursor(s, s->cur_col, s->cur_row);
    slot.next_row = static_cast<int16_t>((slot.next_row + 1) % s->rows);
    done = slot.next_row == slot.start_row;
  }
  if (done) {
    for (int i = serve; i < REFRESH_SLOTS - 1; ++i) slots[i] = slots[i + 1];
    slots[REFRESH_SLOTS - 1] = {};
    if (!slots[0].sheet) {
      serve = 0;
      return 1;
    }
    --serve;
  }
  serve = static_cast<int16_t>((serve + 1) % REFRESH_SLOTS);
  if (!slots[serve].sheet) serve = 0;
  return 0;
}

void sheet_refresh_idle() {
  if (sheets.request.mode != 0 || sheet_refresh_step(nullptr, 0) != 1) {
    pass_has_work();   // rows are still queued
    return;
  }
  handler_remove_self(sheet_refresh_idle);
}

bool sheet_refresh_installed() { return handler_known(sheet_refresh_idle); }

void sheet_refresh_now() {
  for (const RefreshSlot& slot : sheets.refresh_slots) {
    Sheet* s = slot.sheet;
    if (!s || !s->window) continue;
    sheet_render_rows(s, s->window->origin_row, static_cast<int16_t>(s->window->height));
    sheet_move_cursor(s, s->cur_col, s->cur_row);
  }
}

void sheet_fill_gutter(Sheet* sheet, int16_t all_rows) {
  if (!sheet || !sheet->window || !sheet->gutter_window) return;
  Window* gutter = sheet->gutter_window;
  line_hold_begin();
  const int16_t number = sheet_number(sheet);
  const bool pane = number == SHEET_LEFT_PANE || number == SHEET_RIGHT_PANE;
  const char* heading = pane ? "`ZCH\nNo." : "";
  if (gutter->attached) window_put_at(gutter->attached, 0, 0, heading);
  window_print(gutter, "`Z");
  if (!all_rows) return;
  const int16_t left_rows = sheet_at(SHEET_LEFT_PANE)->rows;
  for (int16_t i = 0; i < sheet->rows; ++i) {
    char label[16];
    if (number == SHEET_LEFT_PANE)
      std::snprintf(label, sizeof label, "`Z%3d", i + 1);
    else if (number == SHEET_RIGHT_PANE && i == 9)
      std::snprintf(label, sizeof label, "`Z --");
    else if (number == SHEET_RIGHT_PANE)
      std::snprintf(label, sizeof label, "`Z%3d", i + left_rows + 1);
    else
      label[0] = '\0';
    window_put_at(gutter, 0, i, label);
  }
}

SheetBounds sheet_bounds(const Sheet* sheet) {
  if (!sheet || !sheet->window) sheet_without_window();
  int left = shown_cols(), top = shown_rows(), right = 0, bottom = 0;
  for (const Window* w = sheet->window; w; w = w->attached) {
    const FrameSpec& f = *w->frame;
    left = std::min(left, w->col - f.left);
    top = std::min(top, w->row - f.top);
    right = std::max(right, w->col + w->width + f.right - 1);
    bottom = std::max(bottom, w->row + w->height + f.bottom - 1);
  }
  return {static_cast<int16_t>(left), static_cast<int16_t>(top),
          static_cast<int16_t>(std::max(0, right - left + 1)),
          static_cast<int16_t>(std::max(0, bottom - top + 1))};
}

void window_group_raise(Window* window, Window* over) {
  if (!window || !over) return;
  Window* head = window;
  while (head->owner) head = head->owner;
  Window* previous = over;
  while (previous->attached) previous = previous->attached;
  for (Window* w = head; w; w = w->attached) {
    window_raise(w, previous);
    previous = w;
  }
}

void window_put_at(Window* window, int16_t col, int16_t row, const char* text) {
  window_put_within(window, col, row, text, INT16_MAX);
}

void window_put_within(Window* window, int16_t col, int16_t row, const char* text, int16_t cells) {
  // Out of the buffer a print would scroll the window's contents away.
  if (!window || !text || !window->chars || col < 0 || row < 0 || col >= window->buf_cols ||
      row >= window->buf_rows)
    return;
  window_goto(window, col, row);
  window_print_cells(window, text, cells);
}

char* window_read_text(const Window* window, int16_t col, int16_t row, int16_t length,
                       char* buffer) {
  if (!buffer) return buffer;
  int n = 0;
  if (window && window->chars && length > 0 && col >= 0 && row >= 0 && col < window->buf_cols &&
      row < window->buf_rows) {
    const int start = row * window->buf_cols + col;
    const int cells = window->buf_cols * window->buf_rows;
    for (; n < length && start + n < cells; ++n) {
      const char c = static_cast<char>(window->chars[start + n]);
      if (c == '\0') break;
      buffer[n] = c;
    }
  }
  buffer[n] = '\0';
  return buffer;
}
