// The link to the radio: the clone driver program, its timing probe and
// arguments, the serial port's FIFOs, the exchange file and the driver's
// result codes. It shows nothing itself: what the user should see goes to
// the caller through a LinkReport, at the moment it happens.
#pragma once
#include <cstdint>

#include "files/clone_file.h"

inline constexpr char CLONE_DRIVER[] = "KP5730CL";
inline constexpr char EXCHANGE_FILE[] = "KP5730.ICT";

enum class TransferType : int16_t { identify = 0, read = 1, write = 2 };

enum class TransferResult : int16_t { ok = 0, failed = 1, needs_rounding = 2 };

// What the driver reported: an exchange file that begins with "*n" gives
// n + 100 (1..32767); values below report_base are no report of a known
// kind. Values other than the named ones occur and are kept as they are.
enum class DriverResult : int16_t {
  none = 0,
  report_base = 100,
  stopped = 101,
  harmless_report = 180,   // a write goes ahead despite it
  no_answer = 181,
  refused = 182,
  written = 183,           // the answer to a completed write
  failed_keep_timing = 184,
  no_memory_chip = 1001,
  overrun = 1002,
};

// Bit 0 of a write's confirmation: the user agreed to off-raster
// frequencies being rounded down for this radio.
constexpr int16_t WRITE_ROUNDING_AGREED = 1;

// The texts of a driver result: the message line (nullptr: none), the
// alert box (nullptr: none), and whether the timing value is no longer
// to be trusted (the next transfer probes again).
struct DriverMessage {
  const char* line_key;
  const char* alert_key;
  bool drops_timing;
};
DriverMessage driver_message(DriverResult result);

// Requests to the caller, carried out at once and in the order made.
struct LinkReport {
  void (*show)(const char* key);   // the message line shows the text of the key
  void (*clear_message)();
  void (*alert)(const char* key);   // a box with the text of the key, unless one is up
  void (*driver_result)(DriverResult result);
  void (*identity_error)(int16_t header_bits);   // the radio's identity failed its check
  // A transfer starts (its wait text and window) and ends (the wait text
  // goes unless a failure has replaced it, the window goes).
  void (*wait_begin)(TransferType type);
  void (*wait_end)(TransferType type, TransferResult result);
  // The display brought up to date before the driver runs: it may take a while.
  void (*refresh)();
};

struct LinkState {
  int32_t driver_timing = 0;     // the probe's answer; 0: not probed yet
  int16_t spawn_error = 0;       // DOS error of the last driver run that did not start, else 0
  int32_t clone_memory_kb = 0;   // free memory the driver needs (text key "clmem")
  int16_t report_code = 0;       // the driver's report as icf_read or icf_header last found it
};
const LinkState& link_state();
void link_reset();
void link_set_clone_memory(int32_t kilobytes);
// The next transfer probes the driver again.
void link_forget_timing();
// A timing value known already, as if the probe had answered it.
void link_take_timing(int32_t timing);

// The timing value, 0 on failure (reported).
int32_t driver_probe(const LinkReport& report);
// Probes unless a timing value is known; the timing value, 0 on failure.
int32_t link_probe_if_needed(const LinkReport& report);

// One job of the driver, from an empty exchange file: probing first when
// needed, and for a read or write the radio's identity first (into the
// settings, or for a write that goes ahead despite it, left). A write hands
// `image` over, rounded when `confirmed` has WRITE_ROUNDING_AGREED; without
// that agreement an image that needs rounding gives needs_rounding and
// nothing is written. A read leaves the memory in the exchange file.
TransferResult run_transfer(TransferType type, int16_t& confirmed, CloneInfo& info, CloneImage& image,
                            const LinkReport& report);

// What reading the radio came to.
struct ReadOutcome {
  TransferResult result;   // ok: the image holds the radio's memory
  DriverResult driver;     // what the driver reported, none when nothing
  // icf_read's bits for the exchange file; 0 when the transfer failed
  // before it (nothing has been said about `driver` then) or on success.
  int16_t file_bits;
};
// Reads the radio's memory into `image` (left as it was on failure) and
// its identity into `info`. Failures of the exchange file are returned, not
// reported.
ReadOutcome link_read(CloneImage& image, CloneInfo& info, const LinkReport& report);
// Reads the radio once more right after a write, to compare it with what
// was written: the read job alone (the write has just identified the
// radio), and `image` gets every byte as the radio holds it, not
// normalised. Otherwise as link_read.
ReadOutcome link_read_back(CloneImage& image, const LinkReport& report);

// Runs the driver from the current directory, no path search; argv ends
// with nullptr. The exit status, or -1 when it did not start (spawn_error
// tells why).
int run_driver(const char* const argv[]);
// Turns the FIFOs of COM1 (0) or COM2 (1) off; any other port is left alone.
void uart_fifo_off(int16_t port);
