// Small helpers shared by the DOS layer's tests.
#pragma once
#include <string>

#include "platform/dosfs.h"
#include "platform/platform.h"

namespace dostest {

// The whole file read through the DOS layer in the given mode, or "<error N>".
inline std::string read_all(platform::DosFs& fs, const char* path, const char* mode = "rb") {
  platform::DosStream* s = fs.open(path, mode);
  if (s == nullptr) return "<error " + std::to_string(fs.last_error()) + ">";
  std::string out;
  char buffer[300];
  size_t n;
  while ((n = s->read(buffer, sizeof buffer)) > 0) out.append(buffer, n);
  fs.close(s);
  return out;
}

inline bool write_all(platform::DosFs& fs, const char* path, const std::string& bytes,
                      const char* mode = "wb") {
  platform::DosStream* s = fs.open(path, mode);
  if (s == nullptr) return false;
  const bool wrote = s->write(bytes.data(), bytes.size());
  return fs.close(s) && wrote;
}

// The DOS error of opening a path for reading; 0 when it opens.
inline int open_error(platform::DosFs& fs, const char* path) {
  platform::DosStream* s = fs.open(path, "rb");
  if (s == nullptr) return fs.last_error();
  fs.close(s);
  return 0;
}

// Counts the device errors reported while it lives, from 0; the hook that
// was installed before comes back when it ends.
struct DeviceErrorCount {
  DeviceErrorCount() {
    errors = 0;
    platform::set_device_error_handler([] { ++errors; });
  }
  platform::ServicesGuard guard;   // constructed before the hook is set
  static inline int errors = 0;
};

}  // namespace dostest
