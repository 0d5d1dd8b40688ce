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

// What a cell shows (key 0), or what a key does on it: the commands above
// the sheets know, so start-up registers theirs. Without one every cell is
// empty.
using CellRenderer = CellText (*)(Sheet* sheet, int16_t kind, int16_t row, uint16_t key);
void sheets_set_cell_renderer(CellRenderer renderer);
CellRenderer sheets_cell_renderer();
// The registered renderer's text for the cell.
CellText render_cell(Sheet* sheet, int16_t kind, int16_t row, uint16_t key);

struct ColumnKind {
  uint8_t width;
  uint8_t flags;   // for on/off settings of the mode table: the bit number
  uint16_t value;  // for the mode table: the radio memory address
};

constexpr int COLUMN_KIND_COUNT = 41;
constexpr int16_t COLUMN_KIND_POPUP = 40;  // its width is set by every pop-up
extern const ColumnKind column_kinds[COLUMN_KIND_COUNT];

// The kind's entry of the table; kind 40 as wide as the last pop-up set.
ColumnKind column_kind(int16_t kind);

int16_t column_count(const Sheet* sheet);
int16_t column_code(const Sheet* sheet, int16_t col);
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
