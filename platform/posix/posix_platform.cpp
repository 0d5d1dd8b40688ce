#include "platform/posix/posix_platform.h"

namespace platform {

void start_posix_platform(int argc, char** argv) {
  install_posix_terminal_services(argc, argv);
  install_posix_dos_services(argc, argv);
}

}  // namespace platform
