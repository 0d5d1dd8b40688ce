// The fixed table of sheets (screen forms), their states and sheet
// requests, the group operations and the idle row refresh queue.
#pragma once
#include <cstdint>

#include "screen/formatted_text.h"
#include "screen/windows.h"

// A sheet without window is closed; a dimmed sheet shows behind a menu.
enum class SheetState : int16_t { closed = 0, dimmed = 1, shown = 2, active = 3 };

// What a sheet request asks of the screen handler.
enum class PostMode : int16_t {
  none = 0,
  root = 1,     // the target becomes the root: a screen of its own
  replace = 2,  // the target takes the current sheet's place under its parent
  child = 3,    // the target opens over the current sheet
  popup = 4,    // a child placed beside the current cell
  back = 5,     // back to the current sheet's parent
  help = 6,     // help was shown: nothing else this pass
  home = 7,     // to another pane of the same screen, else like root
};

// Sheet kinds: group operations select sheets by them.
enum class SheetKind : int16_t { none = 0, list = 1, menu_bar = 2, table = 3 };

// How a sheet is framed and what is built around its cells.
enum class Layout : uint8_t {
  boxed_list = 0,    // a framed list with heading and footer
  ruled_list = 1,    // a list with side rules and a heading
  table = 3,         // a table with column headings and a row gutter
  plain_table = 5,   // no sheet has it; printed like a table
  menu_bar = 6,      // the unframed bar
  question_box = 7,  // a box centred on the screen
};

// Sheets of the table, by their fixed numbers.
enum class SheetId : int16_t {
  none = -1,  // not a sheet of the table
  menu_bar = 0,
  file_menu = 1,
  screen_menu = 2,  // shown as "View"
  clone_menu = 3,
  print_menu = 4,
  help_menu = 5,
  setup_menu = 6,
  left_pane = 7,   // channels 1 to 10
  right_pane = 8,  // channels 11 to 19, linked right of the left pane
  mode_table = 9,
  question = 10,
  file_line = 11,
  file_list = 12,
  spare_13 = 13,
  spare_14 = 14,
  placeholder_15 = 15,  // listed in the screen order, never defined
  popup = 16,
};

// Where the cursor goes when the sheet becomes current: into the sheet
// itself, or on to the pane linked at its left or right.
enum class PaneFocus : int16_t { left = -1, self = 0, right = 1 };

// The key-help sections (text keys KM000 on) a sheet shows in the panel;
// a frequency cell adds a second one.
enum class KeyHelpPanel : int16_t {
  none = -1,
  mode_table = 0,
  channels = 1,
  channel_frequency = 3,
  lists = 4,
};

constexpr int SHEET_COUNT = 17;
constexpr int SHEET_LAST = SHEET_COUNT - 1;
// Room for the longest column list of any sheet, its final 0 included.
constexpr int SHEET_MAX_COLUMNS = 10;

// The sheet's place in the table.
constexpr int16_t sheet_index(SheetId id) { return static_cast<int16_t>(id); }

struct Sheet {
  SheetState state;
  bool wrap;  // the cursor wraps round at the edges
  Window* window;
  int16_t screen_x, screen_y;
  int16_t origin_x, origin_y;
  int16_t cur_col, cur_row;
  const int16_t* columns;  // column codes ending with 0
  int16_t rows;
  int16_t heading_lines;
  Window* heading_window;
  Window* footer_window;
  Window* gutter_window;
  Layout layout;
  SheetKind kind;
  Sheet* parent;
  Sheet* left_link;
  Sheet* right_link;
  PaneFocus focus;
  const Palette* palette;
  KeyHelpPanel help_panel;
};

struct SheetTemplate {
  SheetKind kind;
  bool wrap;
  int16_t rows;
  int16_t heading_lines;
  Layout layout;
  int16_t columns[SHEET_MAX_COLUMNS];
};

// The templates of the sheets, by sheet number.
extern const SheetTemplate sheet_templates[SHEET_COUNT];
inline const SheetTemplate& sheet_template(SheetId id) { return sheet_templates[sheet_index(id)]; }

// What a sheet asks the screen handler to do next: go to `target` by
// `mode`, leaving the current sheet in state `leave_as`.
struct SheetRequest {
  Sheet* target;
  PostMode mode;
  SheetState leave_as;
};

// The sheets' state as a whole (table, current and root sheet, request,
// refresh queue, pop-up size, cell renderer, screen order) back as at
// program start.
void sheets_reset_state();

Sheet* current_sheet();
Sheet* root_sheet();
void sheets_set_current(Sheet* sheet);
void sheets_set_root(Sheet* sheet);

const SheetRequest& sheet_request();
// Records the request; the parent links and the root follow the mode at
// once (PostMode::back targets the current sheet's parent).
void sheet_post(Sheet* target, PostMode mode, SheetState leave_as);
// Help was shown for the current cell: nothing else happens this pass.
void sheet_request_help();
// The request was carried out (or is dropped).
void sheet_request_clear();

// The sheet of the table (nullptr for none or a number outside it), and
// the id of a sheet of the table (SheetId::none for anything else).
Sheet* sheet_at(SheetId id);
SheetId sheet_number(const Sheet* sheet);

// Start-up: define the sheets up to the file list (the right pane linked
// right of the left pane), and
// forget every window reference of the table.
void sheets_define_startup();
void sheets_reset();

// Defines the sheet from the template, which must outlive the sheet (the
// sheet keeps its column list). The pop-up list takes its rows from
// sheets_set_popup_size once that was called.
Sheet* sheet_define(SheetId id, const SheetTemplate& source, int16_t screen_x, int16_t screen_y,
                    const Palette* palette, KeyHelpPanel help_panel);
// The pop-up choice list's rows and the width of its column (the choice row),
// for the next time the pop-up sheet is defined.
void sheets_set_popup_size(int16_t rows, uint8_t width);
int16_t sheets_popup_rows();
uint8_t sheets_popup_width();
void sheet_set_state(Sheet* sheet, SheetState state);
// false only when the window cannot be made and the sheet is the pop-up
// list (which is then simply not shown); any other sheet ends the program.
bool sheet_build(Sheet* sheet);
void sheet_save_geometry(Sheet* sheet);
void sheet_fit_screen(Sheet* sheet);
void sheet_place_beside(Sheet* sheet, Sheet* parent);
void sheet_link_right(Sheet* sheet, Sheet* left);

void sheets_close_others();

// A screen is a sheet with the neighbours linked beside it (the two
// channel panes): it is shown, left and closed as a whole.
Sheet* screen_leftmost(Sheet* sheet);
bool same_screen(Sheet* a, Sheet* b);
// The state for every pane of the sheet's screen.
void screen_set_state(Sheet* sheet, SheetState state);
// The sheet's window group directly under `over`, the other panes of its
// screen directly under it: the screen lies together in the stack.
void screen_group_raise(Sheet* sheet, Window* over);
// Closes every sheet with a window (the menu bar excepted) that is neither
// in the screen of `keep` nor `spare`.
void sheets_close_outside(Sheet* keep, Sheet* spare);
void sheets_set_kind_state(SheetKind kind, SheetState state);
void sheets_queue_all();
void sheets_rebuild_all();
void sheets_rebuild_tables();

void sheet_queue_refresh(Sheet* sheet);
void sheet_refresh_now();
// Renders the next queued row; true while rows are still queued. The
// current row of `skip` is left as it is when skip_current_row is set.
bool sheet_refresh_step(Sheet* skip, bool skip_current_row);
void sheet_refresh_idle();
// Whether sheet_refresh_idle is on the handler stack.
bool sheet_refresh_installed();

void sheet_fill_gutter(Sheet* sheet, bool all_rows);

struct SheetBounds {
  int16_t left, top, width, height;
};
SheetBounds sheet_bounds(const Sheet* sheet);

void window_group_raise(Window* window, Window* over);
// Writes the text at (col, row); each of its lines is cut at the end of
// its row, so that nothing runs on into the next row.
void window_put_at(Window* window, int16_t col, int16_t row, const char* text);
// The same, cut at `cells` cells too: a cell's text within its width.
void window_put_within(Window* window, int16_t col, int16_t row, const char* text, int16_t cells);
char* window_read_text(const Window* window, int16_t col, int16_t row, int16_t length,
                       char* buffer);

// The part of the display that the planes can show: the display may have
// grown past the planes or shrunk below them since screen_init.
int16_t shown_cols();
int16_t shown_rows();

// The fatal error for an operation on a sheet that has no window.
[[noreturn]] void sheet_without_window();
