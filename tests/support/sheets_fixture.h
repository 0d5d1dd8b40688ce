// The sheets over the real window engine, text resources and DOS view:
// a fake display and keyboard, a temporary program folder with a small
// resource file, and the start-up sheets defined.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_start.h"
#include "text/directories.h"
#include "files/settings.h"
#include "support/settings_edit.h"
#include "support/sheet_names.h"
#include "platform/fake/fake_platform.h"
#include "screen/formatted_text.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/file_selector.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "sheets/text_entry.h"
#include "support/screen_grid.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

// The cell renderer of the sheets tests: every call is recorded; the hook,
// when set, gives the cell texts (default: "row.kind"). The last text
// stays in one buffer that the next call overwrites, as a dispatcher's
// buffer would be.
struct CellCall {
  SheetId sheet;
  ColumnKind kind;
  int16_t row;
  uint16_t key;
};
using CellTextHook = std::function<std::string(Sheet*, ColumnKind kind, int16_t row, uint16_t key)>;
inline CellTextHook cell_text_hook;
inline std::vector<CellCall> cell_calls;
inline CellText last_cell_text;
// Passes of the two status panels that a text entry keeps going: the
// fixture runs these counters as the nested passes.
inline int version_calls = 0;
inline int keyhelp_calls = 0;
inline void count_version_pass() { ++version_calls; }
inline void count_keyhelp_pass() { ++keyhelp_calls; }

inline CellText record_cell(Sheet* sheet, ColumnKind kind, int16_t row, uint16_t key) {
  cell_calls.push_back({sheet_number(sheet), kind, row, key});
  if (cell_text_hook) {
    const std::string s = cell_text_hook(sheet, kind, row, key);
    std::snprintf(last_cell_text.text, sizeof last_cell_text.text, "%s", s.c_str());
  } else {
    std::snprintf(last_cell_text.text, sizeof last_cell_text.text, "%d.%d", row, kind_number(kind));
  }
  return last_cell_text;
}

// The text of a cell through the registered renderer, left in the
// renderer's own buffer (valid until the next cell is rendered).
inline const char* rendered_cell(Sheet* sheet, ColumnKind kind, int16_t row, uint16_t key) {
  render_cell(sheet, kind, row, key);
  return last_cell_text.text;
}

inline const char* const kResources =
    "#e_nw\n"
    "Sheet without window.\n"
    "#version\n"
    "Editor\n"
    "\n"
    "\n"
    "V1.0\n"
    "#Bcursor\n"
    "1,2\n"
    "#Scomm0\n"
    "Mode settings\n"
    "Comment\n"
    "\n"
    "Display\n"
    "#T001\n"
    "<<Freq@ MHz\n"
    "#Sfull\n"
    "heading\n"
    "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\n"
    "#Sover\n"
    "heading\n"
    "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\n"
    "#T002\n"
    "<Name@\n"
    "#T003\n"
    "<<Inh@bit\n"
    "#Aquit\n"
    "Really quit?\n"
    "All is lost.\n"
    "Third line\n"
    "#Adel\n"
    "Delete it?\n"
    "#Elong\n"
    "line 00\nline 01\nline 02\nline 03\nline 04\nline 05\nline 06\nline 07\nline 08\nline 09\n"
    "line 10\nline 11\nline 12\nline 13\nline 14\nline 15\nline 16\nline 17\nline 18\nline 19\n"
    "line 20\nline 21\nline 22\nline 23\nline 24\nline 25\nline 26\nline 27\nline 28\nline 29\n"
    "#Eshort\n"
    "abc\n"
    "`Adefgh`Z\n"
    "#Eempty\n"
    "#Eblank\n"
    "\n"
    "\n"
    "#";

// Palettes of the fixture: sheets 0x1E (dimmed 0x87), boxes 0x3F,
// message line 0x70.
inline Palette make_palette(uint8_t background, uint8_t foreground, uint8_t dim_bg = 8,
                            uint8_t dim_fg = 7) {
  Palette p{};
  for (int i = 0; i < 16; ++i) p.entry[i] = static_cast<uint8_t>(i);
  p.entry[0] = static_cast<uint8_t>(16 + dim_bg);
  p.entry[1] = static_cast<uint8_t>(16 + background);
  p.entry[2] = dim_fg;
  p.entry[3] = foreground;
  return p;
}

// A keyboard that delivers scripted keys one per poll, each with the
// shift flags held while it is read, and notes where the hardware cursor
// stood (and its shape) when each key came.
class ScriptKeyboard : public platform::Keyboard {
 public:
  struct Step {
    uint16_t word;  // 0: only the flags change
    uint8_t flags;
  };
  struct Seen {
    int col, row;
    platform::CursorShape shape;
  };

  explicit ScriptKeyboard(const platform::FakeDisplay& display) : display_(display) {}
  void script(std::vector<Step> steps) {
    for (const Step& s : steps) steps_.push_back(s);
  }

  bool peek_key(uint16_t& word) override {
    if (!waiting_) return false;
    word = key_;
    return true;
  }
  uint16_t take_key() override {
    if (!waiting_) poll(0);
    waiting_ = false;
    return key_;
  }
  uint8_t shift_flags() override { return flags; }
  void poll(int) override {
    ++polls;
    if (waiting_) return;
    if (steps_.empty()) {
      // A loop still waiting long after the script ended gets an Esc, so
      // that a broken edit fails instead of hanging.
      if (++idle_polls_ > 1000) {
        ran_out = true;
        steps_.push_back({KEY_ESC, 0});
      }
      return;
    }
    idle_polls_ = 0;
    const Step s = steps_.front();
    steps_.pop_front();
    seen.push_back({display_.cursor_column, display_.cursor_row, display_.cursor_shape});
    flags = s.flags;
    key_ = s.word;
    waiting_ = s.word != 0;
  }
  bool done() const { return steps_.empty() && !waiting_; }

  uint8_t flags = 0;
  int polls = 0;
  bool ran_out = false;
  std::vector<Seen> seen;

 private:
  const platform::FakeDisplay& display_;
  std::deque<Step> steps_;
  uint16_t key_ = 0;
  bool waiting_ = false;
  int idle_polls_ = 0;
};

class SheetsTest : public ::testing::Test {
 protected:
  // With an initial image file the start image is loaded; the editor is
  // started in `start_folder` (its program folder is C:\KP5730).
  explicit SheetsTest(int columns = 80, int rows = 25, const char* resources = kResources,
                      std::string_view initial_image = {}, const char* start_folder = "KP5730")
      : disk(start_folder) {
    fake.display.set_size(columns, rows);
    disk.write("KP5730/KP5730.OVL", resources);
    if (!initial_image.empty()) disk.write("KP5730/KP5730IN.ICF", initial_image);
    StartOptions options = testsupport::start_without({&StartOptions::settings});
    options.start_image = !initial_image.empty();
    start_up(options);
    nested_pass_set({count_version_pass, count_keyhelp_pass});
    testsupport::edit_settings([&](Settings& s) {
      s.palette_0 = make_palette(1, 14);
      s.palette_1 = make_palette(3, 15);
      s.palette_2 = make_palette(7, 0);
    });
    cell_text_hook = nullptr;
    cell_calls.clear();
    sheets_set_cell_renderer(record_cell);
  }

  ~SheetsTest() override {
    cell_text_hook = nullptr;
    shut_down();
  }

  static Sheet* sheet(SheetId id) { return sheet_at(id); }

  // Opens a sheet as the current one, the way the screen handler does.
  static Sheet* open_current(SheetId id, SheetState state = SheetState::active) {
    Sheet* s = sheet(id);
    sheet_set_state(s, state);
    sheets_set_current(s);
    return s;
  }

  // Runs main loop passes.
  static void passes(int n) {
    for (int i = 0; i < n; ++i) main_loop_step();
  }

  static int open_windows() {
    int n = 0;
    for (int i = 1; i < WINDOW_POOL_SIZE; ++i) n += window_pool()[i].width > 0 ? 1 : 0;
    return n;
  }

  static bool on_stack(Handler h) {
    for (int i = 0; i < handler_stack().handler_count; ++i)
      if (handler_stack().handlers[i] == h) return true;
    return false;
  }

  // A window's buffer as text, and its attributes through a legend.
  static std::string buffer_text(const Window* w, int col, int row, int width, int height) {
    return grid::text(
        [w](int x, int y) -> uint8_t {
          if (x < 0 || y < 0 || x >= w->buf_cols || y >= w->buf_rows) return 0;
          return w->chars[y * w->buf_cols + x];
        },
        col, row, width, height);
  }
  static std::string buffer_attrs(const Window* w, int col, int row, int width, int height,
                                  const std::map<uint8_t, char>& legend) {
    return grid::attrs(
        [w](int x, int y) -> uint8_t {
          if (x < 0 || y < 0 || x >= w->buf_cols || y >= w->buf_rows) return 0;
          return w->attrs[y * w->buf_cols + x];
        },
        col, row, width, height, legend);
  }

  // Puts the script keyboard in place of the fake one.
  ScriptKeyboard& use_script_keyboard() {
    platform::Services services;
    services.keyboard = &script;
    platform::install(services);
    return script;
  }

  std::string shown(int col, int row, int width, int height) const {
    return grid::shown_text(fake.display, col, row, width, height);
  }

  platform::FakePlatform fake;
  testsupport::TempDos disk;
  ScriptKeyboard script{fake.display};
  platform::ServicesGuard script_guard;   // the fake keyboard comes back after the test
};

// The temporary folder of a process that ends through fatal_error, which
// skips the fixture's destructor.
inline void remove_folder_at_exit(const std::string& folder) {
  static std::string doomed;
  doomed = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(doomed, ignored);
  });
}

// fatal_error writes to standard output; death tests read standard error.
#define EXPECT_FATAL(statement, message)    \
  EXPECT_EXIT(                              \
      {                                     \
        remove_folder_at_exit(disk.root()); \
        dup2(2, 1);                         \
        statement;                          \
      },                                    \
      ::testing::ExitedWithCode(1), message)
