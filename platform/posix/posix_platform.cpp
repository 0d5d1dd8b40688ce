/*
 * Starts the terminal services before the DOS services, and checks that standard input and output
 * are both terminals.
 */
#include "platform/posix/posix_platform.h"

#include <unistd.h>

namespace platform {

void start_posix_platform(int argc, char** argv) {
  install_posix_terminal_services(argc, argv);
  install_posix_dos_services(argc, argv);
}

bool standard_streams_are_terminals() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
