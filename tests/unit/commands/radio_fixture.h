// The Clone menu's commands over the link's fixture and the real window
// engine, sheets and prompts: what the user sees of the radio link.
#pragma once
#include "commands/dispatcher.h"
#include "commands/radio_commands.h"
#include "files/options.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "support/link_fixture.h"

namespace link_test {

// The visible text of a resource line: attribute codes removed, blanks trimmed.
inline std::string visible(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '`' && p[1] != '\0') {
      if (p[1] == '`') out += '`';
      ++p;
      continue;
    }
    out += *p;
  }
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

class RadioTest : public LinkTest {
 protected:
  RadioTest() : LinkTest(Screen::with_sheets) {
    sheets_set_current(sheet_at(SheetId::left_pane));
    sheets_set_root(sheet_at(SheetId::left_pane));
    sheet_set_state(current_sheet(), SheetState::active);
    sheet_request_clear();
  }

  // Runs `work` as a handler of the main loop, as commands run, so that
  // alerts and messages can take the handler's slot.
  void in_main_loop(std::function<void()> work) {
    static std::function<void()> pending;
    pending = std::move(work);
    handler_push([] {
      if (!pending) return;
      auto w = std::move(pending);
      pending = nullptr;
      w();
    });
    main_loop_step();
  }

  // Answers the open alert and the waiting message with a key each, as a user would.
  void dismiss() {
    for (int i = 0; i < 20 && (text_box_window() != nullptr || message_waiting()); ++i) {
      if (fake.keyboard.buffer.empty()) fake.keyboard.press(KEY_ESC);
      main_loop_step();
    }
    fake.keyboard.buffer.clear();
    ASSERT_EQ(text_box_window(), nullptr);
    ASSERT_FALSE(message_waiting());
  }

  // The message line shows the text of `key`.
  static bool showing(const char* key) {
    return std::string(last_message()) == std::string(text_line(key));
  }
  // The open alert is the text box of `key`: its first row shows the section's first line.
  static bool alert_of(const char* key) {
    Window* box = text_box_window();
    if (box == nullptr) return false;
    std::string row;
    for (int c = 0; c < box->buf_cols; ++c) row += static_cast<char>(box->chars[c]);
    return visible(row.c_str()) == visible(text_line_n(key, 0));
  }
  // The characters of a row of the open box, blanks around them trimmed.
  static std::string alert_row(int row) {
    Window* box = text_box_window();
    if (box == nullptr) return "";
    std::string text;
    for (int c = 0; c < box->buf_cols; ++c)
      text += static_cast<char>(box->chars[row * box->buf_cols + c]);
    const size_t first = text.find_first_not_of(" ");
    const size_t last = text.find_last_not_of(std::string(" \0", 2));
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
  }
};

}  // namespace link_test
