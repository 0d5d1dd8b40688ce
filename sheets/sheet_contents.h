// What is drawn inside a sheet: the columns and their kinds, the cursor
// bar, cursor moves with scrolling, rows of cells, and the windows built
// around the cells (headings, rules, row gutter, box).
#pragma once
#include <cstddef>
#include <cstdint>

struct Sheet;
struct Window;

// Room for the widest cell text: the file name line's 78 columns with
// every character a doubled backquote, attribute codes and terminator.
constexpr size_t CELL_TEXT_SIZE = 2 * 78 + 64;
struct CellText {
  char text[CELL_TEXT_SIZE];
};

// What the cells of a column are. The mode table has one column whose kind
// is that of its first row: each row is the next kind (see mode_row_kind).
enum class ColumnKind : int16_t {
  none = 0,
  channel_freq = 1,
  channel_name = 2,
  channel_tinh = 3,
  channel_tskip = 4,
  unused_5 = 5,
  mode_comment = 6,  // the mode table's column, row 0
  mode_gap_7 = 7,
  setting_a0 = 8,  // the on/off settings by their radio memory address
  setting_a1 = 9,
  setting_a2 = 10,
  mode_gap_11 = 11,
  band1_lower = 12,
  band1_upper = 13,
  band2_lower = 14,
  band2_upper = 15,
  mode_gap_16 = 16,
  setting_a4 = 17,
  setting_a3 = 18,
  setting_a5 = 19,
  mode_gap_20 = 20,
  setting_a6 = 21,
  bar_file = 22,  // the menu bar's entries, in the order of the menus
  bar_screen = 23,
  bar_clone = 24,
  bar_print = 25,
  bar_help = 26,
  bar_setup = 27,
  file_menu = 28,
  screen_menu = 29,
  clone_menu = 30,
  print_menu = 31,
  help_menu = 32,
  setup_menu = 33,
  unused_34 = 34,
  unused_35 = 35,
  yes_button = 36,
  no_button = 37,
  file_name_line = 38,
  file_list_row = 39,
  choice_row = 40,  // the pop-up list's; its width is set by every pop-up
};
constexpr int COLUMN_KIND_COUNT = 41;

constexpr int16_t kind_number(ColumnKind kind) { return static_cast<int16_t>(kind); }
// The kind of the mode table's row.
constexpr ColumnKind mode_row_kind(int16_t row) {
  return static_cast<ColumnKind>(kind_number(ColumnKind::mode_comment) + row);
}

// Column lists: a kind, or a gap of that many blank screen columns (stored
// as its negative width), ending with COLUMNS_END.
constexpr int16_t col(ColumnKind kind) { return kind_number(kind); }
constexpr int16_t gap(int width) { return static_cast<int16_t>(-width); }
constexpr int16_t COLUMNS_END = 0;

// What a cell shows (key 0), or what a key does on it: the commands above
// the sheets know, so start-up registers theirs. Without one every cell is
// empty.
using CellRenderer = CellText (*)(Sheet* sheet, ColumnKind kind, int16_t row, uint16_t key);
void sheets_set_cell_renderer(CellRenderer renderer);
CellRenderer sheets_cell_renderer();
// The registered renderer's text for the cell.
CellText render_cell(Sheet* sheet, ColumnKind kind, int16_t row, uint16_t key);

// How a kind's cells are laid out, and the mode table rows' setting.
struct ColumnGeometry {
  uint8_t width;
  uint8_t flags;   // for on/off settings of the mode table: the bit number
  uint16_t value;  // for the mode table: the radio memory address
};

extern const ColumnGeometry column_geometries[COLUMN_KIND_COUNT];

// The kind's entry of the table; the choice row as wide as the last pop-up
// set (kinds past it count as the choice row).
ColumnGeometry column_geometry(ColumnKind kind);

int16_t column_count(const Sheet* sheet);
// The column list's entry: a kind's number, or a gap's negative width.
int16_t column_code(const Sheet* sheet, int16_t col);
// The entry as a kind (a gap's entry is no kind a cell has).
ColumnKind column_kind_at(const Sheet* sheet, int16_t col);
int16_t column_width(const Sheet* sheet, int16_t col);
int16_t column_x(const Sheet* sheet, int16_t col);
int16_t sheet_width(const Sheet* sheet);
int16_t cell_screen_x(const Sheet* sheet);
int16_t cell_screen_y(const Sheet* sheet);

// The cursor bar colour of a window, and the mask its foreground is
// XORed with.
uint8_t highlight_attr(const Window* window);
void highlight_cells(Window* window, int16_t x, int16_t y, int16_t w, int16_t h);
void unhighlight_cells(Window* window, int16_t x, int16_t y, int16_t w, int16_t h);

void sheet_move_cursor(Sheet* sheet, int16_t col, int16_t row);
void sheet_render_rows(Sheet* sheet, int16_t first, int16_t count);
void sheet_fill_from_section(Sheet* sheet, const char* key);

void build_heading(Sheet* sheet);
// Junctions in the heading's rules where the heading's text draws a line.
void join_heading_rules(Sheet* sheet);
void build_footer(Sheet* sheet);
void build_table(Sheet* sheet);
void build_column_headings(Sheet* sheet);
void build_centred_box(Sheet* sheet);
