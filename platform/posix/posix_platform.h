// The POSIX implementations of the platform services.
#pragma once

namespace platform {

// Takes over the terminal and installs the display, keyboard, clock,
// speaker and terminal services.
void install_posix_terminal_services(int argc, char** argv);
// Installs the DOS view of the host file system, child programs and ports.
void install_posix_dos_services(int argc, char** argv);

// Both of the above, in that order.
void start_posix_platform(int argc, char** argv);

// An end asked for by SIGHUP or SIGTERM that is not carried out yet: the
// signal, or 0.
int pending_end_signal();
// Carries such an end out: the terminal given back, the abrupt-end hook
// run, and the process ended by the signal.
[[noreturn]] void end_for_signal(int sig);
// The terminal's file descriptor, or -1.
int terminal_fd();

// The editor draws a whole screen and reads keys: true when standard input
// and standard output are both a terminal.
bool standard_streams_are_terminals();

}  // namespace platform
