// The fixed table of sheets (screen forms), their states and sheet
// requests, the group operations and the idle row refresh queue.
#pragma once
#include <cstdint>

#include "screen/formatted_text.h"
#include "screen/windows.h"

constexpr int16_t SHEET_CLOSED = 0;
constexpr int16_t SHEET_DIMMED = 1;
constexpr int16_t SHEET_SHOWN = 2;
constexpr int16_t SHEET_ACTIVE = 3;

// Sheet request modes (SheetRequest::mode); 0 = none.
constexpr int16_t POST_ROOT = 1;
constexpr int16_t POST_REPLACE = 2;
constexpr int16_t POST_CHILD = 3;
constexpr int16_t POST_POPUP = 4;
constexpr int16_t POST_BACK = 5;
constexpr int16_t POST_HELP = 6;
constexpr int16_t POST_HOME = 7;

// Sheet kinds: group operations select sheets by them.
constexpr int16_t KIND_LIST = 1;
constexpr int16_t KIND_MENU_BAR = 2;
constexpr int16_t KIND_TABLE = 3;

constexpr int SHEET_COUNT = 17;
constexpr int SHEET_LAST = SHEET_COUNT - 1;
// Room for the longest column list of any sheet, its final 0 included.
constexpr int SHEET_MAX_COLUMNS = 10;

// Sheets with a fixed role.
constexpr int16_t SHEET_MENU_BAR = 0;
constexpr int16_t SHEET_FILE_MENU = 1;
constexpr int16_t SHEET_SCREEN_MENU = 2;
constexpr int16_t SHEET_LEFT_PANE = 7;
constexpr int16_t SHEET_RIGHT_PANE = 8;
constexpr int16_t SHEET_MODE_TABLE = 9;
constexpr int16_t SHEET_QUESTION = 10;
constexpr int16_t SHEET_FILE_LINE = 11;
constexpr int16_t SHEET_FILE_LIST = 12;
constexpr int16_t SHEET_POPUP = 16;

struct Sheet {
  int16_t state;
  int16_t wrap;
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
  uint8_t layout;
  int16_t kind;
  Sheet* parent;
  Sheet* left_link;
  Sheet* right_link;
  int16_t focus;  // 0 this sheet, -1 look left, 1 look right
  const Palette* palette;
  int16_t help_panel;
};

struct SheetTemplate {
  int16_t kind;
  int16_t wrap;
  int16_t rows;
  int16_t heading_lines;
  uint8_t layout;
  int16_t columns[SHEET_MAX_COLUMNS];
};

// The templates of the sheets, by sheet number.
extern const SheetTemplate sheet_templates[SHEET_COUNT];

// What a sheet asks the screen handler to do next: go to `target` by
// `mode` (POST_*; 0 none), leaving the current sheet in state `leave_as`.
struct SheetRequest {
  Sheet* target;
  int16_t mode;
  int16_t leave_as;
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
// once (POST_BACK targets the current sheet's parent).
void sheet_post(Sheet* target, int16_t mode, int16_t leave_as);
// Help was shown for the current cell: nothing else happens this pass.
void sheet_request_help();
// The request was carried out (or is dropped).
void sheet_request_clear();

// Sheet `index` of the table (nullptr outside 0..16), and the number of a
// sheet of the table (-1 for anything else).
Sheet* sheet_at(int16_t index);
int16_t sheet_number(const Sheet* sheet);

// Start-up: define sheets 0 to 12 (sheet 8 linked right of sheet 7), and
// forget every window reference of the table.
void sheets_define_startup();
void sheets_reset();

// Defines sheet `index` from the template, which must outlive the sheet
// (the sheet keeps its column list). The pop-up list (16) takes its rows
// from sheets_set_popup_size once that was called.
Sheet* sheet_define(int16_t index, const SheetTemplate& source, int16_t screen_x, int16_t screen_y,
                    const Palette* palette, int16_t help_panel);
// The pop-up choice list's rows and the width of its column (kind 40),
// for the next time sheet 16 is defined.
void sheets_set_popup_size(int16_t rows, uint8_t width);
int16_t sheets_popup_rows();
uint8_t sheets_popup_width();
void sheet_set_state(Sheet* sheet, int16_t state);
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
void screen_set_state(Sheet* sheet, int16_t state);
// The sheet's window group directly under `over`, the other panes of its
// screen directly under it: the screen lies together in the stack.
void screen_group_raise(Sheet* sheet, Window* over);
// Closes every sheet with a window (the menu bar excepted) that is neither
// in the screen of `keep` nor `spare`.
void sheets_close_outside(Sheet* keep, Sheet* spare);
void sheets_set_kind_state(int16_t kind, int16_t state);
void sheets_queue_all();
void sheets_rebuild_all();
void sheets_rebuild_tables();

void sheet_queue_refresh(Sheet* sheet);
void sheet_refresh_now();
int16_t sheet_refresh_step(Sheet* skip, int16_t skip_flag);
void sheet_refresh_idle();
// Whether sheet_refresh_idle is on the handler stack.
bool sheet_refresh_installed();

void sheet_fill_gutter(Sheet* sheet, int16_t all_rows);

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
