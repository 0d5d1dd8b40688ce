#include "app/command_line.h"

#include <cstring>

#include "text/directories.h"
#include "text/dos_path.h"
#include "text/text_utils.h"
#include "platform/platform.h"
#include "text/resource_keys.h"
#include "image/document.h"

// Only when everything after its "/" or "-" is option letters and digits
// ("/CP2", "-p1", "/P3"): an absolute host path such as
// "/home/me/radio/NEW.ICF" is the data file, not the options C and P.
bool is_option_group(const char* arg) {
  if ((arg[0] != '/' && arg[0] != '-') || arg[1] == '\0') return false;
  for (const char* p = arg + 1; *p != '\0'; ++p) {
    const char c = upcase_char(*p);
    if (c != 'C' && c != 'P' && (c < '0' || c > '9')) return false;
  }
  return true;
}

namespace {

void option_group(CommandLine& line, const char* arg) {
  for (size_t i = 1; arg[i] != '\0'; ++i) {
    const char c = upcase_char(arg[i]);
    if (c == 'C') {
      line.auto_read = true;
    } else if (c == 'P') {
      const char digit = arg[i + 1];
      if (digit == '1' || digit == '2') {
        line.port = static_cast<int16_t>(digit - '1');
        ++i;
      }
    }
  }
}

// The argument was typed in a POSIX shell: a host path from the folder the
// editor was started in, with "/" between names and long names. The DOS
// view gives its DOS path (8.3 names or aliases), so that no host spelling
// is ever taken for a DOS name.
void file_argument(CommandLine& line, const char* arg) {
  line.file_name[0] = '\0';
  line.file_dir = DirRecord{};
  line.problem_key = nullptr;
  char path[ARGUMENT_MAX + 5];
  copy_text_fitting(path, sizeof path, arg);
  char dos[DOS_PATH_SIZE];
  bool is_folder = false;
  // A folder named as such becomes the data folder.
  if (platform::dos().dos_path_of_host(path, dos, sizeof dos, is_folder) == 0 && is_folder) {
    if (!dir_from_path(line.data_dir, dos)) line.data_dir = start_dir();
    return;
  }
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  if (name[0] != '\0' && std::strchr(name, '.') == nullptr) std::strcat(path, ".ICF");

  const int found = platform::dos().dos_path_of_host(path, dos, sizeof dos, is_folder);
  DirRecord dir{};
  char dos_name[FILE_NAME_SIZE];
  if (found == 0 && is_folder) {
    if (!dir_from_path(line.data_dir, dos)) line.data_dir = start_dir();
  } else if (found == 0 && split_path(dos, dir, dos_name, sizeof dos_name)) {
    line.data_dir = line.file_dir = dir;
    std::memcpy(line.file_name, dos_name, std::strlen(dos_name) + 1);
  } else if (found == platform::DOS_FILE_NOT_FOUND) {
    // Its folder is there, but the name has no DOS name to load it by.
    line.problem_key = keys::file_not_found;
    const size_t folder_length = slash != nullptr ? static_cast<size_t>(slash - path) + 1 : 0;
    path[folder_length] = '\0';
    if (platform::dos().dos_path_of_host(folder_length > 0 ? path : ".", dos, sizeof dos, is_folder) != 0 ||
        !dir_from_path(line.data_dir, dos))
      line.data_dir = start_dir();
  } else {
    line.problem_key = keys::folder_error;
    line.data_dir = start_dir();
  }
}

}  // namespace

CommandLine parse_command_line(int argc, char** argv) {
  CommandLine line;
  line.data_dir = data_dir();
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr) continue;
    if (is_option_group(arg))
      option_group(line, arg);
    else if (text_length_within(arg, ARGUMENT_MAX) < static_cast<size_t>(ARGUMENT_MAX))
      file_argument(line, arg);
  }
  return line;
}

void apply_command_line(const CommandLine& line) {
  data_dir_set(line.data_dir);
  document_set_file(line.file_name, &line.file_dir);
}
