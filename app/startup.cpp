#include "app/startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "text/directories.h"
#include "files/options.h"
#include "files/settings.h"
#include "app/shared_buffers.h"
#include "commands/commands_layer.h"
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
  // What the last start-up did, for shut-down to undo.
  StartOptions started;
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

// The program's directory as "X:\DIR\" in `text` (`size` bytes, more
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


// The refresh delay: one digit; anything else is taken as the nearest digit.
uint16_t refresh_delay_digit() {
  const char c = text_line(keys::refresh_delay)[0];
  if (c < '0') return 0;
  if (c > '9') return 9;
  return static_cast<uint16_t>(c - '0');
}

}  // namespace

// A program path that gives no directory leaves the start directory as
// the program's.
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

// "columns,rows"; without a comma only the columns count, and any number
// of rows will do.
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

namespace {

// The steps of start-up and shut-down, in the order they run.

void ignore_interrupts() { std::signal(SIGINT, ignore_interrupt); }

// The folders the editor was started in and from; the program's own
// folder becomes current.
void find_directories() {
  start_dir_reread();
  data_dir_reread();
  enter_program_dir();
  // A save or settings write killed before left its new file here.
  platform::dos().remove_abandoned_files();
}

// The data folder and the file the arguments name go to the document.
void read_command_line(int argc, char** argv) {
  app.command_line = parse_command_line(argc, argv);
  apply_command_line(app.command_line);
}

// No handler, sheet, prompt or file list is left from before.
void clear_handlers_and_sheets() {
  handler_stack_reset();
  sheets_reset_state();
  prompts_reset();
  file_selector_reset();
}

// The settings file (the port option applied) or the defaults of colour
// scheme 0, the editor's options, and the colours they remap.
void load_settings() {
  settings_load_at_start(app.command_line.port);
  options_load();
  screen_set_remap(settings().fg_remap, settings().bg_remap);
}

void take_clone_memory() { link_set_clone_memory(leading_number(text_line(keys::clone_memory))); }

void take_refresh_delay() { screen_set_refresh_delay(refresh_delay_digit()); }

// The sheets every screen is made of, the right pane linked to the left one.
void define_sheets() {
  sheets_define_startup();
  sheets_set_cell_renderer(cell_text);
}

// The model code and revision; the initial image into the reference
// image, copied into the main image and normalised.
void load_first_image() {
  load_start_image();
  after_image_replaced();
}

// The cursor hidden, the display and the keyboard buffer emptied.
void prepare_display() {
  set_cursor_shape(platform::CursorShape::hidden);
  clear_display();
  flush_keys();
}

// The handlers of a run start afresh; the root handler hands over to the
// screen handler and the panels in its first passes.
void start_handlers() {
  root_handler_reset();
  screen_handler_start(app.command_line.auto_read, app.command_line.problem_key);
  text_entry_reset();
  panels_reset();
  file_line_reset();
  help_menu_reset();
  rescue_reset();
  handler_push(root_handler);
}

// The editor needs the size "Bmindsp" names; on a smaller display it
// says so and does not run.
bool display_large_enough() {
  if (!display_below_minimum()) return true;
  clear_display();
  put_text("*Err: Display mode is too small.");
  display_size_notice();
  return false;
}

// No write when the file already holds these settings: its date stays.
void save_settings() {
  Settings on_disk{};
  if (read_settings_file(on_disk) < sizeof on_disk ||
      std::memcmp(&on_disk, &settings(), sizeof on_disk) != 0) {
    write_settings();
  }
  options_save_if_changed();
}

// Where the editor was started: the program drive's folder, then the
// start folder, current again.
void restore_directories() {
  enter_dir(program_drive_dir());
  enter_dir(start_dir());
}

}  // namespace

bool start_up(const StartOptions& options) {
  app.started = options;
  app.started.argc = 0;
  app.started.argv = nullptr;
  if (options.ignore_interrupt) ignore_interrupts();
  // Device errors only set the disk-error flag.
  platform::set_device_error_handler(critical_error_handler);
  allocate_shared_buffers();
  if (options.directories) find_directories();
  read_command_line(options.argc, options.argv);
  clear_handlers_and_sheets();
  const bool configured = options.text && options.settings;
  if (options.text) open_text_resources();
  if (configured) {
    load_settings();
    take_clone_memory();
  }
  if (options.screen) {
    screen_init();
    if (configured) take_refresh_delay();
  }
  if (options.sheets) define_sheets();
  if (options.start_image) load_first_image();
  // An end from outside from here on rescues unsaved changes.
  platform::set_abrupt_end_handler(rescue_unsaved_image);
  if (options.screen) prepare_display();
  if (options.sheets) sheets_reset();
  if (options.screen) repaint_screen();
  if (!options.root_handler) return true;
  start_handlers();
  return display_large_enough();
}

void run() {
  while (handler_count() > 0) main_loop_step();
  repaint_screen();
  clear_display();
}

void shut_down(const StopOptions& stop) {
  set_cursor_pos(0, 0);
  flush_keys();
  if (app.started.text && app.started.settings) save_settings();
  if (app.started.directories) restore_directories();
  close_text_resources();
  set_cursor_shape(platform::CursorShape::underline);
  platform::terminal().restore();
  if (!stop.keep_state) reset_app_layer();
}

void reset_app_layer() {
  reset_commands_layer();
  app = AppState{};
}

int kp5730_main(int argc, char** argv) {
  StartOptions options;
  options.argc = argc;
  options.argv = argv;
  if (start_up(options)) run();
  // The process ends next; until then what the run left can be read.
  shut_down({.keep_state = true});
  return 0;
}
