// The services that stand in for DOS and the BIOS. System code reaches the
// terminal, the file system and child programs only through these; main()
// installs the POSIX implementations, tests install fakes.
#pragma once
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dosfs.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace platform {

struct Services {
  Display* display = nullptr;
  Keyboard* keyboard = nullptr;
  Clock* clock = nullptr;
  Speaker* speaker = nullptr;
  Terminal* terminal = nullptr;
  DosFs* dos = nullptr;
  Process* process = nullptr;
  Ports* ports = nullptr;
};

// Installs the services; entries left null keep what was installed before.
void install(const Services& services);
// Installs exactly these services: null entries become null.
void replace_all(const Services& services);
const Services& installed();

Display& display();
Keyboard& keyboard();
Clock& clock();
Speaker& speaker();
Terminal& terminal();
DosFs& dos();
Process& process();
Ports& ports();

// The critical-error (device error) hook: the file system calls
// report_device_error() when the host reports what DOS would call a device
// error, before the failing call returns its error.
void set_device_error_handler(void (*handler)());
void report_device_error();

// The display shows what was drawn when the program next waits. Work that
// may take a while without waiting (writing a file or a device) calls
// show_drawn_output() first, so that the screen (a notice such as
// "Printing ...") is up to date meanwhile; the display installs the hook.
void set_drawn_output_hook(void (*show)());
void show_drawn_output();

// The hook of an end that nobody asked for from within: a hang-up, SIGTERM
// or the terminal lost. It runs once, after the terminal was given back
// and any child program ended, just before the process ends; it may use
// the file system (and rescue unsaved work there).
void set_abrupt_end_handler(void (*handler)());
void run_abrupt_end_handler();

// Remembers the installed services and hooks, optionally installs others,
// and on leaving its scope puts back exactly what was there, so that a
// test's fakes never outlive it in the table.
class ServicesGuard {
 public:
  ServicesGuard();
  explicit ServicesGuard(const Services& services);
  ~ServicesGuard();
  ServicesGuard(const ServicesGuard&) = delete;
  ServicesGuard& operator=(const ServicesGuard&) = delete;

 private:
  Services saved_;
  void (*saved_device_error_handler_)();
  void (*saved_drawn_output_hook_)();
  void (*saved_abrupt_end_handler_)();
};

}  // namespace platform
