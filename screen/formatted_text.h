// Formatted text: attribute codes (a backquote and one character), printing
// into a window's buffer at its text cursor, and measuring.
#pragma once
#include <cstdint>

struct Window;

// 16 colour codes for the palette letters "a" to "p": below 16 a
// foreground colour, 16 and above a background colour plus 16.
struct Palette {
  uint8_t entry[16];
};
static_assert(sizeof(Palette) == 16);

// "0".."9", "A".."V", "Z": the value of a code character is its index.
inline constexpr char code_digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVZ";

// The attribute window_print gives the characters it stores.
uint8_t text_attr();
// Between these, window_print leaves redrawing to the next refresh; the
// main loop ends a hold after each handler.
void line_hold_begin();
void line_hold_end();

void window_print(Window* w, const char* text);
// As window_print, but no line runs past the end of its row: the first line
// fills at most `cells` cells of the row it starts on, each line after a
// line feed at most its own row, and what does not fit is dropped.
void window_print_cells(Window* w, const char* text, int16_t cells);
void set_text_attr(uint8_t attribute);
int16_t visible_width(const char* text);
int16_t colour_code(char c);
