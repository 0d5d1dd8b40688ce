#include "app/dos_path.h"

#include <cstring>

#include "app/text_utils.h"

namespace {

constexpr size_t PATH_MAX_TEXT = 255;

}  // namespace

bool cut_name_8_3(const char* name, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (name == nullptr) return true;
  char cut[PATH_MAX_TEXT + 1];
  const size_t length = text_length_within(name, PATH_MAX_TEXT + 1);
  if (length > PATH_MAX_TEXT) return false;
  const char* dot = std::strchr(name, '.');
  size_t n = 0;
  if (dot == nullptr) {
    n = length < 8 ? length : 8;
    std::memcpy(cut, name, n);
  } else {
    const size_t at = static_cast<size_t>(dot - name);
    if (at <= 8) {
      const size_t rest = length - at - 1;
      n = at + 1 + (rest < 3 ? rest : 3);
      std::memcpy(cut, name, n);
    } else {
      std::memcpy(cut, name, 8);
      std::memcpy(cut + 8, dot, length - at);
      n = 8 + (length - at);
    }
  }
  cut[n] = '\0';
  return copy_text_fitting(out, size, cut);
}

bool split_dos_path(const char* text, DirRecord& dir, char* name, size_t name_size) {
  if (text == nullptr || name == nullptr || name_size == 0) return false;
  char path[PATH_MAX_TEXT + 1];
  if (!copy_text_fitting(path, sizeof path, text)) return false;
  upcase_text(path);

  DirRecord result{};
  read_dir(result);
  const char* rest = path;
  if (path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':') {
    result.drive = static_cast<int16_t>(path[0] - 64);
    rest = path + 2;
  }
  const char* last_backslash = std::strrchr(rest, '\\');
  const char* file_part = rest;
  std::memset(result.dir, 0, sizeof result.dir);
  if (last_backslash != nullptr) {
    const size_t dir_length = static_cast<size_t>(last_backslash - rest) + 1;
    if (dir_length >= sizeof result.dir) return false;
    std::memcpy(result.dir, rest, dir_length);
    if (std::strcmp(result.dir, "\\") != 0) strip_backslashes(result.dir);
    file_part = last_backslash + 1;
  }
  char cut[PATH_MAX_TEXT + 1];
  if (!cut_name_8_3(file_part, cut, sizeof cut) || std::strlen(cut) >= name_size) return false;
  std::memcpy(name, cut, std::strlen(cut) + 1);
  dir = result;
  return true;
}
