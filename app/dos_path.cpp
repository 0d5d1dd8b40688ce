/*
 * Builds the 8.3 form of a name in a local buffer, then copies it out.
 */
#include "app/dos_path.h"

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
  // "LONGFILENAME.TEXT" gives "LONGFILE.TEX": 8 + 1 + 3 characters and the terminator just fill
  // `cut`.
  for (size_t i = 0; i < base && i < 8; ++i) cut[n++] = name[i];
  if (dot != nullptr) {
    cut[n++] = '.';
    // Later dots count among the three: "A.B.CD" gives "A.B.C".
    for (size_t i = 1; i <= 3 && dot[i] != '\0'; ++i) cut[n++] = dot[i];
  }
  cut[n] = '\0';
  return copy_text_fitting(out, size, cut);
}
