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

// The editor draws a whole screen and reads keys: true when standard input
// and standard output are both a terminal.
bool standard_streams_are_terminals();

}  // namespace platform
