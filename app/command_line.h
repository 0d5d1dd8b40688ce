// The command line: option groups (/C, /P1, /P2, also with "-") and the
// data file argument.
#pragma once
#include <cstdint>

#include "image/document.h"
#include "text/directories.h"

// Longer arguments are ignored (a host path has at most 4095 bytes).
constexpr int ARGUMENT_MAX = 4096;

// What the arguments ask for. Start-up hands it on: the folders and the
// file to the document, the port to the settings, the automatic read and
// the problem to the screen handler.
struct CommandLine {
  // Option C: read the radio once the channel list screen starts.
  bool auto_read = false;
  // The port asked for: -1 none, 0 COM1, 1 COM2.
  int16_t port = -1;
  // The data file (8.3, ".ICF" added) and its folder; empty, drive 0, when
  // none is named.
  char file_name[FILE_NAME_SIZE] = "";
  DirRecord file_dir = {};
  // The data folder: the one the arguments name, else the one it was.
  DirRecord data_dir = {};
  // Why the file named cannot be loaded (a message key), or nullptr.
  const char* problem_key = nullptr;
};

// Whether the argument is an option group of the editor (/C, /P1, -cp2).
bool is_option_group(const char* arg);

// The arguments after the program name, read against the DOS view; the
// data folder starts as data_dir.
CommandLine parse_command_line(int argc, char** argv);
// The data folder, the file name and its folder take what the command line named.
void apply_command_line(const CommandLine& line);
