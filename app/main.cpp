#include <cstdio>

#include "app/batch_mode.h"
#include "app/startup.h"
#include "platform/posix/posix_platform.h"

// The status of a start without a terminal (a pipe, a file, a cron job).
constexpr int NO_TERMINAL_STATUS = 2;

int main(int argc, char** argv) {
  // The command-line mode needs no terminal.
  if (batch_mode_asked(argc, argv)) return batch_mode_run(argc, argv);
  // Said before anything is read or drawn: there is nowhere to draw.
  if (!platform::standard_streams_are_terminals()) {
    std::fputs("kp5730 needs a terminal: its standard input and output must both be one.\n", stderr);
    return NO_TERMINAL_STATUS;
  }
  platform::start_posix_platform(argc, argv);
  return kp5730_main(argc, argv);
}
