#include "commands/radio_commands.h"

#include <algorithm>
#include <cstring>

#include "commands/load_save.h"
#include "commands/image_events.h"
#include "commands/screen_handler.h"
#include "commands/undo_commands.h"
#include "files/options.h"
#include "files/radio_backup.h"
#include "files/settings.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "image/image_diff.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/directories.h"
#include "text/resource_keys.h"
#include "text/text_fields.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

RadioCommandsState state;

void show(const char* key) { show_message(text_line(key)); }

void clear_message() { show_message(""); }

void alert(const char* key) {
  if (text_box_window() == nullptr) show_text_box(key);
}

void no_answer() {}

void tones(const char* key) {
  char line[TEXT_RESULT_SIZE];
  copy_limited(line, sizeof line, text_line(key), TEXT_RESULT_SIZE - 1);
  play_tones(line);
}

void wait_begin(TransferType type) {
  show(keys::link_wait);
  if (type == TransferType::read) state.wait_box = text_box_open(keys::window_reading, Frame::box);
  if (type == TransferType::write) state.wait_box = text_box_open(keys::window_writing, Frame::box);
}

void wait_end(TransferType type, TransferResult result) {
  // A failure never stays looking like a wait: the caller says what failed.
  if (result == TransferResult::ok || std::strcmp(last_message(), text_line(keys::link_wait)) == 0)
    clear_message();
  if (type == TransferType::identify) return;   // the read's or write's window stays
  if (state.wait_box != nullptr) window_close(state.wait_box);
  state.wait_box = nullptr;
}

void refresh() {
  sheet_refresh_now();
  screen_refresh();
}

constexpr LinkReport REPORT_TO_USER = {
    show, clear_message, alert, driver_error_message, identity_error_message, wait_begin, wait_end, refresh,
};

// A write that is read back: the driver's word that the radio took the
// image is said only once the radio has been read back equal.
void unless_written(DriverResult result) {
  if (result != DriverResult::written) driver_error_message(result);
}

constexpr LinkReport WRITE_TO_CHECK = {
    show, clear_message, alert, unless_written, identity_error_message, wait_begin, wait_end, refresh,
};

enum class ReadBack { equal, differs, unread };

// The heading and every difference, each line at most doubled in length
// by its backquotes.
constexpr size_t READ_BACK_LIST_SIZE = (DIFF_MAX + 2) * 2 * 80;

// Appends the line and a line feed while they fit.
void append_line(char* list, size_t& length, const char* line) {
  const size_t n = std::strlen(line);
  if (length + n + 2 > READ_BACK_LIST_SIZE) return;
  std::memcpy(list + length, line, n);
  length += n;
  list[length++] = '\n';
  list[length] = '\0';
}

// Reads the radio again after a write and compares every byte with what
// was written (the main image): a text box lists what differs.
ReadBack read_back_check() {
  static CloneImage read_back;
  const ReadOutcome back = link_read_back(read_back, REPORT_TO_USER);
  if (back.result != TransferResult::ok) {
    // The driver's own alert says why; the message line says what it means.
    if (back.driver != DriverResult::none) driver_error_message(back.driver);
    return ReadBack::unread;
  }
  static ImageDiff differences;
  const int16_t flag_833 = settings().spacing_833 != 0 ? 1 : 0;
  if (image_diff(*document().main, read_back, {flag_833, options().show_designators}, differences) == 0)
    return ReadBack::equal;

  static char list[READ_BACK_LIST_SIZE];
  size_t length = 0;
  list[0] = '\0';
  char line[TEXT_RESULT_SIZE];
  char escaped[2 * TEXT_RESULT_SIZE];
  diff_heading(line, sizeof line, DiffColumns::written_and_read);
  append_line(list, length, line);
  for (int16_t i = 0; i < differences.count; ++i) {
    diff_line(differences.items[i], line, sizeof line);
    escape_backquotes(escaped, sizeof escaped, line);
    append_line(list, length, escaped);
  }
  if (text_box_window() == nullptr) show_text_box(keys::readback_title, list);
  return ReadBack::differs;
}

// The driver may have written to the display: all of it is drawn again
// before the tones.
void repaint_with_tones(const char* tone_key) {
  repaint_screen();
  flush_hold_at_least(3);
  tones(tone_key);
}

}  // namespace

const RadioCommandsState& radio_commands_state() { return state; }

void radio_commands_reset(const RadioCommandsState& start) { state = start; }

const LinkReport& radio_report() { return REPORT_TO_USER; }

TransferResult clone_transfer(TransferType type, int16_t& confirmed, CloneInfo& info) {
  return run_transfer(type, confirmed, info, *document().main, REPORT_TO_USER);
}

void driver_error_message(DriverResult result) {
  const DriverMessage m = driver_message(result);
  if (m.drops_timing) link_forget_timing();
  if (m.line_key != nullptr && message_line_empty()) show(m.line_key);
  if (m.alert_key != nullptr) alert(m.alert_key);
}

bool read_radio() {
  CloneInfo info{};
  const ReadOutcome read = link_read(*document().main, info, REPORT_TO_USER);
  after_image_replaced();
  if (read.result == TransferResult::ok) {
    document_set_modified(true);   // the image is in no file yet
    undo_restart();
    // A backup that cannot be written never fails the read.
    const BackupResult backup = radio_backup_write(
        *document().main, static_cast<int16_t>(settings().port_choice), options().backups_kept);
    show(backup == BackupResult::failed ? keys::backup_failed : keys::link_done);
    return true;
  }
  if (read.file_bits == 0) {
    // The transfer failed; whatever it showed stands.
    if (message_line_empty()) {
      if (read.driver != DriverResult::none) driver_error_message(read.driver);
      if (message_line_empty()) show(keys::link_read_failed);
    }
  } else if (read.file_bits & ICF_ERROR_REPORT_LOW) {
    driver_error_message(read.driver);
  } else {
    load_error_message(read.file_bits);
  }
  return false;
}

void read_radio_command() {
  const bool read = read_radio();
  if (read) sheets_rebuild_tables();
  back_to_channel_list();
  sheet_refresh_now();
  repaint_with_tones(read ? keys::tones_ok : keys::tones_failed);
  sheets_queue_all();
}

void write_radio() {
  CloneInfo info{};
  const bool check = options().readback_check;
  const TransferResult r = run_transfer(TransferType::write, state.write_confirmed, info, *document().main,
                                        check ? WRITE_TO_CHECK : REPORT_TO_USER);
  after_image_replaced();
  document_remember_saved();
  const char* tone_key = nullptr;
  const ReadBack read_back = r == TransferResult::ok && check ? read_back_check() : ReadBack::equal;
  if (r == TransferResult::ok && read_back == ReadBack::equal) {
    if (check) driver_error_message(DriverResult::written);
    show(keys::link_done);
    tone_key = keys::tones_ok;
  } else if (r == TransferResult::ok) {
    // The image on screen stays what was written.
    show(read_back == ReadBack::differs ? keys::readback_differs : keys::readback_failed);
    tone_key = keys::tones_failed;
  } else if (r == TransferResult::needs_rounding) {
    if ((state.write_confirmed & WRITE_ROUNDING_AGREED) == 0) {
      state.write_confirmed |= WRITE_ROUNDING_AGREED;
      ask_question(keys::ask_round_down, write_radio, no_answer);
    }
  } else {
    if (message_line_empty()) show(keys::link_write_failed);
    tone_key = keys::tones_failed;
  }
  if (sheet_request().mode == PostMode::none) {
    sheets_queue_all();
    sheet_fill_gutter(root_sheet(), true);
    back_to_channel_list();
  }
  if (tone_key != nullptr) repaint_with_tones(tone_key);
}

void write_radio_command() {
  state.write_confirmed = 0;
  write_radio();
}

void radio_info_command() {
  int16_t none = 0;
  CloneInfo info{};
  bool ok = false;
  if (clone_transfer(TransferType::identify, none, info) != TransferResult::ok) {
    // An identify job leaves no driver report to show: the transfer said what failed.
    if (message_line_empty()) show(keys::link_failed);
  } else {
    const int16_t s = icf_header(EXCHANGE_FILE, info, IcfMode::exchange);
    if (s & HEADER_ERROR_REPORT)
      driver_error_message(static_cast<DriverResult>(info.report_code));
    else if (s != 0)
      identity_error_message(s);
    ok = s == 0;
  }
  // Only into a box of its own: show_text_box hands back one already open.
  if (ok && text_box_window() == nullptr) {
    Window* box = show_text_box(keys::radio_info);
    if (box != nullptr) {
      window_print(box, "`Z");
      char comment[COMMENT_SIZE + 1];
      copy_limited(comment, sizeof comment, info.comment, COMMENT_SIZE);
      char shown[2 * COMMENT_SIZE + 1];
      escape_backquotes(shown, sizeof shown, comment);
      char line[TEXT_RESULT_SIZE];
      format_text(line, sizeof line, text_line_n(keys::radio_info, 2), shown);
      window_put_at(box, 0, 2, line);
    }
  }
  repaint_screen();
  tones(ok ? keys::tones_ok : keys::tones_failed);
}
