// Text pictures of cell grids (the screen planes, the fake display) for
// comparing whole areas in one assertion.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/fake/fake_platform.h"

namespace grid {

// A byte as one readable character: printable ASCII as it is, the box and
// block glyphs of code page 437 as stand-ins, anything else as '?'.
//   0xDB '#'  0xDF '^'  0xCD '='  0xBA '!'  0xB3 '|'  0xC4 '-'
//   0xC9 '1'  0xBB '2'  0xBC '3'  0xC8 '4'  (corners, clockwise from top-left)
char glyph(uint8_t c);

using CellReader = std::function<uint8_t(int col, int row)>;

// Rows of the area, each as text, joined by '\n'.
std::string text(const CellReader& read, int col, int row, int width, int height);
// Attributes of the area, each cell as the legend's character for it
// ('?' when the legend lacks it), rows joined by '\n'.
std::string attrs(const CellReader& read, int col, int row, int width, int height,
                  const std::map<uint8_t, char>& legend);

// The screen planes of the window engine.
std::string plane_text(int col, int row, int width, int height);
std::string plane_attrs(int col, int row, int width, int height,
                        const std::map<uint8_t, char>& legend);
// What the fake display shows.
std::string shown_text(const platform::FakeDisplay& display, int col, int row, int width,
                       int height);
std::string shown_attrs(const platform::FakeDisplay& display, int col, int row, int width,
                        int height, const std::map<uint8_t, char>& legend);

}  // namespace grid
