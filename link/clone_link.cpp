#include "link/clone_link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "text/directories.h"
#include "files/settings.h"
#include "commands/load_save.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "text/text_fields.h"
#include "platform/platform.h"
#include "screen/formatted_text.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

int32_t clone_memory = 0;
int32_t driver_timing = 0;
int16_t spawn_error = 0;
int16_t write_confirmed = 0;

namespace {

constexpr int PROBE_LINE_SIZE = 16;   // at most 15 characters of the answer
constexpr int ARG_SIZE = 40;
// The comset line's port digit.
constexpr int PORT_DIGIT_AT = 2;
constexpr int16_t ERROR_REPORT_BASE = 100;

void show(const char* key) { show_message(text_line(key)); }

void alert(const char* key) {
  if (text_box_window() == nullptr) show_text_box(key);
}

void no_answer() {}

// The format with its first "%s" replaced by the text and "%%" by "%";
// anything else is copied as it stands (the format is resource text).
void format_with_text(char* out, size_t size, const char* format, const char* text) {
  if (size == 0) return;
  size_t n = 0;
  bool used = false;
  auto put = [&](char c) {
    if (n + 1 < size) out[n++] = c;
  };
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      put('%');
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && !used) {
      for (const char* t = text; *t != '\0'; ++t) put(*t);
      used = true;
      ++p;
    } else {
      put(*p);
    }
  }
  out[n] = '\0';
}

void tones(const char* key) {
  char line[TEXT_RESULT_SIZE];
  copy_limited(line, sizeof line, text_line(key), TEXT_RESULT_SIZE - 1);
  play_tones(line);
}

// The leading decimal number of the text (blanks, a sign, digits), clamped
// to 32 bits; 0 when there is none.
int32_t decimal_value(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Creates (or empties) the exchange file; false when it cannot be made.
bool empty_exchange_file() {
  disk_error_flag = 0;
  platform::DosFs& dos = platform::dos();
  platform::DosStream* stream = dos.open(EXCHANGE_FILE, "wt");
  if (stream == nullptr) return false;
  const bool closed = dos.close(stream);
  return closed && disk_error_flag == 0;
}

void exchange_file_error() {
  alert(keys::alert_exchange_file);
  show(keys::link_failed);
}

// The driver's arguments for a transfer, in fixed buffers.
struct DriverArgs {
  char port[TEXT_RESULT_SIZE];
  char job[ARG_SIZE];
  char timing[ARG_SIZE];
  const char* argv[9];
};

// false when the "comset" line has no port digit to set.
bool build_args(int16_t type, DriverArgs& args) {
  copy_limited(args.port, sizeof args.port, text_line(keys::driver_port), TEXT_RESULT_SIZE - 1);
  if (std::strlen(args.port) <= PORT_DIGIT_AT) return false;
  args.port[PORT_DIGIT_AT] = settings().port_choice == 1 ? '2' : '1';

  if (type == TRANSFER_IDENTIFY)
    std::snprintf(args.job, sizeof args.job, "/JI%.4s,0000", model_code);
  else if (type == TRANSFER_READ)
    std::snprintf(args.job, sizeof args.job, "/JR%.4s,0001,,,,0", model_code);
  else
    std::snprintf(args.job, sizeof args.job, "/JW%.4s,0000,,,,0", model_code);
  std::snprintf(args.timing, sizeof args.timing, "/T%ld", static_cast<long>(driver_timing));

  int n = 0;
  args.argv[n++] = CLONE_DRIVER;
  args.argv[n++] = EXCHANGE_FILE;
  args.argv[n++] = args.port;
  args.argv[n++] = args.job;
  args.argv[n++] = args.timing;
  args.argv[n++] = "/S";
  args.argv[n++] = "/B10";
  if (type == TRANSFER_WRITE) args.argv[n++] = "/W";
  args.argv[n] = nullptr;
  return true;
}

// A write goes ahead with the settings as they are when the identity only
// failed on a harmless report or on the radio's revision.
bool write_survives(int16_t s) {
  if (s == HEADER_ERROR_REPORT &&
      (link_error_code < ERROR_REPORT_BASE || link_error_code == ERROR_REPORT_BASE + 80))
    return true;
  return (s & HEADER_REVISION) != 0;
}

int16_t identify_for(int16_t type, CloneInfo& info) {
  link_error_code = 0;
  int16_t none = 0;
  if (clone_transfer(TRANSFER_IDENTIFY, none, info) != TRANSFER_OK) return -1;
  int16_t s = icf_header(EXCHANGE_FILE, info, ICF_MODE_EXCHANGE);
  if (s == 0) {
    settings_take_identity(info);
  } else if (type == TRANSFER_WRITE && write_survives(s)) {
    s = 0;
  }
  if (s != 0) {
    if (s & HEADER_ERROR_REPORT)
      driver_error_message(link_error_code);
    else
      identity_error_message(s);
  }
  return s;
}

// Steps 4 to 11 of a transfer; the caller shows the wait texts and cleans up.
int16_t transfer_steps(int16_t type, int16_t& confirmed, CloneInfo& info) {
  if (driver_timing == 0) driver_timing = driver_probe();
  if (driver_timing == 0) return TRANSFER_FAILED;

  if (type != TRANSFER_IDENTIFY && identify_for(type, info) != 0) return TRANSFER_FAILED;
  show_message("");

  if (type == TRANSFER_WRITE) {
    // The settings now hold the radio's identity, or, when the identity
    // failed and the write still goes ahead, what the write goes ahead with.
    const int16_t flag_833 = settings().spacing_833 != 0 ? 1 : 0;
    if ((confirmed & WRITE_ROUNDING_AGREED) == 0 && off_raster_scan(flag_833, 0) == 1)
      return TRANSFER_NEEDS_ROUNDING;
    confirmed |= WRITE_ROUNDING_AGREED;
    off_raster_scan(flag_833, 1);
    // A partly written image must never reach the radio.
    if (icf_write(EXCHANGE_FILE, current_image, ICF_MODE_EXCHANGE, 1, 1) != 0) {
      exchange_file_error();
      return TRANSFER_FAILED;
    }
  }

  DriverArgs args;
  if (!build_args(type, args)) {
    show(keys::link_failed);
    return TRANSFER_FAILED;
  }
  uart_fifo_off(static_cast<int16_t>(settings().port_choice));
  const int status = run_driver(args.argv);
  if (status == -1 && spawn_error == platform::DOS_NOT_ENOUGH_MEMORY) show(keys::no_memory_to_start);
  if (status != 0) return TRANSFER_FAILED;

  if (type != TRANSFER_WRITE) return TRANSFER_OK;
  link_error_code = 0;
  icf_header(EXCHANGE_FILE, info, ICF_MODE_EXCHANGE);
  if (link_error_code >= ERROR_REPORT_BASE) driver_error_message(link_error_code);
  return link_error_code == LINK_WRITTEN ? TRANSFER_OK : TRANSFER_FAILED;
}

}  // namespace

int run_driver(const char* const argv[]) {
  int dos_error = 0;
  const int status = platform::process().run(argv[0], argv, false, dos_error);
  spawn_error = status == -1 ? static_cast<int16_t>(dos_error) : 0;
  return status;
}

void uart_fifo_off(int16_t port) {
  if (port != 0 && port != 1) return;
  platform::Ports& ports = platform::ports();
  const uint16_t base = ports.com_port_base(port);
  if (base == 0) return;
  const uint16_t fifo = static_cast<uint16_t>(base + 2);
  if ((ports.read_port(fifo) & 0xC0) == 0xC0) ports.write_port(fifo, 0);
}

int32_t driver_probe() {
  enter_dir(program_dir);
  const int64_t needed = static_cast<int64_t>(clone_memory) * 1024;
  bool failed = false;
  if (static_cast<int64_t>(platform::process().free_memory()) < needed) {
    alert(keys::alert_no_memory);
    failed = true;
  } else if (!empty_exchange_file()) {
    // Without this the answer of an earlier run would be read as the probe's.
    exchange_file_error();
    return 0;
  } else {
    static constexpr const char* PROBE[] = {CLONE_DRIVER, EXCHANGE_FILE, "/S", "/JT", nullptr};
    const int status = run_driver(PROBE);
    if (status == -1) {
      const bool memory = spawn_error == platform::DOS_NOT_ENOUGH_MEMORY;
      alert(memory ? keys::alert_no_memory : keys::alert_no_driver);
    }
    failed = status != 0;
  }
  int32_t timing = 0;
  if (!failed) {
    if (platform::DosStream* stream = platform::dos().open(EXCHANGE_FILE, "rt")) {
      char line[PROBE_LINE_SIZE];
      if (read_text_line(line, sizeof line, stream) != nullptr) timing = decimal_value(line);
      close_stream(stream);
    }
  }
  // No timing value, for whatever reason, is a failed link: never a wait.
  if (timing == 0) show(keys::link_failed);
  return timing;
}

int16_t clone_transfer(int16_t type, int16_t& confirmed, CloneInfo& info) {
  if (type < TRANSFER_IDENTIFY || type > TRANSFER_WRITE) return TRANSFER_FAILED;
  show(keys::link_wait);
  Window* box = nullptr;
  if (type == TRANSFER_READ) box = text_box_open(keys::window_reading, 0);
  if (type == TRANSFER_WRITE) box = text_box_open(keys::window_writing, 0);

  enter_dir(program_dir);
  sheet_refresh_now();
  screen_refresh();

  int16_t result = TRANSFER_FAILED;
  if (!empty_exchange_file())
    exchange_file_error();
  else
    result = transfer_steps(type, confirmed, info);

  // A failure never stays looking like a wait: the caller says what failed.
  if (result == TRANSFER_OK || std::strcmp(last_message(), text_line(keys::link_wait)) == 0)
    show_message("");
  if (box != nullptr) window_close(box);
  return result;
}

void driver_error_message(int16_t code) {
  if (code > 101 && code != 183 && code != 184) driver_timing = 0;
  const char* message = nullptr;
  const char* box = nullptr;
  switch (code) {
    case 0:
      break;
    case 101:
      message = keys::link_stopped;
      break;
    case 181:
      message = keys::link_no_answer;
      box = keys::alert_no_answer;
      break;
    case 182:
      message = keys::link_refused;
      box = keys::alert_failed;
      break;
    case 183:
      message = keys::link_done;
      box = keys::alert_written;
      break;
    case 1001:
      message = keys::link_no_memory_chip;
      break;
    case 1002:
      message = keys::link_overrun;
      break;
    default:
      if (code >= ERROR_REPORT_BASE) message = keys::link_failed;
      box = keys::alert_failed;
      break;
  }
  if (message != nullptr && message_line_empty()) show(message);
  if (box != nullptr) alert(box);
}

int16_t read_radio() {
  int16_t none = 0;
  CloneInfo info{};
  if (clone_transfer(TRANSFER_READ, none, info) != TRANSFER_OK) {
    if (message_line_empty()) {
      if (link_error_code != 0) driver_error_message(link_error_code);
      if (message_line_empty()) show(keys::link_read_failed);
    }
    return 1;
  }
  enter_dir(program_dir);
  const int16_t s = icf_read(EXCHANGE_FILE, main_image, ICF_MODE_EXCHANGE);
  if (s == 0) {
    modified = 1;   // the image is in no file yet
    show(keys::link_done);
    return 0;
  }
  if (s & 8)
    driver_error_message(link_error_code);
  else
    load_error_message(s);
  return 1;
}

void read_radio_command() {
  const int16_t r = read_radio();
  sheet_post(root_sheet(), POST_ROOT, 0);
  if (r == 0) sheets_rebuild_tables();
  sheets_set_kind_state(KIND_TABLE, SHEET_SHOWN);
  sheets_set_kind_state(KIND_LIST, SHEET_CLOSED);
  sheet_refresh_now();
  repaint_screen();   // the driver may have written to the display
  flush_hold = std::max<int16_t>(flush_hold, 3);
  tones(r == 0 ? keys::tones_ok : keys::tones_failed);
  sheets_queue_all();
}

void write_radio() {
  CloneInfo info{};
  const int16_t r = clone_transfer(TRANSFER_WRITE, write_confirmed, info);
  std::memcpy(saved_image, main_image, sizeof(CloneImage));
  const char* tone_key = nullptr;
  if (r == TRANSFER_OK) {
    show(keys::link_done);
    tone_key = keys::tones_ok;
  } else if (r == TRANSFER_NEEDS_ROUNDING) {
    if ((write_confirmed & WRITE_ROUNDING_AGREED) == 0) {
      write_confirmed |= WRITE_ROUNDING_AGREED;
      ask_question(keys::ask_round_down, write_radio, no_answer);
    }
  } else {
    if (message_line_empty()) show(keys::link_write_failed);
    tone_key = keys::tones_failed;
  }
  if (sheet_request().mode == 0) {
    sheet_post(root_sheet(), POST_ROOT, 0);
    sheets_queue_all();
    sheet_fill_gutter(root_sheet(), 1);
    sheets_set_kind_state(KIND_TABLE, SHEET_SHOWN);
    sheets_set_kind_state(KIND_LIST, SHEET_CLOSED);
  }
  if (tone_key != nullptr) {
    repaint_screen();
    flush_hold = std::max<int16_t>(flush_hold, 3);
    tones(tone_key);
  }
}

void write_radio_command() {
  write_confirmed = 0;
  write_radio();
}

void radio_info_command() {
  link_error_code = 0;
  int16_t none = 0;
  CloneInfo info{};
  bool ok = false;
  if (clone_transfer(TRANSFER_IDENTIFY, none, info) != TRANSFER_OK) {
    driver_error_message(link_error_code);
    if (message_line_empty()) show(keys::link_failed);
  } else {
    const int16_t s = icf_header(EXCHANGE_FILE, info, ICF_MODE_EXCHANGE);
    if (s & HEADER_ERROR_REPORT)
      driver_error_message(link_error_code);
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
      format_with_text(line, sizeof line, text_line_n(keys::radio_info, 2), shown);
      window_put_at(box, 0, 2, line);
    }
  }
  repaint_screen();
  tones(ok ? keys::tones_ok : keys::tones_failed);
}
