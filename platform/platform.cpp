/*
 * Holds the process-wide table of platform services and three optional hooks, which the rest of
 * the program reaches through free functions. Services must be installed before their accessor is
 * called, whereas an unset hook simply does nothing. A ServicesGuard snapshots table and hooks and
 * puts them back when it goes, so guards have to end in the reverse order of their creation.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

Services services;
void (*device_error_hook)() = nullptr;
void (*drawn_output_hook)() = nullptr;
void (*abrupt_end_hook)() = nullptr;

// Stops the process with the service's name instead of letting a null reference escape.
template <typename T>
T& require(T* service, const char* name) {
  if (service == nullptr) {
    // A programming error: a service used before main() or a test installed it.
    std::fprintf(stderr, "platform service '%s' is not installed\n", name);
    std::abort();
  }
  return *service;
}

}  // namespace

// A null pointer means "keep what is there", so a partial set can be laid over an earlier one.
void install(const Services& s) {
  if (s.display) services.display = s.display;
  if (s.keyboard) services.keyboard = s.keyboard;
  if (s.clock) services.clock = s.clock;
  if (s.speaker) services.speaker = s.speaker;
  if (s.terminal) services.terminal = s.terminal;
  if (s.dos) services.dos = s.dos;
  if (s.process) services.process = s.process;
  if (s.ports) services.ports = s.ports;
}

// Unlike install(), copies null pointers too, so it can also take services away.
void replace_all(const Services& s) { services = s; }

// Refers to the live table: later installs show through it, so copy it to keep a snapshot.
const Services& installed() { return services; }

Display& display() { return require(services.display, "display"); }
Keyboard& keyboard() { return require(services.keyboard, "keyboard"); }
Clock& clock() { return require(services.clock, "clock"); }
Speaker& speaker() { return require(services.speaker, "speaker"); }
Terminal& terminal() { return require(services.terminal, "terminal"); }
DosFs& dos() { return require(services.dos, "dos"); }
Process& process() { return require(services.process, "process"); }
Ports& ports() { return require(services.ports, "ports"); }

void set_device_error_handler(void (*handler)()) { device_error_hook = handler; }

void report_device_error() {
  if (device_error_hook != nullptr) device_error_hook();
}

void set_drawn_output_hook(void (*show)()) { drawn_output_hook = show; }

void show_drawn_output() {
  if (drawn_output_hook != nullptr) drawn_output_hook();
}

void set_abrupt_end_handler(void (*handler)()) { abrupt_end_hook = handler; }

void run_abrupt_end_handler() {
  // Copied first because the hook is cleared before the call; a nested call then finds nothing to
  // run.
  void (*handler)() = abrupt_end_hook;
  abrupt_end_hook = nullptr;   // once, even if it ends in another signal
  if (handler != nullptr) handler();
}

ServicesGuard::ServicesGuard()
    : saved_(services),
      saved_device_error_handler_(device_error_hook),
      saved_drawn_output_hook_(drawn_output_hook),
      saved_abrupt_end_handler_(abrupt_end_hook) {}

// The delegated constructor saves the old state before install() changes it.
ServicesGuard::ServicesGuard(const Services& s) : ServicesGuard() { install(s); }

ServicesGuard::~ServicesGuard() {
  // install() would not do here: a slot that was empty before would keep its newer service.
  replace_all(saved_);
  device_error_hook = saved_device_error_handler_;
  drawn_output_hook = saved_drawn_output_hook_;
  abrupt_end_hook = saved_abrupt_end_handler_;
}

}  // namespace platform
