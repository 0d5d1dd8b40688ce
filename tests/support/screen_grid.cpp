/*
 * Turns a rectangle of cells into a multi-line string. A CellReader supplies the raw byte at a
 * position, text or attrs maps that byte to one character, through glyph or through a legend, and
 * picture walks the area and joins the rows. The plane_ functions read the window engine's planes
 * and the shown_ functions read the fake display, so both sources give pictures of the same form.
 */
#include "support/screen_grid.h"

#include "screen/windows.h"

namespace grid {

char glyph(uint8_t c) {
  switch (c) {
    case 0xDB: return '#';
    case 0xDF: return '^';
    case 0xCD: return '=';
    case 0xBA: return '!';
    case 0xB3: return '|';
    case 0xC4: return '-';
    case 0xC9: return '1';
    case 0xBB: return '2';
    case 0xBC: return '3';
    case 0xC8: return '4';
    // The mapping cannot be reversed: 0x23 and 0xDB both give '#'.
    default: return c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
}

namespace {

// col and row are absolute positions. The newline goes before each row but the first, so a 3 by 2
// area gives 7 characters with none at the end.
std::string picture(const std::function<char(int, int)>& cell, int col, int row, int width,
                    int height) {
  std::string out;
  for (int y = row; y < row + height; ++y) {
    if (y != row) out += '\n';
    for (int x = col; x < col + width; ++x) out += cell(x, y);
  }
  return out;
}

CellReader plane(const uint8_t* data) {
  return [data](int x, int y) -> uint8_t {
    // Cells off the plane read as 0, which glyph shows as '?', so an area may hang over the edge.
    if (data == nullptr || x < 0 || y < 0 || x >= plane_cols() || y >= plane_rows()) return 0;
    // Rows lie one after another: with 80 columns, x 5 in row 2 is byte 165.
    return data[static_cast<size_t>(y) * plane_cols() + x];
  };
}

}  // namespace

std::string text(const CellReader& read, int col, int row, int width, int height) {
  return picture([&](int x, int y) { return glyph(read(x, y)); }, col, row, width, height);
}

std::string attrs(const CellReader& read, int col, int row, int width, int height,
                  const std::map<uint8_t, char>& legend) {
  return picture(
      [&](int x, int y) {
        const auto found = legend.find(read(x, y));
        return found == legend.end() ? '?' : found->second;
      },
      col, row, width, height);
}

std::string plane_text(int col, int row, int width, int height) {
  return text(plane(screen_planes().screen_chars), col, row, width, height);
}

std::string plane_attrs(int col, int row, int width, int height,
                        const std::map<uint8_t, char>& legend) {
  return attrs(plane(screen_planes().screen_attrs), col, row, width, height, legend);
}

std::string shown_text(const platform::FakeDisplay& display, int col, int row, int width,
                       int height) {
  return text([&](int x, int y) { return display.shown_char(x, y); }, col, row, width, height);
}

std::string shown_attrs(const platform::FakeDisplay& display, int col, int row, int width,
                        int height, const std::map<uint8_t, char>& legend) {
  return attrs([&](int x, int y) { return display.shown_attr(x, y); }, col, row, width, height,
               legend);
}

}  // namespace grid
