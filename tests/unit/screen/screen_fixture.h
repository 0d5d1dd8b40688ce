// A fresh window engine over the fake display.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_start.h"
#include "platform/fake/fake_platform.h"
#include "screen/formatted_text.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "support/screen_grid.h"

// Palette entry b is a background (16 + colour), d a foreground: the
// windows' default attribute is 0x1E.
inline Palette test_palette() {
  Palette p{};
  for (int i = 0; i < 16; ++i) p.entry[i] = static_cast<uint8_t>(i);
  p.entry[1] = 16 + 1;
  p.entry[3] = 14;
  return p;
}

class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(int columns = 80, int rows = 25) {
    fake.display.set_size(columns, rows);
    // The window engine alone: no file system, no texts, no sheets.
    start_up(testsupport::start_without(
        {&StartOptions::directories, &StartOptions::text, &StartOptions::sheets, &StartOptions::start_image}));
  }
  ~ScreenTest() override { shut_down(); }

  Window* open(int col, int row, int width, int height, Frame frame = Frame::none, int buf_cols = -1,
               int buf_rows = -1) {
    WindowDef def;
    window_define(def, static_cast<int16_t>(col), static_cast<int16_t>(row),
                  static_cast<int16_t>(width), static_cast<int16_t>(height), 0, 0,
                  static_cast<int16_t>(buf_cols < 0 ? width : buf_cols),
                  static_cast<int16_t>(buf_rows < 0 ? height : buf_rows),
                  frame);
    return window_open(def, &palette);
  }

  // Fills the buffer row by row with the given text (cycled) and marks it dirty.
  static void fill(Window* w, const std::string& text) {
    const size_t cells = static_cast<size_t>(w->buf_cols) * w->buf_rows;
    for (size_t i = 0; i < cells; ++i) w->chars[i] = static_cast<uint8_t>(text[i % text.size()]);
    w->dirty = true;
  }

  static int open_records() {
    int n = 0;
    for (int i = 1; i < WINDOW_POOL_SIZE; ++i) n += window_pool()[i].width > 0 ? 1 : 0;
    return n;
  }

  std::string shown(int col, int row, int width, int height) const {
    return grid::shown_text(fake.display, col, row, width, height);
  }

  platform::FakePlatform fake;
  Palette palette = test_palette();
};
