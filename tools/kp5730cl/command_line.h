// The driver's command line, as the editor builds it:
//   KP5730CL KP5730.ICT /S /JT
//   KP5730CL KP5730.ICT /P1,9600 /JI2078,0000 /T1000 /S /B10
//   KP5730CL KP5730.ICT /P1,9600 /JR2078,0001,,,,0 /T1000 /S /B10
//   KP5730CL KP5730.ICT /P1,9600 /JW2078,0000,,,,0 /T1000 /S /B10 /W
#pragma once
#include <string>

namespace kpcl {

enum class Job { probe, identify, read, write };

struct CommandLine {
  const char* exchange;  // argv[1]: a plain name in the working directory
  Job job;
  char model[5];     // from the job, not for the probe
  char revision[5];
  int port;          // 1..9, the third character of the /P argument; 1 without one
};

// false with a one-line reason when the exchange file name or the job is
// missing or malformed, or the port argument has no digit.
bool parse_command_line(int argc, char** argv, CommandLine& out, std::string& error);

const char* job_name(Job job);  // "JT", "JI", "JR", "JW"

}  // namespace kpcl
