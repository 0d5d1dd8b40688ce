#include "app/startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "text/directories.h"
#include "files/options.h"
#include "files/settings.h"
#include "app/shared_buffers.h"
#include "commands/dispatcher.h"
#include "commands/file_line.h"
#include "commands/menus.h"
#include "commands/panels.h"
#include "text/text_utils.h"
#include "commands/rescue.h"
#include "commands/screen_handler.h"
#include "commands/image_events.h"
#include "sheets/file_selector.h"
#include "sheets/prompts.h"
#include "sheets/screen_order.h"
#include "files/clone_file.h"
#include "image/clone_image.h"
#include "platform/platform.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"
#include "sheets/sheet_table.h"
#include "sheets/text_entry.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

constexpr int PROGRAM_PATH_MAX = 250;
constexpr int16_t START_FLUSH_HOLD = 5;

// The root handler's passes: the first screen becomes current, then the
// panels and the screen handler are started; after that the stack has
// come back down to it and the run ends.
enum class RootPhase : int16_t { first_screen, start_handlers, finished };

struct AppState {
  RootPhase root_phase = RootPhase::first_screen;
  CommandLine command_line;
};

AppState app;

// Ctrl-C and Ctrl-Break do nothing for the whole run.
void ignore_interrupt(int) { std::signal(SIGINT, ignore_interrupt); }

// The leading decimal number of a text; `end` is left after its digits.
int32_t leading_number(const char* text, const char** end = nullptr) {
  int64_t value = 0;
  while (*text == ' ') ++text;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (value < INT32_MAX) value = value * 10 + (*text - '0');
  if (end != nullptr) *end = text;
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// The program's own files would be looked for elsewhere: stop, and say why.
[[noreturn]] void program_folder_on_no_drive(const char* host_folder) {
  char shown[PROGRAM_PATH_MAX + 1];
  copy_text_fitting(shown, sizeof shown, host_folder);
  for (char* p = shown; *p != '\0'; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) *p = '?';   // no terminal controls
  char message[PROGRAM_PATH_MAX + 96];
  std::snprintf(message, sizeof message,
                "No drive holds the program folder '%s': map one to it in KP5730_DRIVES.", shown);
  fatal_error(message, 1);
}

// Step 5: the program's directory as "X:\DIR\" in `text` (`size` bytes, more
// than PROGRAM_PATH_MAX); false when the program's own path cannot be told.
bool program_directory_text(char* text, size_t size) {
  const platform::ProgramPlace place = platform::process().program_path(text, PROGRAM_PATH_MAX + 1);
  if (place == platform::ProgramPlace::on_no_drive) program_folder_on_no_drive(text);
  if (place != platform::ProgramPlace::found) return false;
  if (text[0] == '\\') {
    const size_t length = std::strlen(text);
    if (length + 3 > size) return false;
    std::memmove(text + 2, text, length + 1);
    text[0] = static_cast<char>('A' - 1 + start_dir().drive);
    text[1] = ':';
  }
  for (size_t i = std::strlen(text); i > 1 && text[i - 1] != '\\'; --i) text[i - 1] = '\0';
  return true;
}


// Step 14: one digit; anything else is taken as the nearest digit.
uint16_t refresh_delay_digit() {
  const char c = text_line(keys::refresh_delay)[0];
  if (c < '0') return 0;
  if (c > '9') return 9;
  return static_cast<uint16_t>(c - '0');
}

}  // namespace

// Steps 5 and 6. A program path that gives no directory leaves the start
// directory as the program's.
void enter_program_dir() {
  char text[SCRATCH_TEXT_SIZE];
  DirRecord found{};
  if (program_directory_text(text, sizeof text) && dir_from_path(found, text))
    program_dir_set(found);
  else
    program_dir_set(start_dir());
  set_drive(program_dir().drive);
  program_drive_dir_reread();
  enter_dir(program_dir());
  program_dir_reread();
}

// Step 22: "columns,rows"; without a comma only the columns count, and
// any number of rows will do.
DisplaySize display_minimum() {
  char text[SCRATCH_TEXT_SIZE];
  copy_text_fitting(text, sizeof text, text_line(keys::min_display));
  const char* comma = std::strchr(text, ',');
  return {leading_number(text), comma != nullptr ? leading_number(comma + 1) : 0};
}

bool display_below_minimum() {
  const DisplaySize minimum = display_minimum();
  return minimum.cols > display_cols() || minimum.rows > display_rows();
}

namespace {

// What the display check found: the size needed and the size there is.
void display_size_notice() {
  if (!find_section(keys::display_size)) return;
  const DisplaySize minimum = display_minimum();
  const int32_t sizes[] = {minimum.cols, minimum.rows > 0 ? minimum.rows : display_rows(),
                           display_cols(), display_rows()};
  char text[TEXT_RESULT_SIZE];
  format_numbers(text, sizeof text, text_line(keys::display_size), sizes, 4);
  put_text(text);
}

void shutdown() {
  set_cursor_pos(0, 0);
  flush_keys();
  // No write when the file already holds these settings: its date stays.
  Settings on_disk{};
  if (read_settings_file(on_disk) < sizeof on_disk ||
      std::memcmp(&on_disk, &settings(), sizeof on_disk) != 0) {
    write_settings();
  }
  options_save_if_changed();
  enter_dir(program_drive_dir());
  enter_dir(start_dir());
  close_text_resources();
  set_cursor_type(1);
  platform::terminal().restore();
}

}  // namespace

void root_handler_reset() { app.root_phase = RootPhase::first_screen; }

const CommandLine& last_command_line() { return app.command_line; }

void root_handler() {
  pass_has_work();   // it hands over within its first passes
  switch (app.root_phase) {
    case RootPhase::first_screen: {
      Sheet* first = nth_table(0);
      sheets_set_current(first);
      sheets_set_root(first);
      if (first) first->cur_col = 0;
      sheet_request_clear();
      app.root_phase = RootPhase::start_handlers;
      break;
    }
    case RootPhase::start_handlers:
      flush_hold_set(START_FLUSH_HOLD);
      handler_push(keyhelp_handler);
      handler_push(version_handler);
      // Text entries keep both panels going while they read keys.
      nested_pass_set({version_handler, keyhelp_handler});
      // The channel list screen takes this slot for good.
      handler_suspend(screen_handler);
      app.root_phase = RootPhase::finished;
      break;
    case RootPhase::finished:
      request_quit();
      break;
  }
}

int kp5730_main(int argc, char** argv) {
  // 1, 2: Ctrl-C ignored; device errors only set the disk-error flag.
  std::signal(SIGINT, ignore_interrupt);
  platform::set_device_error_handler(critical_error_handler);
  // 3
  allocate_shared_buffers();
  // 4
  start_dir_reread();
  data_dir_reread();
  // 5, 6
  enter_program_dir();
  // A save or settings write killed before left its new file here.
  platform::dos().remove_abandoned_files();
  // 7
  app.command_line = parse_command_line(argc, argv);
  apply_command_line(app.command_line);
  // 8
  handler_stack_reset();
  sheets_reset_state();
  prompts_reset();
  file_selector_reset();
  // 9
  open_text_resources();
  // 10, 11
  settings_load_at_start(app.command_line.port);
  options_load();
  screen_set_remap(settings().fg_remap, settings().bg_remap);
  // 12
  link_set_clone_memory(leading_number(text_line(keys::clone_memory)));
  // 13
  screen_init();
  // 14
  screen_set_refresh_delay(refresh_delay_digit());
  // 15: sheets 0 to 12, sheet 8 linked right of sheet 7.
  sheets_define_startup();
  sheets_set_cell_renderer(cell_text);
  // 16, 17: the model code and revision; the initial image into the
  // reference image, copied into the main image and normalised.
  load_start_image();
  after_image_replaced();
  // An end from outside from here on rescues unsaved changes.
  platform::set_abrupt_end_handler(rescue_unsaved_image);
  // 18
  set_cursor_type(0);
  clear_display();
  flush_keys();
  // 19
  sheets_reset();
  // 20
  repaint_screen();
  // 21
  root_handler_reset();
  screen_handler_start(app.command_line.auto_read, app.command_line.problem_key);
  text_entry_reset();
  panels_reset();
  file_line_reset();
  help_menu_reset();
  rescue_reset();
  handler_push(root_handler);
  // 22, 23
  if (display_below_minimum()) {
    clear_display();
    put_text("*Err: Display mode is too small.");
    display_size_notice();
  } else {
    while (handler_count() > 0) main_loop_step();
    repaint_screen();
    clear_display();
  }
  shutdown();
  return 0;
}
