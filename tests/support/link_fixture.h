// The radio link over the real text resources and DOS view: the shipped
// resource file and initial image in a temporary program folder C:\KP5730,
// the data folder C:\DATA current, and a fake clone driver played through
// FakeProcess.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/test_start.h"
#include "text/directories.h"
#include "files/settings.h"
#include "files/clone_file.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "link/clone_link.h"
#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

namespace link_test {

inline std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Memory = std::array<uint8_t, RADIO_MEMORY_SIZE>;

inline std::string hex2(unsigned v) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// A radio behind a clone driver, answering the jobs as the real one does.
// Per job ("JT", "JI", "JR", "JW"): an exit status, or a report "*n", or a
// text that replaces the answer.
struct FakeRadio {
  Memory memory{};
  std::string model = "2078";
  std::string revision = "0001";
  uint8_t identity_11 = 0x30 | 0x04;   // 8.33 kHz spacing
  uint8_t identity_12 = 0x31;          // band edges settable
  std::string comment = "TOWER 1         ";
  std::string probe_answer = "1000";
  std::map<std::string, int> exit_status;
  std::map<std::string, std::string> report;
  std::map<std::string, std::string> answer;
  bool confirm_write = true;
  std::string written;                  // the exchange file as the last write found it
  std::function<void(const std::string& job)> during_run;

  std::string header() const {
    std::string h = model + revision + "\r\n#";
    h += static_cast<char>(identity_11);
    h += static_cast<char>(identity_12);
    h += comment.substr(0, 16);
    return h + "\r\n";
  }
  std::string memory_lines() const {
    std::string out;
    for (int a = 0; a < RADIO_MEMORY_SIZE; a += 16) {
      out += hex2(0) + hex2(a) + "10";
      for (int i = 0; i < 16; ++i) out += hex2(memory[a + i]);
      out += "\r\n";
    }
    return out;
  }
  // A read's answer that lacks the data line of address 0x90.
  std::string read_answer_with_a_line_missing() const {
    std::string text = header() + memory_lines();
    const size_t line = text.find("\r\n009010") + 2;
    return text.erase(line, text.find("\r\n", line) + 2 - line);
  }
  // Every job answered as the radio would again.
  void answer_normally() {
    exit_status.clear();
    report.clear();
    answer.clear();
  }
};

// The data lines of an exchange or clone data file as a memory image.
inline Memory memory_of(const std::string& text) {
  Memory m{};
  size_t pos = 0;
  int line_no = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    if (++line_no <= 2 || line.size() < 6 || line[0] == '#') continue;
    const int a = std::stoi(line.substr(0, 4), nullptr, 16);
    const int c = std::stoi(line.substr(4, 2), nullptr, 16);
    for (int i = 0; i < c && a + i < RADIO_MEMORY_SIZE; ++i)
      m[a + i] = static_cast<uint8_t>(std::stoi(line.substr(6 + 2 * i, 2), nullptr, 16));
  }
  return m;
}

class LinkTest : public ::testing::Test {
 protected:
  // Without the screen (the link has no UI), or with the screen and its
  // sheets for the radio commands.
  enum class Screen { none, with_sheets };
  explicit LinkTest(Screen screen = Screen::none) : disk("DATA") {
    disk.write("KP5730/KP5730.OVL",
               read_host_file(std::string(KP_SOURCE_DIR) + "/resources/KP5730.OVL"));
    disk.write("KP5730/KP5730IN.ICF",
               read_host_file(std::string(KP_SOURCE_DIR) + "/resources/KP5730IN.ICF"));
    start_up(screen == Screen::with_sheets
                 ? testsupport::start_without({})
                 : testsupport::start_without({&StartOptions::screen, &StartOptions::sheets}));
    document_mark_saved();
    enter_dir(data_dir());

    std::copy(std::begin(document().reference->radio_memory), std::end(document().reference->radio_memory),
              radio.memory.begin());
    fake.process.on_run = [this](const std::vector<std::string>& argv, bool search, int& error) {
      return play_driver(argv, search, error);
    };
  }
  ~LinkTest() override { shut_down(); }

  // The exchange file as the editor left it for the driver, or as the driver left it.
  std::string exchange() const { return disk.read("KP5730/KP5730.ICT"); }
  void set_exchange(const std::string& text) { disk.write("KP5730/KP5730.ICT", text); }

  int play_driver(const std::vector<std::string>& argv, bool search, int&) {
    path_searched = path_searched || search;
    char here[96] = {};
    platform::dos().current_directory(here, sizeof here);
    run_dirs.push_back(here);
    screens.push_back(shown_screen());
    std::string job;
    for (const std::string& a : argv)
      if (a.rfind("/J", 0) == 0) job = a.substr(1, 2);
    if (radio.during_run) radio.during_run(job);
    if (radio.exit_status.count(job)) return radio.exit_status[job];
    if (radio.report.count(job)) {
      set_exchange("*" + radio.report[job] + "\r\n");
      return 0;
    }
    if (radio.answer.count(job)) {
      set_exchange(radio.answer[job]);
      return 0;
    }
    if (job == "JT") set_exchange(radio.probe_answer + "\r\n");
    if (job == "JI") set_exchange(radio.header());
    if (job == "JR") set_exchange(radio.header() + radio.memory_lines());
    if (job == "JW") {
      radio.written = exchange();
      radio.memory = memory_of(radio.written);
      if (radio.confirm_write) set_exchange("*83\r\n");
    }
    return 0;
  }

  std::string shown_screen() const {
    std::string all;
    for (int r = 0; r < fake.display.rows; ++r) all += fake.display.shown_text(r) + "\n";
    return all;
  }

  std::vector<std::string> jobs() const {
    std::vector<std::string> out;
    for (const auto& argv : fake.process.runs) {
      std::string job = "?";
      for (const std::string& a : argv)
        if (a.rfind("/J", 0) == 0) job = a.substr(1, 2);
      out.push_back(job);
    }
    return out;
  }
  static Memory main_memory() {
    Memory m;
    std::copy(std::begin(document().main->radio_memory), std::end(document().main->radio_memory), m.begin());
    return m;
  }

  platform::FakePlatform fake;
  testsupport::TempDos disk;
  FakeRadio radio;
  bool path_searched = false;
  std::vector<std::string> run_dirs;
  std::vector<std::string> screens;   // the display as each driver run found it
};

}  // namespace link_test
