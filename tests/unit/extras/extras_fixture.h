// Printing, setup and the shell over the real window engine, sheets,
// dispatcher, text resources and DOS view: a fake display, a temporary C:
// with the program folder KP5730 (the shipped text resources) and the data
// folder DATA, and the start-up sheets defined.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/shared_buffers.h"
#include "commands/dispatcher.h"
#include "text/directories.h"
#include "files/settings.h"
#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/file_selector.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "support/sheet_names.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

// The shipped text resources with the first line of "Dprn" replaced.
inline std::string resources_with_printer(const std::string& printer) {
  std::ifstream in(std::string(KP_SOURCE_DIR) + "/resources/KP5730.OVL", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string old = "#Dprn\r\nPRN\r\n";
  const size_t at = text.find(old);
  if (at == std::string::npos) return text;
  return text.replace(at, old.size(), "#Dprn\r\n" + printer + "\r\n");
}

class ExtrasTest : public ::testing::Test {
 protected:
  explicit ExtrasTest(const std::string& printer = "C:\\PRINT.TXT", int rows = 25)
      : disk("KP5730") {
    fake.display.set_size(80, rows);
    disk.make_dir("DATA");
    disk.write("KP5730/KP5730.OVL", resources_with_printer(printer));
    program_dir_set(DirRecord{3, "\\KP5730"});
    data_dir_set(DirRecord{3, "\\DATA"});
    allocate_shared_buffers();
    handler_stack_reset();
    sheets_reset_state();
    prompts_reset();
    file_selector_reset();
    open_text_resources();
    settings_reset();
    settings_defaults(0);
    screen_init();
    sheets_define_startup();
    sheets_set_cell_renderer(cell_text);
    sheets_reset();
    sheets_set_current(nullptr);
    sheets_set_root(nullptr);
    sheet_request_clear();
  }

  static Sheet* sheet(SheetId id) { return sheet_at(id); }

  platform::FakePlatform fake;
  testsupport::TempDos disk;
};
