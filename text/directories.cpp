/*
 * Keeps the four directories the program works with and converts between full paths and
 * drive-plus-directory records. The drive and directory functions share one error flag, which
 * critical_error_handler raises: they clear it before calling the platform and look at it
 * afterwards. Reading falls back to the start directory, so that one should be read before the
 * others.
 */
#include "text/directories.h"

#include <cstring>

#include "text/text_utils.h"
#include "platform/platform.h"
#include "screen/services.h"

namespace {

Directories dirs;

// The fallback when the current directory cannot be read: the start
// directory, or before that is known the current drive as it stands.
void fallback_dir(DirRecord& out) {
  // Compares addresses: when the start directory itself is being read, it cannot serve as its own
  // fallback.
  if (&out == &dirs.start || dirs.start.drive <= 0) {
    DirRecord here{};
    here.drive = get_drive();
    out = here;
  } else {
    out = dirs.start;
  }
}

}  // namespace

const Directories& directories() { return dirs; }
void directories_reset() { dirs = Directories{}; }

const DirRecord& start_dir() { return dirs.start; }
const DirRecord& program_dir() { return dirs.program; }
const DirRecord& program_drive_dir() { return dirs.program_drive; }
const DirRecord& data_dir() { return dirs.data; }
void start_dir_set(const DirRecord& dir) { dirs.start = dir; }
void program_dir_set(const DirRecord& dir) { dirs.program = dir; }
void program_drive_dir_set(const DirRecord& dir) { dirs.program_drive = dir; }
void data_dir_set(const DirRecord& dir) { dirs.data = dir; }
void start_dir_reread() { read_dir(dirs.start); }
void program_dir_reread() { read_dir(dirs.program); }
void program_drive_dir_reread() { read_dir(dirs.program_drive); }
void data_dir_reread() { read_dir(dirs.data); }

bool disk_error() { return dirs.disk_error; }
void disk_error_set(bool error) { dirs.disk_error = error; }
void critical_error_handler() { dirs.disk_error = true; }

void read_dir(DirRecord& out) {
  dirs.disk_error = false;
  char path[DOS_PATH_SIZE] = {};
  const int result = platform::dos().current_directory(path, sizeof path);
  // The flag and the result are checked before the path is parsed, since the buffer is meaningful
  // only after a successful call.
  if (dirs.disk_error || result != 0 || !dir_from_path(out, path)) fallback_dir(out);
}

// Taken by value, so the forced terminator does not touch the caller's record. On false the drive
// may already have been changed.
bool enter_dir(DirRecord dir) {
  dir.dir[DIR_TEXT_SIZE - 1] = '\0';
  dirs.disk_error = false;
  set_drive(dir.drive);
  if (dirs.disk_error || get_drive() != dir.drive) return false;
  if (dir.dir[0] != '\0' && platform::dos().change_directory(dir.dir) != 0) return false;
  return !dirs.disk_error;
}

bool dir_from_path(DirRecord& out, const char* full_path) {
  if (full_path == nullptr) return false;
  const char letter = upcase_char(full_path[0]);
  if (letter < 'A' || letter > 'Z' || full_path[1] != ':') return false;
  const char* dir = full_path + 2;
  const size_t length = text_length_within(dir, DIR_TEXT_SIZE);
  if (length >= DIR_TEXT_SIZE) return false;   // would not fit: never cut into another directory
  DirRecord record{};
  // A becomes 1 and C becomes 3, which leaves 0 free to mean "not known yet".
  record.drive = static_cast<int16_t>(letter - 64);
  std::memcpy(record.dir, dir, length);
  // The root stays "\", because an empty text makes enter_dir skip the directory change;
  // "C:\DATA\" gives "\DATA".
  if (std::strcmp(record.dir, "\\") != 0) strip_backslashes(record.dir);
  out = record;
  return true;
}

void strip_backslashes(char* text) {
  if (text == nullptr) return;
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == '\\') text[--length] = '\0';
}
