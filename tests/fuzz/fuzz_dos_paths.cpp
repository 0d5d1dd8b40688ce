// Arbitrary DOS paths, patterns and modes against the real DOS view of a
// small temporary tree (both drives point into it, so nothing else is read).
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/posix/dos_names.h"
#include "platform/posix/dos_posix.h"

namespace {

// Must be a writable array: mkdtemp puts the real folder name over the six X characters.
char root[] = "/tmp/kp-dos-fuzz-XXXXXX";

// The result of the removal is ignored and 0 returned, since any other value would stop the nftw
// walk and leave the rest behind.
int remove_entry(const char* path, const struct stat*, int, FTW*) {
  ::remove(path);
  return 0;
}

// FTW_DEPTH visits the contents before their folder, which can only be removed once empty;
// FTW_PHYS keeps the walk from following symbolic links out of the tree.
void remove_tree() { nftw(root, remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

// The tree and the file system are made on the first call and shared by all later inputs.
platform::DosFs& fs() {
  static std::unique_ptr<platform::DosFs> instance;
  if (!instance) {
    if (mkdtemp(root) == nullptr) std::abort();
    std::atexit(remove_tree);
    const std::string base = root;
    mkdir((base + "/RADIO").c_str(), 0777);
    mkdir((base + "/Radio Backup").c_str(), 0777);
    for (const char* name : {"RADIO/a.icf", "RADIO/My Radio.icf", ".hidden", "README"}) {
      if (FILE* f = std::fopen((base + "/" + name).c_str(), "w")) {
        std::fputs("20780001\r\n", f);
        std::fclose(f);
      }
    }
    // Static, so that the pointer put in config.drives outlives this call.
    static std::string drives = "Z=" + base;
    platform::PosixDosConfig config;
    config.home = root;
    config.drives = drives.c_str();
    config.start = root;
    instance = platform::make_posix_dos_fs(config);
  }
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the case and also serves as a number within it: 255 gives case 3 (255 %
  // 7) with a buffer size of 31 (255 >> 3).
  const uint8_t selector = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* path = text.c_str();   // cut at the first NUL, as a C caller would
  platform::DosFs& dos = fs();
  char out[96];
  switch (selector % 7) {
    case 0: {
      platform::FindEntry entry{};
      int n = 0;
      for (int e = dos.find_first(path, selector, entry); e == 0 && n < 64; e = dos.find_next(entry)) ++n;
      break;
    }
    case 1:
      if (platform::DosStream* s = dos.open(path, "rt")) {
        char line[16];
        while (s->read_line(line, sizeof line) != nullptr) {
        }
        dos.close(s);
      }
      break;
    case 2:
      dos.exists(path);
      break;
    case 3:
      if (dos.change_directory(path) == 0) dos.current_directory(out, (selector >> 3) % sizeof out);
      // Back to the root, or the next input would start in the folder this one chose.
      dos.change_directory("C:\\");
      break;
    case 4: {
      // These take the whole string, so bytes after a NUL reach them too.
      std::string base, ext;
      if (platform::dosnames::alias_stem(text, base, ext)) platform::dosnames::alias_name(base, ext, selector);
      platform::dosnames::FcbPattern p{};
      if (platform::dosnames::make_fcb_pattern(text, p)) platform::dosnames::fcb_match(p, "RADIO.ICF");
      platform::dosnames::device_of(text);
      break;
    }
    case 5: {
      // A host path, as the command line gives it, into a buffer of any size.
      bool is_folder = false;
      if (dos.dos_path_of_host(path, out, (selector >> 3) % sizeof out, is_folder) == 0 &&
          std::strlen(out) > 79)
        std::abort();
      break;
    }
    default:
      if (platform::DosStream* s = dos.open("C:\\README", path)) dos.close(s);   // arbitrary modes
      break;
  }
  return 0;
}
