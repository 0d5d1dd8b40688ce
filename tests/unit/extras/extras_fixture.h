// Printing, setup and the shell over the real window engine, sheets, text
// resources and DOS view: a fake display, a temporary C: with the program
// folder KP5730 and the data folder DATA, and the start-up sheets defined.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/directories.h"
#include "app/settings.h"
#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/sheet_table.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

// The stand-in dispatcher (test_doubles.cpp) gives every cell the text the
// hook returns; without a hook "row.kind".
using CellTextHook = std::function<std::string(Sheet*, int16_t kind, int16_t row)>;
extern CellTextHook cell_text_hook;

inline std::string resources_with_printer(const std::string& printer) {
  return "#e_nw\n"
         "Sheet without window.\n"
         "#version\n"
         "Editor\n\n\nV1.0\n"
         "#Dprn\n" +
         printer +
         "\n"
         "#Scomm0\n"
         "Mode settings\n"
         "Comment\n"
         "#T001\n"
         "Freq@ MHz\n"
         "#T002\n"
         "Name@\n"
         "#Anprn\n"
         "Printing\n"
         "#Rprterr\n"
         "Printing failed.\n"
         "#Rnomem\n"
         "No memory for the shell.\n"
         "#Rcoerr\n"
         "The shell did not start.\n"
         "#m_selcol\n"
         " First@ Second@ Third\n"
         "#Bcol0\n"
         "0123456789ABCDEF\n"
         "0123456789ABCDEF\n"
         "HH7FE7CBEABFFFFF\n"
         "NN80144112500000\n"
         "JJ80144112500000\n"
         "#Bcol1\n"
         "FEDCBA9876543210\n"
         "0123456789ABCDEF\n"
         "GG8FE8CAEADFFFFF\n"
         "HH9FECCBEADFFFFF\n"
         "NN80144112500000\n"
         "#Bcol2\n"
         "0123456789ABCDEF\n"
         "0123456789ABCDEF\n"
         "VV70174212500000\n"
         "RR80144112500000\n"
         "JJ80144112500000\n"
         "#";
}

class ExtrasTest : public ::testing::Test {
 protected:
  explicit ExtrasTest(const std::string& printer = "C:\\PRINT.TXT") : disk("KP5730") {
    fake.display.set_size(80, 25);
    disk.make_dir("DATA");
    disk.write("KP5730/KP5730.OVL", resources_with_printer(printer));
    program_dir = DirRecord{3, "\\KP5730"};
    data_dir = DirRecord{3, "\\DATA"};
    scratch_text = static_cast<char*>(mem_alloc(SCRATCH_TEXT_SIZE));
    text_resources_allocate();
    handlers_init();
    handler_stack.quit_request = 0;
    open_text_resources();
    settings = Settings{};
    settings_defaults(0);
    screen_init();
    sheets_define_startup();
    sheets_reset();
    current_sheet = root_sheet = nullptr;
    posted_target = nullptr;
    posted_command = 0;
    cell_text_hook = nullptr;
  }
  ~ExtrasTest() override { cell_text_hook = nullptr; }

  static Sheet* sheet(int index) { return sheet_at(static_cast<int16_t>(index)); }

  platform::FakePlatform fake;
  testsupport::TempDos disk;
};
