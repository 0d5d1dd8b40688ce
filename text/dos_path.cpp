/*
 * Turns typed DOS paths into a directory record plus an 8.3 name, and joins such a pair back into
 * one text. split_path works on an upper-cased copy, takes the drive from read_dir unless one was
 * typed, and sends the last part through cut_name_8_3. The caller's record and name are written
 * only after every length check has passed.
 */
#include "text/dos_path.h"

#include <algorithm>
#include <cstring>

#include "text/text_utils.h"

bool cut_name_8_3(const char* name, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (name == nullptr) return true;
  char cut[NAME_8_3_SIZE];
  size_t n = 0;
  const char* dot = std::strchr(name, '.');
  const size_t base = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  // "MYRADIO12.ICFX" becomes "MYRADIO1.ICF": 8 + 1 + 3 characters, which with the terminator fill
  // the 13 bytes exactly.
  for (size_t i = 0; i < base && i < 8; ++i) cut[n++] = name[i];
  if (dot != nullptr) {
    cut[n++] = '.';
    for (size_t i = 1; i <= 3 && dot[i] != '\0'; ++i) cut[n++] = dot[i];
  }
  cut[n] = '\0';
  return copy_text_fitting(out, size, cut);
}

namespace {

constexpr size_t PATH_TEXT_MAX = 255;

}  // namespace

bool split_path(const char* text, DirRecord& dir, char* name, size_t name_size) {
  if (text == nullptr || name == nullptr || name_size == 0) return false;
  char path[PATH_TEXT_MAX + 1];
  if (!copy_text_fitting(path, sizeof path, text)) return false;
  upcase_text(path);
  // DOS takes "/" between names as well: a name never holds one.
  for (char* p = path; *p != '\0'; ++p)
    if (*p == '/') *p = '\\';

  DirRecord result{};
  read_dir(result);
  const char* rest = path;
  if (path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':') {
    result.drive = static_cast<int16_t>(path[0] - 64);
    rest = path + 2;
  }
  // Only the drive of the current folder is kept. The zeros also terminate the directory copied in
  // below, which comes without a NUL.
  std::memset(result.dir, 0, sizeof result.dir);
  // "." and ".." name directories, never a file.
  const char* last_name = std::strrchr(rest, '\\');
  last_name = last_name != nullptr ? last_name + 1 : rest;
  // An added backslash makes the last part a directory: "C:\RADIO\.." gives the directory
  // "\RADIO\.." and an empty name.
  if (std::strcmp(last_name, ".") == 0 || std::strcmp(last_name, "..") == 0) {
    const size_t length = std::strlen(path);
    if (length + 1 >= sizeof path) return false;
    path[length] = '\\';
    path[length + 1] = '\0';
  }
  const char* file_part = rest;
  if (const char* last_backslash = std::strrchr(rest, '\\')) {
    const size_t dir_length = static_cast<size_t>(last_backslash - rest) + 1;
    // The length still includes the closing backslash, so at most 93 characters pass and one zero
    // byte remains.
    if (dir_length >= sizeof result.dir) return false;
    std::memcpy(result.dir, rest, dir_length);
    if (std::strcmp(result.dir, "\\") != 0) strip_backslashes(result.dir);
    file_part = last_backslash + 1;
  }
  char cut[NAME_8_3_SIZE];
  if (!cut_name_8_3(file_part, cut, sizeof cut) || std::strlen(cut) >= name_size) return false;
  std::memcpy(name, cut, std::strlen(cut) + 1);
  dir = result;
  return true;
}

bool full_path(const DirRecord& dir, const char* name, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  const int16_t drive = std::clamp<int16_t>(dir.drive, 1, 26);
  char text[2 + DIR_TEXT_SIZE + 1 + PATH_TEXT_MAX + 1];
  size_t n = 0;
  text[n++] = static_cast<char>('A' + drive - 1);
  text[n++] = ':';
  const size_t dir_length = text_length_within(dir.dir, DIR_TEXT_SIZE - 1);
  std::memcpy(text + n, dir.dir, dir_length);
  n += dir_length;
  // A root already ends in a backslash: drive 3, "\" and "MY.ICF" give "C:\MY.ICF".
  if (text[n - 1] != '\\') text[n++] = '\\';
  const size_t name_length = text_length_within(name, PATH_TEXT_MAX + 1);
  if (name_length > PATH_TEXT_MAX) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(text + n, name != nullptr ? name : "", name_length);
  n += name_length;
  text[n] = '\0';
  return copy_text_fitting(out, size, text);
}
