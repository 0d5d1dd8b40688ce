// Printing, setup and the shell over the real window engine, sheets,
// dispatcher, text resources and DOS view: a fake display, a temporary C:
// with the program folder KP5730 (the shipped text resources) and the data
// folder DATA, and the start-up sheets defined.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/test_start.h"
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
      : disk("DATA") {
    fake.display.set_size(80, rows);
    disk.write("KP5730/KP5730.OVL", resources_with_printer(printer));
    start_up(testsupport::start_without({&StartOptions::start_image}));
  }
  ~ExtrasTest() override { shut_down(); }

  static Sheet* sheet(SheetId id) { return sheet_at(id); }

  platform::FakePlatform fake;
  testsupport::TempDos disk;
};
