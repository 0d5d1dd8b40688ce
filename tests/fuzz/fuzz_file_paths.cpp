// Typed paths of any length and content through the file selector's path
// splitting and composing, with name buffers of every small size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "text/directories.h"
#include "text/dos_path.h"
#include "platform/platform.h"
#include "platform/posix/dos_posix.h"

namespace {

void install_dos() {
  static std::unique_ptr<platform::DosFs> fs;
  if (fs) return;
  static char root[] = "/tmp/kp-path-fuzz-XXXXXX";
  if (mkdtemp(root) == nullptr) std::abort();
  std::atexit([] { rmdir(root); });
  static std::string drives = std::string("Z=") + root;
  platform::PosixDosConfig config;
  config.home = root;
  config.drives = drives.c_str();
  config.start = root;
  fs = platform::make_posix_dos_fs(config);
  platform::Services services;
  services.dos = fs.get();
  platform::install(services);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_dos();
  if (size == 0) return 0;
  const size_t name_size = data[0] % 24;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  DirRecord dir{};
  // Exactly name_size bytes, so that ASan sees any write past them.
  std::unique_ptr<char[]> name(new char[name_size > 0 ? name_size : 1]);
  if (split_path(text.c_str(), dir, name.get(), name_size)) {
    if (std::strlen(dir.dir) >= sizeof dir.dir || std::strlen(name.get()) >= name_size) std::abort();
    if (std::strlen(name.get()) > 12) std::abort();
    char out[2 + DIR_TEXT_SIZE + 14];
    if (!full_path(dir, name.get(), out, sizeof out)) std::abort();
  }
  DirRecord raw{};
  raw.drive = static_cast<int16_t>(data[0]) - 100;
  std::memcpy(raw.dir, text.data(), text.size() < sizeof raw.dir ? text.size() : sizeof raw.dir);
  char small[16];
  full_path(raw, text.c_str(), small, sizeof small);
  return 0;
}
