#include "text/directories.h"

#include <cstring>

#include "text/text_utils.h"
#include "platform/platform.h"
#include "screen/services.h"

DirRecord start_dir;
DirRecord program_dir;
DirRecord program_drive_dir;
DirRecord data_dir;

int16_t disk_error_flag = 0;

void critical_error_handler() { disk_error_flag = 1; }

namespace {

// The fallback when the current directory cannot be read: the start
// directory, or before that is known the current drive as it stands.
void fallback_dir(DirRecord& out) {
  if (&out == &start_dir || start_dir.drive <= 0) {
    DirRecord here{};
    here.drive = get_drive();
    out = here;
  } else {
    out = start_dir;
  }
}

}  // namespace

void read_dir(DirRecord& out) {
  disk_error_flag = 0;
  char path[DOS_PATH_SIZE] = {};
  const int result = platform::dos().current_directory(path, sizeof path);
  if (disk_error_flag != 0 || result != 0 || !dir_from_path(out, path)) fallback_dir(out);
}

int16_t enter_dir(DirRecord dir) {
  dir.dir[DIR_TEXT_SIZE - 1] = '\0';
  disk_error_flag = 0;
  set_drive(dir.drive);
  if (disk_error_flag != 0 || get_drive() != dir.drive) return 1;
  if (dir.dir[0] != '\0' && platform::dos().change_directory(dir.dir) != 0) return 1;
  return disk_error_flag != 0 ? 1 : 0;
}

bool dir_from_path(DirRecord& out, const char* full_path) {
  if (full_path == nullptr) return false;
  const char letter = upcase_char(full_path[0]);
  if (letter < 'A' || letter > 'Z' || full_path[1] != ':') return false;
  const char* dir = full_path + 2;
  const size_t length = text_length_within(dir, DIR_TEXT_SIZE);
  if (length >= DIR_TEXT_SIZE) return false;   // would not fit: never cut into another directory
  DirRecord record{};
  record.drive = static_cast<int16_t>(letter - 64);
  std::memcpy(record.dir, dir, length);
  if (std::strcmp(record.dir, "\\") != 0) strip_backslashes(record.dir);
  out = record;
  return true;
}

void strip_backslashes(char* text) {
  if (text == nullptr) return;
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == '\\') text[--length] = '\0';
}
