// Child programs, the environment and memory.
#pragma once
#include <cstdint>

namespace platform {

enum class ProgramPlace : uint8_t {
  found,         // a DOS path with drive letter
  unknown,       // cannot be told, or does not fit
  on_no_drive,   // known, but no drive shows its folder (the host folder instead)
};

class Process {
 public:
  virtual ~Process() = default;

  // Runs a program and waits for it. argv[0] is the program's name as
  // given, the list ends with nullptr; no shell is involved.
  // search_path false: the name is resolved in the current DOS directory
  // (as given, then with DOS's extensions); true: on the search path, and
  // COMMAND.COM stands for the user's login shell. The child starts in the
  // host folder of the current DOS directory, with the terminal handed
  // over to it and taken back afterwards. Returns the exit status, or -1
  // with dos_error set (2 not found, 5 access denied, 8 not enough memory).
  virtual int run(const char* program, const char* const argv[], bool search_path,
                  int& dos_error) = 0;

  // getenv: nullptr when the variable is not set.
  virtual const char* environment(const char* name) = 0;

  // Memory the heap has not used yet, in bytes.
  virtual uint32_t free_memory() = 0;

  // The running program's own file as a DOS path with drive letter; when
  // no drive shows its folder, the host path of that folder (cut to fit).
  virtual ProgramPlace program_path(char* out, int size) = 0;
};

}  // namespace platform
