#include "app/startup.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
  platform::start_posix_platform(argc, argv);
  return kp5730_main(argc, argv);
}
