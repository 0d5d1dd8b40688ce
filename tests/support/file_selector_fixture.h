// The file selector over the real sheets, window engine, text resources
// and DOS view: the shipped text resource and initial image files in
// C:\KP5730, the data folder C:\DATA current, the start image loaded.
// The file commands' tests build on it (tests/unit/commands/).
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "text/text_fields.h"
#include "platform/posix/dos_posix.h"
#include "sheets/file_selector.h"
#include "sheets/prompts.h"
#include "support/clone_fixture.h"
#include "support/sheets_fixture.h"

namespace selector {

inline const char* shipped_resources() {
  static const std::string text =
      clone_fixture::read_host_file(std::string(KP_SOURCE_DIR) + "/resources/KP5730.OVL");
  return text.c_str();
}

// The 16 data lines of a memory image, as the writer lays them out.
inline std::vector<std::string> data_lines(const uint8_t* memory) {
  std::vector<std::string> lines;
  for (int a = 0; a < 256; a += 16) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X10", a);
    std::string line = text;
    for (int i = 0; i < 16; ++i) {
      std::snprintf(text, sizeof text, "%02X", memory[a + i]);
      line += text;
    }
    lines.push_back(line);
  }
  return lines;
}

// A clone data file of `memory`, CR LF lines.
inline std::string clone_text(const uint8_t* memory, const std::string& first = "20780001",
                              const std::string& comment = std::string(16, ' ')) {
  std::string out = first + "\r\n#" + comment + "\r\n";
  for (const std::string& line : data_lines(memory)) out += line + "\r\n";
  return out;
}

class FileSelectorTest : public SheetsTest {
 protected:
  FileSelectorTest()
      : SheetsTest(80, 25, shipped_resources(), clone_fixture::shipped_initial_image(), "DATA") {
    platform::dos_clear_faults();
    document_mark_saved();
    EXPECT_TRUE(enter_dir(data_dir()));
    document_forget_file();
    sheets_set_root(sheet(SheetId::left_pane));
    sheets_set_current(sheet(SheetId::left_pane));
    sheet_request_clear();
  }
  ~FileSelectorTest() override { platform::dos_clear_faults(); }

  // The text a message key shows.
  static std::string message(const char* key) { return text_line(key); }

  // The start image with channel 2 (index 1) set, as a file would hold it.
  static void edit_channel_2(CloneImage* image, const char* name) {
    uint8_t* ch = image->radio_memory + 8;
    std::memcpy(ch, "\x36\x45\x00", 3);   // 121.500 MHz: 364500 thirds of a kilohertz
    std::memcpy(ch + 3, name, 5);
    image->radio_memory[ADDR_FLAGS + 1] = 0x00;
  }

  static std::string text_of_dir() { return std::to_string(data_dir().drive) + ":" + data_dir().dir; }
  std::string data(const std::string& name) const { return disk.read("DATA/" + name); }
  void write_data(const std::string& name, const std::string& bytes) { disk.write("DATA/" + name, bytes); }
  std::string listing(Window* w, int rows) const { return buffer_text(w, 0, 0, w->buf_cols, rows); }
};

}  // namespace selector
