/*
 * Keeps a fixed table of sheets and takes them from definition through an open window to closing.
 * A defined sheet starts closed; the first other state given to sheet_set_state builds its window,
 * and closing saves the window's place and scroll origin so that the next build returns there.
 * sheet_post records a request and rewires the parent links without changing what is shown, while
 * left and right links join panes into one screen. Rows of tables and pop-ups are drawn from a
 * small queue, one row a step, by an idle handler that holds back while a request is pending.
 */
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

namespace {

constexpr SheetTemplate list_of(bool wrap, int16_t rows, ColumnKind kind) {
  return {SheetKind::list, wrap, rows, 0, Layout::boxed_list, {col(kind), COLUMNS_END}};
}

}  // namespace

// Indexed by sheet number, so the order here must match SheetId and unused numbers keep an empty
// entry. A defined sheet points into its template's column list instead of copying it.
const SheetTemplate sheet_templates[SHEET_COUNT] = {
    /* menu_bar */ {SheetKind::menu_bar, true, 1, 0, Layout::menu_bar,
                    {col(ColumnKind::bar_file), col(ColumnKind::bar_screen),
                     col(ColumnKind::bar_clone), col(ColumnKind::bar_print),
                     col(ColumnKind::bar_help), col(ColumnKind::bar_setup), gap(32), COLUMNS_END}},
    /* file_menu */ list_of(true, 8, ColumnKind::file_menu),
    /* screen_menu */ list_of(true, 2, ColumnKind::screen_menu),
    /* clone_menu */ list_of(true, 3, ColumnKind::clone_menu),
    /* print_menu */ list_of(true, 3, ColumnKind::print_menu),
    /* help_menu */ list_of(true, 1, ColumnKind::help_menu),
    /* setup_menu */ list_of(true, 4, ColumnKind::setup_menu),
    // The channel panes get their columns when they are built.
    /* left_pane */ {SheetKind::table, false, 10, 2, Layout::table, {COLUMNS_END}},
    /* right_pane */ {SheetKind::table, false, 10, 2, Layout::table, {COLUMNS_END}},
    /* mode_table */ {SheetKind::table, false, 16, 1, Layout::ruled_list,
                      {gap(16), col(ColumnKind::mode_comment), COLUMNS_END}},
    /* question */ {SheetKind::list, true, 1, 3, Layout::question_box,
                    {gap(12), col(ColumnKind::yes_button), gap(2), col(ColumnKind::no_button),
                     gap(13), COLUMNS_END}},
    /* file_line */ {SheetKind::list, false, 1, 1, Layout::ruled_list,
                     {col(ColumnKind::file_name_line), COLUMNS_END}},
    /* file_list */ list_of(false, 100, ColumnKind::file_list_row),
    /* spare_13 */ {},
    /* spare_14 */ {},
    /* placeholder_15 */ {},
    /* popup */ list_of(true, 1, ColumnKind::choice_row),
};

namespace {

// Both panes share this list. sheet_build puts it in place before it measures the width, because
// the panes' templates hold an empty list.
constexpr int16_t pane_columns[] = {
    col(ColumnKind::channel_freq),  gap(1), col(ColumnKind::channel_name),  gap(1),
    col(ColumnKind::channel_tinh),  gap(1), col(ColumnKind::channel_tskip), gap(1),
    COLUMNS_END};

struct StartupPlace {
  SheetId id;
  int16_t x, y;
  KeyHelpPanel help_panel;
};
// The left pane must come before the right one: sheet_define clears a sheet's links, so defining
// the left pane later would undo its link to the right pane. The pop-up is not placed here.
constexpr StartupPlace startup_places[] = {
    {SheetId::menu_bar, 0, 0, KeyHelpPanel::lists},
    {SheetId::file_menu, 1, 2, KeyHelpPanel::lists},
    {SheetId::screen_menu, 8, 2, KeyHelpPanel::lists},
    {SheetId::clone_menu, 17, 2, KeyHelpPanel::lists},
    {SheetId::print_menu, 25, 2, KeyHelpPanel::lists},
    {SheetId::help_menu, 33, 2, KeyHelpPanel::lists},
    {SheetId::setup_menu, 41, 2, KeyHelpPanel::lists},
    {SheetId::left_pane, 7, 8, KeyHelpPanel::channels},
    {SheetId::right_pane, 45, 8, KeyHelpPanel::channels},
    {SheetId::mode_table, 22, 7, KeyHelpPanel::mode_table},
    {SheetId::question, 10, 11, KeyHelpPanel::lists},
    {SheetId::file_line, 1, 6, KeyHelpPanel::lists},
    {SheetId::file_list, 8, 9, KeyHelpPanel::lists},
};

// A refresh starts at start_row, wraps past the last row and ends when next_row is back at
// start_row. With 10 rows and a start at 6 the order is 6 to 9, then 0 to 5.
struct RefreshSlot {
  Sheet* sheet;
  int16_t next_row;
  int16_t start_row;
};
constexpr int REFRESH_SLOTS = 4;

// Used refresh slots lie packed from index 0, so the first slot without a sheet ends the queue.
// refresh_serve is the slot whose turn is next.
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

Frame frame_of_layout(Layout layout) {
  switch (layout) {
    case Layout::boxed_list:
      return Frame::box;
    case Layout::ruled_list:
      return Frame::ruled_list;
    case Layout::menu_bar:
      return Frame::none;
    default:
      return Frame::table;  // tables and the question box
  }
}

}  // namespace

int16_t shown_cols() { return std::min(display_cols(), plane_cols()); }
int16_t shown_rows() { return std::min(display_rows(), plane_rows()); }

// This forgets the cell renderer, the pop-up size and the refresh queue too, so the renderer has
// to be registered again afterwards. Windows are not closed here.
void sheets_reset_state() {
  sheets = SheetsState{};
  screen_order_reset();
}

Sheet* current_sheet() { return sheets.current; }
Sheet* root_sheet() { return sheets.root; }
void sheets_set_current(Sheet* sheet) { sheets.current = sheet; }
void sheets_set_root(Sheet* sheet) { sheets.root = sheet; }

const SheetRequest& sheet_request() { return sheets.request; }
// Only the mode changes; the target and the leaving state of the last request stay as they were.
void sheet_request_help() { sheets.request.mode = PostMode::help; }
void sheet_request_clear() { sheets.request = SheetRequest{}; }

void sheets_set_cell_renderer(CellRenderer renderer) { sheets.cell_renderer = renderer; }
CellRenderer sheets_cell_renderer() { return sheets.cell_renderer; }

// Set the size before the pop-up is defined and built: sheet_define copies the row count, and a
// later change does not reach a sheet already defined.
void sheets_set_popup_size(int16_t rows, uint8_t width) {
  sheets.popup_rows = rows;
  sheets.popup_width = width;
}
int16_t sheets_popup_rows() {
  return sheets.popup_rows > 0 ? sheets.popup_rows : sheet_template(SheetId::popup).rows;
}
uint8_t sheets_popup_width() { return sheets.popup_width; }

void sheet_without_window() { fatal_error(text_line(keys::no_window), 1); }

Sheet* sheet_at(SheetId id) {
  const int16_t index = sheet_index(id);
  if (index < 0 || index >= SHEET_COUNT) return nullptr;
  return &sheets.table[index];
}

// The number is the sheet's position in the table, so a pointer from outside the table gives none.
SheetId sheet_number(const Sheet* sheet) {
  if (sheet < sheets.table || sheet >= sheets.table + SHEET_COUNT) return SheetId::none;
  return static_cast<SheetId>(sheet - sheets.table);
}

void sheets_define_startup() {
  for (const StartupPlace& place : startup_places) {
    const SheetId id = place.id;
    // The question box is a message box: its own colours stand out from
    // the tables behind it.
    const Palette* palette = id == SheetId::question ? &settings().palette_1 : &settings().palette_0;
    sheet_define(id, sheet_templates[sheet_index(id)], place.x, place.y, palette, place.help_panel);
    if (id == SheetId::right_pane)
      sheet_link_right(sheet_at(SheetId::right_pane), sheet_at(SheetId::left_pane));
  }
}

// References are dropped without closing any window. Links, parents and the defined layout stay.
void sheets_reset() {
  // Before the screen exists no window reference can be valid; the state
  // goes with it, as a sheet without window is closed.
  for (Sheet& sheet : sheets.table) {
    sheet.window = nullptr;
    sheet.heading_window = sheet.footer_window = sheet.gutter_window = nullptr;
    sheet.state = SheetState::closed;
  }
}

// Defines the sheet anew in its table slot, with parent and links cleared. An open window is
// forgotten, not closed, so close the sheet before defining it again. The source template and the
// palette are kept by pointer and must outlive the sheet.
Sheet* sheet_define(SheetId id, const SheetTemplate& source, int16_t screen_x, int16_t screen_y,
                    const Palette* palette, KeyHelpPanel help_panel) {
  const int16_t index = sheet_index(id);
  if (index < 0 || index > SHEET_LAST) fatal_error("too many sheet defined.", 1);
  Sheet& sheet = sheets.table[index];
  sheet.screen_x = screen_x;
  sheet.screen_y = screen_y;
  sheet.origin_x = sheet.origin_y = 0;
  sheet.cur_col = sheet.cur_row = 0;
  sheet.state = SheetState::closed;
  sheet.wrap = source.wrap;
  sheet.rows = id == SheetId::popup ? sheets_popup_rows() : source.rows;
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

// Copies the window's place and scroll origin back into the sheet, since the window may have moved
// or scrolled since it was built. The size is not saved; a build works it out again from the
// columns and rows.
void sheet_save_geometry(Sheet* sheet) {
  if (!sheet->window) sheet_without_window();
  sheet->screen_x = sheet->window->col;
  sheet->screen_y = sheet->window->row;
  sheet->origin_x = sheet->window->origin_col;
  sheet->origin_y = sheet->window->origin_row;
}

// The single way between states. Asking for the state the sheet already has does nothing, so it
// does not redraw. Leaving closed builds the window first and puts the cursor at its saved cell.
void sheet_set_state(Sheet* sheet, SheetState state) {
  if (!sheet || sheet->state == state) return;
  if (state != SheetState::closed && !sheet->window) {
    if (!sheet_build(sheet)) return;  // a pop-up without room stays closed
    sheet_move_cursor(sheet, sheet->cur_col, sheet->cur_row);
  }
  Window* w = sheet->window;
  switch (state) {
    case SheetState::active:
      window_set_attr(w, 0xFF);
      // Set ahead of the common assignment below, so that the cursor move already finds the sheet
      // active.
      sheet->state = SheetState::active;
      sheet_move_cursor(sheet, sheet->cur_col, sheet->cur_row);
      if (sheet->gutter_window) sheet->gutter_window->dirty = true;
      break;
    case SheetState::shown:
      window_set_attr(w, 0xFF);
      // A shown sheet has no cursor bar: it is taken off the whole row, here and in the gutter,
      // while cur_row is kept for the next activation.
      unhighlight_cells(w, 0, sheet->cur_row, static_cast<int16_t>(w->buf_cols), 1);
      w->dirty = true;
      if (Window* g = sheet->gutter_window) {
        unhighlight_cells(g, 0, sheet->cur_row, static_cast<int16_t>(g->buf_cols), 1);
        g->dirty = true;
      }
      break;
    case SheetState::dimmed: {
      sheet_save_geometry(sheet);
      const Palette& p = *sheet->palette;
      // The first palette entry goes into the high four bits and the third into the low four:
      // entries 1 and 7 give 0x17.
      window_set_attr(w, static_cast<uint8_t>(p.entry[0] * 16 + p.entry[2]));
      sheet_move_cursor(sheet, sheet->cur_col, sheet->cur_row);
      break;
    }
    case SheetState::closed:
      // The place must be read before the window goes, or a reopened sheet would lose it.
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

// Opens the window, fits it to the screen, adds the attached windows and starts the drawing of the
// cells. Returns false only for a pop-up that gets no window; for other sheets that is a fatal
// error. The state is left to sheet_set_state.
bool sheet_build(Sheet* sheet) {
  if (!sheet || !sheet->columns || !sheet->palette) fatal_error("Cannot make null sheet.", 1);
  const SheetId number = sheet_number(sheet);
  if (number == SheetId::left_pane || number == SheetId::right_pane) sheet->columns = pane_columns;
  const int16_t width = sheet_width(sheet);
  WindowDef def;
  // The buffer has one row more than the sheet, which is why the scroll bar test below compares
  // the height with buf_rows - 1.
  window_define(def, sheet->screen_x, sheet->screen_y, width, sheet->rows, 0, 0, width,
                static_cast<int16_t>(sheet->rows + 1), frame_of_layout(sheet->layout));
  Window* w = width > 0 && sheet->rows > 0 ? window_open(def, sheet->palette) : nullptr;
  if (!w) {
    if (number == SheetId::popup) return false;
    fatal_error("Cannot make sheet window.", 1);
  }
  sheet->window = w;
  sheet->heading_window = sheet->footer_window = sheet->gutter_window = nullptr;
  // Fitted once here so that the attached windows are built against the visible size, and again
  // after them because a footer takes one more row.
  sheet_fit_screen(sheet);
  if (number != SheetId::menu_bar) {
    switch (sheet->layout) {
      case Layout::table:
        build_table(sheet);
        build_column_headings(sheet);
        break;
      case Layout::question_box:
        build_centred_box(sheet);
        break;
      case Layout::boxed_list:
      case Layout::ruled_list:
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
  // With 100 rows and a height of 12 the largest origin is 88, so a saved origin of 95 becomes 88.
  const int16_t max_y = static_cast<int16_t>(std::max(0, sheet->rows - w->height));
  window_scroll_to(w, std::clamp<int16_t>(sheet->origin_x, 0, max_x),
                   std::clamp<int16_t>(sheet->origin_y, 0, max_y));
  window_group_raise(w, desktop());
  // Tables get a vertical bar even when all their rows fit; other sheets get one only when some
  // rows are out of view.
  if (sheet->layout == Layout::table || w->height < w->buf_rows - 1) window_add_scrollbar(w, ScrollBarSide::vertical);
  if (w->vbar && sheet->layout == Layout::table) {
    // The bounds take in the attached windows, so the bar lands at the left edge of the whole
    // group and not at that of the cells.
    const SheetBounds bounds = sheet_bounds(sheet);
    window_move(w->vbar, bounds.left, sheet->screen_y);
  }
  // Tables and pop-ups appear at once and fill row by row from the queue. Other sheets are drawn
  // here in full, except the file list, whose rows this function leaves undrawn.
  if (sheet->kind == SheetKind::table || number == SheetId::popup)
    sheet_queue_refresh(sheet);
  else if (number != SheetId::file_list)
    sheet_render_rows(sheet, 0, sheet->rows);

  const char* section = nullptr;
  if (number == SheetId::mode_table) {
    section = keys::mode_labels;
  } else if (number == SheetId::file_line) {
    // Name the File menu entry that opened the line.
    char entry[SCRATCH_TEXT_SIZE - 32] = "";
    // The entry is read off the menu's window at its cursor row, so the File menu must still be
    // open. If it is closed, the heading shows empty brackets. The entry buffer is 32 bytes
    // shorter than the heading's, which leaves room for the fixed text around it.
    const Sheet* menu = sheet_at(SheetId::file_menu);
    if (menu->window) {
      const int16_t n =
          static_cast<int16_t>(std::min<int>(menu->window->width, sizeof entry - 1));
      window_read_text(menu->window, 0, menu->cur_row, n, entry);
      trim_text(entry);
    }
    char heading[SCRATCH_TEXT_SIZE];
    std::snprintf(heading, sizeof heading, " `iFile Name`Z (%s)", entry);
    if (sheet->heading_window) window_put_at(sheet->heading_window, 0, 0, heading);
  } else if (number == SheetId::screen_menu) {
    // The menu opens with its cursor on the screen of the root sheet; a negative result leaves the
    // cursor where it was.
    const int16_t screen = screen_of(sheets.root);
    sheet_move_cursor(sheet, sheet->cur_col, screen >= 0 ? screen : sheet->cur_row);
  } else if (sheet->gutter_window) {
    sheet_fill_gutter(sheet, true);
  }
  if (section) sheet_fill_from_section(sheet, section);
  set_text_attr(w->attr);
  return true;
}

// Shrinks the window to what fits from its present place, without moving it, and keeps at least
// one row and one column. It runs again after a footer is added, so it must give the same or a
// smaller size each time.
void sheet_fit_screen(Sheet* sheet) {
  Window* w = sheet->window;
  if (!w) sheet_without_window();
  const FrameSpec& f = *w->frame;
  // One more row is kept free for a footer, or for a frame that has a left side but no bottom.
  const int extra = sheet->footer_window || (f.bottom == 0 && f.left > 0) ? 1 : 0;
  const int sw = shown_cols();
  const int sh = shown_rows();
  // On 25 rows, a window at row 8 with height 20 ends past row 23. With a bottom frame of 1 and
  // nothing extra it gets 25 - 8 - 1 - 1 = 15 rows.
  if (w->row + w->height > sh - 2)
    w->height = static_cast<uint16_t>(std::max(1, sh - w->row - f.bottom - 1 - extra));
  if (w->col + w->width > sw - 2) {
    const int old = w->width;
    // The old width is the upper limit: a window ending just past the margin, with no right frame,
    // would otherwise grow by a column.
    w->width = static_cast<uint16_t>(std::clamp(sw - f.right - w->col, 1, std::max(old, 1)));
  }
}

// Places an open sheet next to the parent's current cell: to the right if there is room, else to
// the left, else against the right screen edge below or above the cell. Both windows must be open.
void sheet_place_beside(Sheet* sheet, Sheet* parent) {
  if (!sheet || !parent) return;
  Window* w = sheet->window;
  if (!w || !parent->window) sheet_without_window();
  int px = cell_screen_x(parent);
  const int py = cell_screen_y(parent);
  int pw = column_width(parent, parent->cur_col);
  // In a ruled list with a gap before the cell, the gap counts as part of it. The right edge stays
  // the same, but the left edge becomes 0, which rules out the place on the left.
  if (parent->layout == Layout::ruled_list && parent->cur_col > 0 &&
      column_code(parent, parent->cur_col - 1) < 0) {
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
  // The width includes 2 columns of frame. A cell at 20 of width 8 and a window of width 10 give
  // 20 + 8 + 12 - 1 = 39, which fits on 80 columns, so the window starts at 29.
  if (px + pw + ww - 1 < sw - 1) {
    x = px + pw + 1;
  } else if (px - ww - 1 > 0) {
    x = px - ww - 1 + (w->vbar ? 0 : 1);
  } else {
    x = sw - ww;
    // At the screen edge the sheet may share columns with the cell, so it goes below the cell if
    // it fits there, else above, and as a last resort as low as the screen allows.
    if (py + wh + 3 < sh)
      y = py + 2;
    else if (wh + 1 < py)
      y = py - 1 - wh;
    else
      y = sh - wh - 2;
  }
  window_move(w, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// Records the request and settles the parent links at once; no window is opened, closed or redrawn
// here. The links decide where a later back request leads.
void sheet_post(Sheet* target, PostMode mode, SheetState leave_as) {
  sheets.request = {target, mode, leave_as};
  Sheet* current = sheets.current;
  switch (mode) {
    case PostMode::home:
      if (target && current && target != current && same_screen(target, current)) {
        // The cursor goes to another pane of the same screen: the screen
        // keeps its parent, and its place as root if it has it.
        target->parent = current->parent;
        current->parent = nullptr;
        if (same_screen(sheets.root, target)) sheets.root = target;
        break;
      }
      [[fallthrough]];
    case PostMode::root:
      sheets.root = target;
      if (target) target->parent = nullptr;
      break;
    case PostMode::replace:
      // The target takes over the current sheet's parent, so going back from it skips the sheet it
      // replaced. A sheet replacing itself keeps its parent.
      if (target && target != current) {
        target->parent = current ? current->parent : nullptr;
        if (current) current->parent = nullptr;
      }
      break;
    case PostMode::child:
    case PostMode::popup:
      if (target) target->parent = current;
      break;
    case PostMode::back:
      if (!current || !current->parent) fatal_error("no parent sheet.", 1);
      // The caller's target is ignored: back leads to the current sheet's parent, and the link is
      // used up.
      sheets.request.target = current->parent;
      current->parent = nullptr;
      break;
    default:
      break;
  }
}

// Inserts the sheet between left and its former right neighbour. The test for an existing link
// matters: on a repeated call the sheet would be its own right neighbour and end up linked to
// itself.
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
  // Starting at the second entry keeps the menu bar open. The request's target is spared as well,
  // so the request must be posted before this runs.
  for (Sheet* s = sheets.table + 1; s != sheets.table + SHEET_COUNT; ++s) {
    if (s->window && s != sheets.current && s != sheets.request.target && s != sheets.root)
      sheet_set_state(s, SheetState::closed);
  }
}

// Links may form a ring, so the walk stops after SHEET_COUNT steps.
Sheet* screen_leftmost(Sheet* sheet) {
  for (int guard = 0; sheet && sheet->left_link && guard < SHEET_COUNT; ++guard)
    sheet = sheet->left_link;
  return sheet;
}

// Sheets share a screen when their left links lead to the same sheet. An unlinked sheet is a
// screen of its own, and null belongs to none.
bool same_screen(Sheet* a, Sheet* b) { return a && b && screen_leftmost(a) == screen_leftmost(b); }

// Starts at the leftmost pane, so any pane of the screen may be passed. Setting a state other than
// closed also opens panes that have no window yet.
void screen_set_state(Sheet* sheet, SheetState state) {
  Sheet* first = screen_leftmost(sheet);
  int guard = 0;
  for (Sheet* s = first; s && guard < SHEET_COUNT; s = s->right_link, ++guard) {
    sheet_set_state(s, state);
    if (s->right_link == first) break;
  }
}

// Stacks the given sheet first, then its right neighbours, then its left ones, each group over the
// one before. Panes without a window are passed over and do not break the chain.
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

// Closes open sheets that are not on keep's screen, apart from spare and the menu bar. With keep
// null no sheet shares its screen, so only those two stay.
void sheets_close_outside(Sheet* keep, Sheet* spare) {
  for (Sheet* s = sheets.table + 1; s != sheets.table + SHEET_COUNT; ++s) {
    if (s->window && s != spare && !same_screen(s, keep)) sheet_set_state(s, SheetState::closed);
  }
}

// Changes open sheets only; closed ones are not opened. The current sheet is left open when the
// others of its kind are closed.
void sheets_set_kind_state(SheetKind kind, SheetState state) {
  if (kind == SheetKind::none) return;
  for (int16_t i = SHEET_LAST; i >= 0; --i) {
    Sheet* s = &sheets.table[i];
    if (s->kind != kind || s->state == SheetState::closed) continue;
    if (state == SheetState::closed && s == sheets.current) continue;
    sheet_set_state(s, state);
  }
}

void sheets_queue_all() {
  for (int16_t i = SHEET_LAST; i >= 0; --i) {
    Sheet* s = &sheets.table[i];
    if (s->state != SheetState::closed) sheet_queue_refresh(s);
  }
}

// Closing saves each sheet's place and setting the old state builds a new window there, so the
// sheets take up changed sizes or contents. A pop-up that no longer finds room stays closed.
void sheets_rebuild_all() {
  for (int16_t i = SHEET_LAST; i >= 0; --i) {
    Sheet* s = &sheets.table[i];
    if (s->state == SheetState::closed) continue;
    const SheetState old = s->state;
    sheet_set_state(s, SheetState::closed);
    sheet_set_state(s, old);
  }
}

// Rebuilds the open tables and puts each back at its old depth in the window stack, which a plain
// rebuild would lose because a new window is first put just over the desktop.
void sheets_rebuild_tables() {
  for (int16_t i = SHEET_LAST; i >= 0; --i) {
    Sheet* s = &sheets.table[i];
    if (s->kind != SheetKind::table || s->state == SheetState::closed || !s->window) continue;
    Window* main = s->window;
    // The attached windows close with the main one, so they are moved out of the way first;
    // otherwise the neighbour remembered below could be one of them.
    for (Window* a = main->attached; a; a = a->attached) window_raise(a, main);
    Window* above = main->above;
    const SheetState old = s->state;
    sheet_set_state(s, SheetState::closed);
    sheet_set_state(s, old);
    if (!above || above->width == 0) above = desktop();
    if (s->window) window_group_raise(s->window, above);
  }
}

// Queues all rows of an open sheet, starting with the top visible one so that what can be seen is
// drawn first. A sheet already queued starts its round again instead of taking a second slot. When
// the queue is full, steps are run here until the last slot is free.
void sheet_queue_refresh(Sheet* sheet) {
  RefreshSlot* slots = sheets.refresh_slots;
  if (!sheet || !sheet->window) return;
  for (int i = 0; i < REFRESH_SLOTS && slots[i].sheet; ++i) {
    if (slots[i].sheet == sheet) {
      slots[i].next_row = slots[i].start_row;
      return;
    }
  }
  while (slots[REFRESH_SLOTS - 1].sheet) sheet_refresh_step(nullptr, false);
  int free_slot = 0;
  while (slots[free_slot].sheet) ++free_slot;
  // The start row lies within the rows, or the slot would never come round.
  const int16_t start = static_cast<int16_t>(
      std::clamp<int>(sheet->window->origin_row, 0, std::max(0, sheet->rows - 1)));
  slots[free_slot] = {sheet, start, start};
  // Asked of the stack, not remembered: a flag would outlive a reset stack.
  if (!handler_known(sheet_refresh_idle)) handler_push(sheet_refresh_idle);
}

// Draws at most one row of one queued sheet and passes the turn on, so that several sheets fill
// side by side. Returns false once nothing is queued. The row under the cursor of skip can be left
// out; it still counts as done.
bool sheet_refresh_step(Sheet* skip, bool skip_current_row) {
  RefreshSlot* slots = sheets.refresh_slots;
  int16_t& serve = sheets.refresh_serve;
  if (!slots[serve].sheet) serve = 0;
  RefreshSlot& slot = slots[serve];
  if (!slot.sheet) return false;
  Sheet* s = slot.sheet;
  // A sheet closed while queued is dropped before anything touches it.
  bool done = !s->window || s->rows <= 0;
  if (!done && slot.start_row >= s->rows) {
    // Redefined with fewer rows while queued: the slot would never come round.
    slot.start_row = 0;
    slot.next_row = 0;
  }
  if (!done) {
    if (slot.next_row < s->rows && !(skip_current_row && s == skip && slot.next_row == s->cur_row))
      sheet_render_rows(s, slot.next_row, 1);
    // The cursor is set again when its row comes round, so the bar is put back over the fresh
    // text.
    if (s->cur_row == slot.next_row) sheet_move_cursor(s, s->cur_col, s->cur_row);
    slot.next_row = static_cast<int16_t>((slot.next_row + 1) % s->rows);
    done = slot.next_row == slot.start_row;
  }
  if (done) {
    // Later slots move down to keep the queue packed. The step back below cancels the step forward
    // after it: when slot 1 of three finishes, the third sheet moves to slot 1 and is served next.
    for (int i = serve; i < REFRESH_SLOTS - 1; ++i) slots[i] = slots[i + 1];
    slots[REFRESH_SLOTS - 1] = {};
    if (!slots[0].sheet) {
      serve = 0;
      return false;
    }
    --serve;
  }
  serve = static_cast<int16_t>((serve + 1) % REFRESH_SLOTS);
  if (!slots[serve].sheet) serve = 0;
  return true;
}

void sheet_refresh_idle() {
  // A pending request comes first: no row is drawn, but the handler stays installed to go on
  // afterwards. Once the queue is empty it removes itself, and sheet_queue_refresh installs it
  // again when needed.
  if (sheets.request.mode != PostMode::none || sheet_refresh_step(nullptr, false)) {
    pass_has_work();   // rows are still queued
    return;
  }
  handler_remove_self(sheet_refresh_idle);
}

bool sheet_refresh_installed() { return handler_known(sheet_refresh_idle); }

// Draws the visible rows of the queued sheets at once. The slots stay in the queue, so the idle
// handler still completes its round, including the rows out of view.
void sheet_refresh_now() {
  for (const RefreshSlot& slot : sheets.refresh_slots) {
    Sheet* s = slot.sheet;
    if (!s || !s->window) continue;
    sheet_render_rows(s, s->window->origin_row, static_cast<int16_t>(s->window->height));
    sheet_move_cursor(s, s->cur_col, s->cur_row);
  }
}

// Writes the gutter's heading and, if all_rows is set, a label for each row. Sheets other than the
// two channel panes get empty texts.
void sheet_fill_gutter(Sheet* sheet, bool all_rows) {
  if (!sheet || !sheet->window || !sheet->gutter_window) return;
  Window* gutter = sheet->gutter_window;
  line_hold_begin();
  const SheetId number = sheet_number(sheet);
  const bool pane = number == SheetId::left_pane || number == SheetId::right_pane;
  const char* heading = pane ? "`ZCH\nNo." : "";
  if (gutter->attached) window_put_at(gutter->attached, 0, 0, heading);
  window_print(gutter, "`Z");
  if (!all_rows) return;
  // The right pane goes on counting where the left one ends: with 10 rows each, the left shows 1
  // to 10 and the right 11 to 19, with dashes in its tenth row.
  const int16_t left_rows = sheet_at(SheetId::left_pane)->rows;
  for (int16_t i = 0; i < sheet->rows; ++i) {
    char label[16];
    if (number == SheetId::left_pane)
      std::snprintf(label, sizeof label, "`Z%3d", i + 1);
    else if (number == SheetId::right_pane && i == 9)
      std::snprintf(label, sizeof label, "`Z --");
    else if (number == SheetId::right_pane)
      std::snprintf(label, sizeof label, "`Z%3d", i + left_rows + 1);
    else
      label[0] = '\0';
    window_put_at(gutter, 0, i, label);
  }
}

// Gives the smallest rectangle around the sheet's window and those attached to it, frames
// included, as left, top, width and height. A single window at column 7, 30 wide with side frames
// of 1, spans columns 6 to 37 and so is 32 wide.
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

// Raises a whole group whichever member is passed, by starting from its topmost owner. It goes
// over the last window attached to over, so that the other group is not split.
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

// Prints at most the given number of cells from a position in the buffer; a position outside it
// prints nothing.
void window_put_within(Window* window, int16_t col, int16_t row, const char* text, int16_t cells) {
  // Out of the buffer a print would scroll the window's contents away.
  if (!window || !text || !window->chars || col < 0 || row < 0 || col >= window->buf_cols ||
      row >= window->buf_rows)
    return;
  window_goto(window, col, row);
  window_print_cells(window, text, cells);
}

// The buffer needs room for length characters and a terminator. It is terminated even when nothing
// can be read, and a null buffer is returned as it is.
char* window_read_text(const Window* window, int16_t col, int16_t row, int16_t length,
                       char* buffer) {
  if (!buffer) return buffer;
  int n = 0;
  if (window && window->chars && length > 0 && col >= 0 && row >= 0 && col < window->buf_cols &&
      row < window->buf_rows) {
    const int start = row * window->buf_cols + col;
    const int cells = window->buf_cols * window->buf_rows;
    // Reading runs on into the next buffer row: from column 15 of a 20-column buffer, 10
    // characters are five of this row and five of the next. It stops at a zero cell or at the
    // buffer's end.
    for (; n < length && start + n < cells; ++n) {
      const char c = static_cast<char>(window->chars[start + n]);
      if (c == '\0') break;
      buffer[n] = c;
    }
  }
  buffer[n] = '\0';
  return buffer;
}
