// The editor over the fake platform: the shipped text resources and
// initial image in C:\KP5730, start-up as the program does it, then the
// main loop driven pass by pass with scripted keys.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>

#include "text/directories.h"
#include "commands/panels.h"
#include "files/settings.h"
#include "support/test_start.h"
#include "commands/dispatcher.h"
#include "commands/screen_handler.h"
#include "commands/file_line.h"
#include "commands/menus.h"
#include "commands/rescue.h"
#include "files/clone_file.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/file_selector.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "support/keys.h"
#include "support/screen_grid.h"
#include "support/sheet_names.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

namespace editor_test {

inline std::string shipped(const char* name) {
  std::ifstream in(std::string(KP_SOURCE_DIR "/resources/") + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped text resources with the body of one section replaced.
inline std::string resources_with(const std::string& key, const std::string& body) {
  std::string text = shipped("KP5730.OVL");
  const std::string head = "#" + key + "\r\n";
  const size_t at = text.find(head);
  if (at == std::string::npos) return text;
  const size_t start = at + head.size();
  const size_t end = text.find("\r\n#", start);
  return text.substr(0, start) + body + text.substr(end + 2);
}

// Keys as the terminal layer delivers them: one word per poll once the
// buffer is empty, each with the shift flags held while it is read; a
// step without a word changes only the flags. Every poll is a clock tick.
class StepKeyboard : public platform::Keyboard {
 public:
  struct Step {
    uint16_t word;
    uint8_t flags;
  };
  explicit StepKeyboard(platform::FakeClock& clock) : clock_(clock) {}
  void queue(uint16_t word, uint8_t flags = 0) { steps_.push_back({word, flags}); }
  bool peek_key(uint16_t& word) override {
    if (!waiting_) return false;
    word = word_;
    return true;
  }
  uint16_t take_key() override {
    waiting_ = false;
    return word_;
  }
  uint8_t shift_flags() override { return flags; }
  bool reports_held_shift() override { return held_shift; }
  void poll(int) override {
    clock_.advance(1);
    if (waiting_) return;
    if (steps_.empty()) {
      // An edit still waiting long after the script ended gets an Esc, so
      // that it fails instead of hanging.
      if (++idle_polls_ > 5000) {
        ran_out = true;
        idle_polls_ = 0;
        steps_.push_back({KEY_ESC, 0});
      }
      return;
    }
    idle_polls_ = 0;
    const Step s = steps_.front();
    steps_.pop_front();
    flags = s.flags;
    word_ = s.word;
    waiting_ = s.word != 0;
  }
  bool idle() const { return steps_.empty() && !waiting_; }
  uint8_t flags = 0;
  bool held_shift = true;   // false: a terminal where each key carries its own Shift
  bool ran_out = false;

 private:
  platform::FakeClock& clock_;
  int idle_polls_ = 0;
  std::deque<Step> steps_;
  uint16_t word_ = 0;
  bool waiting_ = false;
};

constexpr uint8_t SHIFT = platform::SHIFT_LEFT;
// KEY_F2 (support/keys.h): a key no cell and no screen uses; it only ends
// a message.
constexpr uint8_t ALT = platform::SHIFT_ALT;

class EditorTest : public ::testing::Test {
 protected:
  explicit EditorTest(const std::string& resources = shipped("KP5730.OVL")) : disk("KP5730") {
    platform::Services services;
    services.keyboard = &keys;
    platform::install(services);
    disk.write("KP5730/KP5730.OVL", resources);
    disk.write("KP5730/KP5730IN.ICF", shipped("KP5730IN.ICF"));
    start_up(testsupport::editor_start());
  }

  ~EditorTest() override {
    EXPECT_FALSE(keys.ran_out) << "an edit waited for keys the test never gave";
    shut_down();
  }

  void passes(int n) {
    for (int i = 0; i < n && handler_stack().handler_count > 0; ++i) main_loop_step();
  }
  // Start-up until the key loop runs and the opening screen has gone.
  void start() {
    for (int i = 0; i < 400 && (screen_phase() != ScreenPhase::key_loop || opening_shown()); ++i) passes(1);
    ASSERT_EQ(screen_phase(), ScreenPhase::key_loop);
    ASSERT_FALSE(opening_shown());
    settle();
  }
  // Passes until every key was read and the rows are drawn.
  void settle(int extra = 40) {
    for (int i = 0; i < 2000 && !keys.idle(); ++i) passes(1);
    passes(extra);
  }
  // Keys typed one after the other (with the shift flags held while they
  // are read, let go afterwards), then the screen settles.
  void type(std::initializer_list<uint16_t> words, uint8_t flags = 0) {
    for (uint16_t w : words) {
      keys.queue(w, flags);
      settle(4);
    }
    if (flags != 0) keys.queue(0, 0);
    settle();
  }
  // Keys given all at once: what an entry field reads in its own loop.
  void edit(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) keys.queue(w);
    settle();
  }
  void edit_text(const char* text, uint16_t first = 0) {
    if (first) keys.queue(first);
    for (const char* p = text; *p; ++p) keys.queue(static_cast<uint8_t>(*p));
    keys.queue(KEY_ENTER);
    settle();
  }
  void type_text(const char* text) {
    for (const char* p = text; *p; ++p) type({static_cast<uint16_t>(static_cast<uint8_t>(*p))});
  }

  static Sheet* sheet(SheetId id) { return sheet_at(id); }
  std::string row_text(int row) const { return grid::shown_text(fake.display, 0, row, 80, 1); }
  std::string shown(int col, int row, int width, int height = 1) const {
    return grid::shown_text(fake.display, col, row, width, height);
  }
  static uint8_t* memory() { return document().main->radio_memory; }
  static std::string cell(SheetId id, ColumnKind kind, int row) {
    return cell_text(sheet(id), kind, static_cast<int16_t>(row), 0).text;
  }

  platform::FakePlatform fake;
  StepKeyboard keys{fake.clock};
  platform::ServicesGuard keys_guard;   // the fake keyboard comes back after the test
  testsupport::TempDos disk;
};

}  // namespace editor_test
