// A program folder C:\PROG over a temporary host folder, the fakes for the
// rest of the platform, and the text module's buffers, as start-up leaves
// them before the text resources are opened.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <initializer_list>
#include <string>

#include "support/test_start.h"
#include "text/directories.h"
#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

class TextFixture : public ::testing::Test {
 protected:
  platform::FakePlatform fake;
  testsupport::TempDos disk{"PROG"};

  void SetUp() override {
    fake.process.path = "C:\\PROG\\KP5730.EXE";
    // No screen until a test makes one; the tests open the resources.
    start_up(testsupport::start_without(
        {&StartOptions::text, &StartOptions::screen, &StartOptions::sheets, &StartOptions::start_image}));
  }
  void TearDown() override { shut_down(); }

  // Writes KP5730.OVL (lines joined with CR LF, plus `tail`) and opens it.
  void open(const std::string& bytes) {
    ASSERT_TRUE(disk.write("PROG/KP5730.OVL", bytes));
    open_text_resources();
  }

  static std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
  }

  // Indexes what is left of the file.
  static void index_all() {
    for (int i = 0; i < 100000 && text_index_state() == IndexPhase::indexing; ++i) index_step();
  }
};

// Fatal messages go to standard output; death tests read standard error.
inline void stdout_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }
