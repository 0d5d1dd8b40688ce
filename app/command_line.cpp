#include "app/command_line.h"

#include <cstring>

#include "text/directories.h"
#include "text/dos_path.h"
#include "app/startup.h"
#include "text/text_utils.h"
#include "platform/platform.h"
#include "text/resource_keys.h"

int16_t port_option = -1;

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

// The argument was typed in a POSIX shell: a host path from the folder the
// editor was started in, with "/" between names and long names. The DOS
// view gives its DOS path (8.3 names or aliases), so that no host spelling
// is ever taken for a DOS name.
void file_argument(const char* arg) {
  data_file_name[0] = '\0';
  data_file_dir = DirRecord{};
  data_file_problem = nullptr;
  char path[ARGUMENT_MAX + 5];
  copy_text_fitting(path, sizeof path, arg);
  char dos[DOS_PATH_SIZE];
  bool is_folder = false;
  // A folder named as such becomes the data folder.
  if (platform::dos().dos_path_of_host(path, dos, sizeof dos, is_folder) == 0 && is_folder) {
    if (!dir_from_path(data_dir, dos)) data_dir = start_dir;
    return;
  }
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  if (name[0] != '\0' && std::strchr(name, '.') == nullptr) std::strcat(path, ".ICF");

  const int found = platform::dos().dos_path_of_host(path, dos, sizeof dos, is_folder);
  DirRecord dir{};
  char dos_name[FILE_NAME_SIZE];
  if (found == 0 && is_folder) {
    if (!dir_from_path(data_dir, dos)) data_dir = start_dir;
  } else if (found == 0 && split_path(dos, dir, dos_name, sizeof dos_name)) {
    data_dir = data_file_dir = dir;
    std::memcpy(data_file_name, dos_name, std::strlen(dos_name) + 1);
  } else if (found == platform::DOS_FILE_NOT_FOUND) {
    // Its folder is there, but the name has no DOS name to load it by.
    data_file_problem = keys::file_not_found;
    const size_t folder_length = slash != nullptr ? static_cast<size_t>(slash - path) + 1 : 0;
    path[folder_length] = '\0';
    if (platform::dos().dos_path_of_host(folder_length > 0 ? path : ".", dos, sizeof dos, is_folder) != 0 ||
        !dir_from_path(data_dir, dos))
      data_dir = start_dir;
  } else {
    data_file_problem = keys::folder_error;
    data_dir = start_dir;
  }
}

}  // namespace

void parse_command_line(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr) continue;
    if (is_option_group(arg))
      option_group(arg);
    else if (text_length_within(arg, ARGUMENT_MAX) < static_cast<size_t>(ARGUMENT_MAX))
      file_argument(arg);
  }
}
