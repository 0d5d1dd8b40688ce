#include "link/clone_link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/settings.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "platform/platform.h"
#include "text/directories.h"
#include "text/resource_keys.h"
#include "text/text_fields.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

LinkState state;

constexpr int PROBE_LINE_SIZE = 16;   // at most 15 characters of the answer
constexpr int ARG_SIZE = 40;
// The comset line's port digit.
constexpr int PORT_DIGIT_AT = 2;

struct DriverMessageRow {
  DriverResult result;
  DriverMessage message;
};
constexpr DriverMessageRow DRIVER_MESSAGES[] = {
    {DriverResult::none, {nullptr, nullptr, false}},
    {DriverResult::stopped, {keys::link_stopped, nullptr, false}},
    {DriverResult::no_answer, {keys::link_no_answer, keys::alert_no_answer, true}},
    {DriverResult::refused, {keys::link_refused, keys::alert_failed, true}},
    {DriverResult::written, {keys::link_done, keys::alert_written, false}},
    {DriverResult::failed_keep_timing, {keys::link_failed, keys::alert_failed, false}},
    {DriverResult::no_memory_chip, {keys::link_no_memory_chip, nullptr, true}},
    {DriverResult::overrun, {keys::link_overrun, nullptr, true}},
};

// The driver's report in the exchange file as icf_read or icf_header last found it.
DriverResult exchange_report() { return static_cast<DriverResult>(state.report_code); }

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
  disk_error_set(false);
  platform::DosFs& dos = platform::dos();
  platform::DosStream* stream = dos.open(EXCHANGE_FILE, "wt");
  if (stream == nullptr) return false;
  const bool closed = dos.close(stream);
  return closed && !disk_error();
}

void exchange_file_error(const LinkReport& report) {
  report.alert(keys::alert_exchange_file);
  report.show(keys::link_failed);
}

// The driver's arguments for a transfer, in fixed buffers.
struct DriverArgs {
  char port[TEXT_RESULT_SIZE];
  char job[ARG_SIZE];
  char timing[ARG_SIZE];
  const char* argv[9];
};

// false when the "comset" line has no port digit to set.
bool build_args(TransferType type, DriverArgs& args) {
  copy_limited(args.port, sizeof args.port, text_line(keys::driver_port), TEXT_RESULT_SIZE - 1);
  if (std::strlen(args.port) <= PORT_DIGIT_AT) return false;
  args.port[PORT_DIGIT_AT] = settings().port_choice == 1 ? '2' : '1';

  if (type == TransferType::identify)
    std::snprintf(args.job, sizeof args.job, "/JI%.4s,0000", document().model_code);
  else if (type == TransferType::read)
    std::snprintf(args.job, sizeof args.job, "/JR%.4s,0001,,,,0", document().model_code);
  else
    std::snprintf(args.job, sizeof args.job, "/JW%.4s,0000,,,,0", document().model_code);
  std::snprintf(args.timing, sizeof args.timing, "/T%ld", static_cast<long>(state.driver_timing));

  int n = 0;
  args.argv[n++] = CLONE_DRIVER;
  args.argv[n++] = EXCHANGE_FILE;
  args.argv[n++] = args.port;
  args.argv[n++] = args.job;
  args.argv[n++] = args.timing;
  args.argv[n++] = "/S";
  args.argv[n++] = "/B10";
  if (type == TransferType::write) args.argv[n++] = "/W";
  args.argv[n] = nullptr;
  return true;
}

// A write goes ahead with the settings as they are when the identity only
// failed on a harmless report or on the radio's revision.
bool write_survives(int16_t header_bits) {
  const DriverResult driver = exchange_report();
  if (header_bits == HEADER_ERROR_REPORT &&
      (driver < DriverResult::report_base || driver == DriverResult::harmless_report))
    return true;
  return (header_bits & HEADER_REVISION) != 0;
}

// The radio's identity before a read or write: into the settings when it
// passes its check; 0 when the transfer may go on.
int16_t identify_for(TransferType type, CloneInfo& info, CloneImage& image, const LinkReport& report) {
  state.report_code = 0;
  int16_t none = 0;
  if (run_transfer(TransferType::identify, none, info, image, report) != TransferResult::ok) return -1;
  int16_t s = icf_header(EXCHANGE_FILE, info, IcfMode::exchange);
  state.report_code = info.report_code;
  if (s == 0) {
    settings_take_identity(info);
  } else if (type == TransferType::write && write_survives(s)) {
    s = 0;
  }
  if (s != 0) {
    if (s & HEADER_ERROR_REPORT)
      report.driver_result(exchange_report());
    else
      report.identity_error(s);
  }
  return s;
}

// The image into the exchange file for a write, rounded down to the
// radio's raster once the user has agreed.
TransferResult hand_over(int16_t& confirmed, CloneImage& image, const LinkReport& report) {
  // The settings now hold the radio's identity, or, when the identity
  // failed and the write still goes ahead, what the write goes ahead with.
  const int16_t flag_833 = settings().spacing_833 != 0 ? 1 : 0;
  if ((confirmed & WRITE_ROUNDING_AGREED) == 0 && off_raster_scan(image, flag_833, 0))
    return TransferResult::needs_rounding;
  confirmed |= WRITE_ROUNDING_AGREED;
  off_raster_scan(image, flag_833, 1);
  // A partly written image must never reach the radio.
  if (!icf_write(EXCHANGE_FILE, image, IcfMode::exchange, 1, 1)) {
    exchange_file_error(report);
    return TransferResult::failed;
  }
  return TransferResult::ok;
}

// Whether a read or write identifies the radio first.
enum class Identity { first, known };

// The driver's job for the transfer, once the exchange file is empty.
TransferResult drive(TransferType type, int16_t& confirmed, CloneInfo& info, CloneImage& image,
                     Identity identity, const LinkReport& report) {
  if (link_probe_if_needed(report) == 0) return TransferResult::failed;

  if (type != TransferType::identify && identity == Identity::first &&
      identify_for(type, info, image, report) != 0)
    return TransferResult::failed;
  report.clear_message();

  if (type == TransferType::write) {
    const TransferResult handed = hand_over(confirmed, image, report);
    if (handed != TransferResult::ok) return handed;
  }

  DriverArgs args;
  if (!build_args(type, args)) {
    report.show(keys::link_failed);
    return TransferResult::failed;
  }
  uart_fifo_off(static_cast<int16_t>(settings().port_choice));
  const int status = run_driver(args.argv);
  if (status == -1 && state.spawn_error == platform::DOS_NOT_ENOUGH_MEMORY)
    report.show(keys::no_memory_to_start);
  if (status != 0) return TransferResult::failed;

  if (type != TransferType::write) return TransferResult::ok;
  // Only the driver's own report says that the radio took the image.
  icf_header(EXCHANGE_FILE, info, IcfMode::exchange);
  state.report_code = info.report_code;
  const DriverResult answer = exchange_report();
  if (answer >= DriverResult::report_base) report.driver_result(answer);
  return answer == DriverResult::written ? TransferResult::ok : TransferResult::failed;
}

}  // namespace

const LinkState& link_state() { return state; }
void link_reset() { state = LinkState{}; }
void link_set_clone_memory(int32_t kilobytes) { state.clone_memory_kb = kilobytes; }
void link_forget_timing() { state.driver_timing = 0; }
void link_take_timing(int32_t timing) { state.driver_timing = timing; }

DriverMessage driver_message(DriverResult result) {
  for (const DriverMessageRow& row : DRIVER_MESSAGES)
    if (row.result == result) return row.message;
  // Any other report is a failed link; a code below the reports only alerts.
  const bool report = result >= DriverResult::report_base;
  return {report ? keys::link_failed : nullptr, keys::alert_failed, result > DriverResult::stopped};
}

int run_driver(const char* const argv[]) {
  int dos_error = 0;
  const int status = platform::process().run(argv[0], argv, false, dos_error);
  state.spawn_error = status == -1 ? static_cast<int16_t>(dos_error) : 0;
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

int32_t driver_probe(const LinkReport& report) {
  enter_dir(program_dir());
  const int64_t needed = static_cast<int64_t>(state.clone_memory_kb) * 1024;
  bool failed = false;
  if (static_cast<int64_t>(platform::process().free_memory()) < needed) {
    report.alert(keys::alert_no_memory);
    failed = true;
  } else if (!empty_exchange_file()) {
    // Without this the answer of an earlier run would be read as the probe's.
    exchange_file_error(report);
    return 0;
  } else {
    static constexpr const char* PROBE[] = {CLONE_DRIVER, EXCHANGE_FILE, "/S", "/JT", nullptr};
    const int status = run_driver(PROBE);
    if (status == -1) {
      const bool memory = state.spawn_error == platform::DOS_NOT_ENOUGH_MEMORY;
      report.alert(memory ? keys::alert_no_memory : keys::alert_no_driver);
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
  if (timing == 0) report.show(keys::link_failed);
  return timing;
}

int32_t link_probe_if_needed(const LinkReport& report) {
  if (state.driver_timing == 0) state.driver_timing = driver_probe(report);
  return state.driver_timing;
}

namespace {

TransferResult transfer(TransferType type, int16_t& confirmed, CloneInfo& info, CloneImage& image,
                        Identity identity, const LinkReport& report) {
  report.wait_begin(type);
  enter_dir(program_dir());
  report.refresh();

  TransferResult result = TransferResult::failed;
  if (!empty_exchange_file())
    exchange_file_error(report);
  else
    result = drive(type, confirmed, info, image, identity, report);

  report.wait_end(type, result);
  return result;
}

// A read job, then the exchange file into `image`, normalised or as stored.
ReadOutcome read_into(CloneImage& image, CloneInfo& info, Identity identity, bool normalised,
                      const LinkReport& report) {
  int16_t none = 0;
  ReadOutcome outcome{};
  state.report_code = 0;
  outcome.result = transfer(TransferType::read, none, info, image, identity, report);
  outcome.driver = exchange_report();
  if (outcome.result != TransferResult::ok) return outcome;
  enter_dir(program_dir());
  outcome.file_bits = normalised
                          ? icf_read(EXCHANGE_FILE, image, IcfMode::exchange, &state.report_code)
                          : icf_read_as_stored(EXCHANGE_FILE, image, IcfMode::exchange, &state.report_code);
  if (outcome.file_bits != 0) {
    outcome.result = TransferResult::failed;
    outcome.driver = (outcome.file_bits & ICF_ERROR_REPORT_LOW) != 0 ? exchange_report() : DriverResult::none;
  }
  return outcome;
}

}  // namespace

TransferResult run_transfer(TransferType type, int16_t& confirmed, CloneInfo& info, CloneImage& image,
                            const LinkReport& report) {
  return transfer(type, confirmed, info, image, Identity::first, report);
}

ReadOutcome link_read(CloneImage& image, CloneInfo& info, const LinkReport& report) {
  return read_into(image, info, Identity::first, true, report);
}

ReadOutcome link_read_back(CloneImage& image, const LinkReport& report) {
  CloneInfo info{};
  return read_into(image, info, Identity::known, false, report);
}
