#include "image/name_codec.h"

#include <cstdio>
#include <cstring>

char* name_display(char* out, size_t out_size, const uint8_t* name, int16_t count) {
  if (out_size == 0) return out;
  size_t len = 0;
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t b = name[i];
    char unit[NAME_DISPLAY_UNIT + 1];
    if (b == '`') {
      std::memcpy(unit, "``", 3);
    } else if (b < 0x10) {
      std::memcpy(unit, "`g*`Z", 6);
    } else if (b < 0x20) {
      std::snprintf(unit, sizeof unit, "`k%c`Z", 'A' + (b - 0x10));
    } else {
      unit[0] = static_cast<char>(b);
      unit[1] = '\0';
    }
    const size_t n = std::strlen(unit);
    if (len + n + 1 > out_size) break;
    std::memcpy(out + len, unit, n);
    len += n;
  }
  out[len] = '\0';
  return out;
}
