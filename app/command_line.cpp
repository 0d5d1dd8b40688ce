#include "app/command_line.h"

#include <cstring>

#include "app/directories.h"
#include "app/startup.h"
#include "app/text_utils.h"
#include "screen/services.h"
#include "sheets/file_selector.h"

int16_t port_option = -1;

namespace {

void option_group(const char* arg) {
  for (size_t i = 1; arg[i] != '\0'; ++i) {
    const char c = upcase_char(arg[i]);
    if (c == 'C') {
      auto_read = 1;
    } else if (c == 'P') {
      const char digit = arg[i + 1];
      if (digit == '1' || digit == '2') {
        port_option = static_cast<int16_t>(digit - '1');
        ++i;
      }
    }
  }
}

// Without a drive letter the argument is a path from the folder the editor
// was started in, where the user typed it: by now the program's own drive
// and folder are current, which would look for the file beside the program.
bool from_start_dir(const char* arg, char* out, size_t size) {
  const char letter = upcase_char(arg[0]);
  if (letter >= 'A' && letter <= 'Z' && arg[1] == ':') return copy_text_fitting(out, size, arg);
  if (arg[0] != '\\') return full_path(start_dir, arg, out, size);
  DirRecord drive_root{start_dir.drive, "\\"};
  return full_path(drive_root, arg + 1, out, size);
}

// A name that does not fit, after the 8.3 cut and ".ICF", leaves the
// argument unused rather than naming some other file.
void file_argument(const char* arg) {
  DirRecord dir{};
  char name[FILE_NAME_SIZE];
  char path[2 + DIR_TEXT_SIZE + ARGUMENT_MAX + 2];
  if (!from_start_dir(arg, path, sizeof path) || !split_path(path, dir, name, sizeof name)) return;
  if (name[0] != '\0' && std::strchr(name, '.') == nullptr) {
    if (std::strlen(name) + 4 >= sizeof name) return;
    std::strcat(name, ".ICF");
  }
  if (dir.dir[0] == '\0') {
    if (dir.drive == start_dir.drive) {
      dir = start_dir;
    } else {
      const int16_t drive = dir.drive;
      set_drive(drive);
      if (get_drive() == drive) read_dir(dir);   // else the data directory cannot be entered later
    }
  }
  data_dir = dir;
  std::memcpy(data_file_name, name, std::strlen(name) + 1);
}

}  // namespace

void parse_command_line(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr) continue;
    if (arg[0] == '/' || arg[0] == '-')
      option_group(arg);
    else if (text_length_within(arg, ARGUMENT_MAX) < static_cast<size_t>(ARGUMENT_MAX))
      file_argument(arg);
  }
}
