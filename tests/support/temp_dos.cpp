/*
 * Makes a throwaway host folder and installs a DOS view of it for the life of a TempDos. The
 * host-side helpers, such as write and read, use POSIX calls below root_, while enter, current and
 * find_names go through fs_, as the code under test does. The constructor remembers the file
 * system installed before it and the destructor puts that back, so nested objects have to end in
 * reverse order.
 */
#include "support/temp_dos.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"
#include "platform/posix/dos_posix.h"

namespace testsupport {

namespace {

// Installed when a TempDos goes and nothing was installed before it, so
// that no test reaches a destroyed file system.
class GoneDosFs final : public platform::DosFs {
 public:
  // Drives count from A: as 1, so this is C:, as in enter.
  int current_drive() override { return 3; }
  void select_drive(int) override {}
  int current_directory(char*, int) override { return platform::DOS_PATH_NOT_FOUND; }
  int change_directory(const char*) override { return platform::DOS_PATH_NOT_FOUND; }
  int make_directory(const char*) override { return platform::DOS_PATH_NOT_FOUND; }
  bool exists(const char*) override { return false; }
  int remove_file(const char*) override { return platform::DOS_PATH_NOT_FOUND; }
  int rename_file(const char*, const char*) override { return platform::DOS_PATH_NOT_FOUND; }
  platform::DosStream* open(const char*, const char*) override { return nullptr; }
  platform::DosStream* open_replacing(const char*, bool) override { return nullptr; }
  bool commit(platform::DosStream*) override { return false; }
  bool close(platform::DosStream*) override { return false; }
  int find_first(const char*, uint8_t, platform::FindEntry&) override { return platform::DOS_PATH_NOT_FOUND; }
  int find_next(platform::FindEntry&) override { return platform::DOS_NO_MORE_FILES; }
  int last_error() override { return platform::DOS_PATH_NOT_FOUND; }
};

// First removal pass: gives the owner full rights on a folder, so 0555 becomes 0755, because a
// test may have taken them away and the second pass could not empty it.
int open_up(const char* path, const struct stat* st, int type, FTW*) {
  if (type == FTW_D || type == FTW_DNR) chmod(path, (st->st_mode & 07777) | 0700);
  return 0;
}

// The result of remove is ignored, since a non-zero return would stop nftw and leave the rest of
// the tree.
int remove_entry(const char* path, const struct stat*, int, FTW*) {
  ::remove(path);
  return 0;
}

// Makes each folder that is followed by a slash, so "/t/a/b.txt" gives /t and /t/a but not the
// last name. A folder that is already there counts as success.
bool make_parents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string dir = path.substr(0, slash);
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

TempDos::TempDos(std::string_view start) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/kp-dos-XXXXXX";
  // mkdtemp writes the name it chose over the X characters, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder";
    pattern = "/nonexistent-temp-dos";
  }
  // realpath allocates its result, hence the free below, which accepts null as well.
  char* real = realpath(pattern.c_str(), nullptr);
  root_ = real != nullptr ? real : pattern;
  std::free(real);
  std::string start_dir = root_;
  if (!start.empty()) {
    make_dir(start);
    start_dir = host(start);
  }
  platform::PosixDosConfig config;
  config.home = root_.c_str();
  // Rescue files of the user's own runs are not seen, nor written to.
  const std::string state = root_ + "/.state";
  config.state = state.c_str();
  config.drives = "";
  config.start = start_dir.c_str();
  fs_ = platform::make_posix_dos_fs(config);
  // Read before install replaces it.
  previous_ = platform::installed().dos;
  platform::Services s;
  s.dos = fs_.get();
  platform::install(s);
}

TempDos::~TempDos() {
  // Static, because it stays installed after this object is gone.
  static GoneDosFs gone;
  platform::Services s;
  s.dos = previous_ != nullptr ? previous_ : &gone;
  platform::install(s);
  platform::dos_clear_faults();
  // FTW_PHYS keeps both passes from following links, so a link to a folder outside the tree is
  // removed and its target stays.
  nftw(root_.c_str(), open_up, 16, FTW_PHYS);
  // FTW_DEPTH visits the contents before their folder, as remove takes only empty folders.
  nftw(root_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDos::host(std::string_view relative) const {
  std::string path = root_;
  if (!relative.empty()) {
    path += '/';
    path += relative;
  }
  return path;
}

bool TempDos::make_dir(std::string_view relative) {
  // The added slash makes make_parents create the last name too.
  const std::string path = host(relative) + "/";
  return make_parents(path);
}

bool TempDos::write(std::string_view relative, std::string_view bytes) {
  const std::string path = host(relative);
  if (!make_parents(path)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    // One call may take only part of the bytes, so the loop goes on from done. Empty input skips
    // it and still leaves an empty file.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == bytes.size();
}

// A missing file and an empty one both give ""; exists tells them apart.
std::string TempDos::read(std::string_view relative) const {
  const int fd = ::open(host(relative).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

bool TempDos::exists(std::string_view relative) const {
  struct stat st {};
  // lstat looks at the link itself, so a dangling link exists.
  return lstat(host(relative).c_str(), &st) == 0;
}

bool TempDos::set_mode(std::string_view relative, mode_t mode) {
  return chmod(host(relative).c_str(), mode) == 0;
}

bool TempDos::set_time(std::string_view relative, int year, int month, int day, int hour, int minute,
                       int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0: March 1999 is 99 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // Lets mktime work out whether summer time applies on that date.
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  const timespec times[2] = {{when, 0}, {when, 0}};
  return utimensat(AT_FDCWD, host(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TempDos::enter(const char* dos_directory) {
  if (dos_directory[0] != '\0' && dos_directory[1] == ':') {
    // Clearing bit 0x20 turns a small letter into a capital: 'c' becomes 'C', which gives drive 3.
    const int drive = (dos_directory[0] & ~0x20) - 'A' + 1;
    fs_->select_drive(drive);
    // select_drive returns nothing, so the drive is read back to see whether it took effect.
    if (fs_->current_drive() != drive) {
      ADD_FAILURE() << "no drive " << dos_directory[0];
      return false;
    }
  }
  const int e = fs_->change_directory(dos_directory);
  if (e != 0) ADD_FAILURE() << "cannot enter " << dos_directory << ": DOS error " << e;
  return e == 0;
}

std::string TempDos::current() {
  char text[128];
  return fs_->current_directory(text, sizeof text) == 0 ? std::string(text) : std::string();
}

std::vector<std::string> TempDos::find_names(const char* pattern, uint8_t attributes) {
  std::vector<std::string> names;
  platform::FindEntry entry{};
  // Any non-zero code ends the list, be it the normal end or an error.
  for (int e = fs_->find_first(pattern, attributes, entry); e == 0; e = fs_->find_next(entry))
    names.emplace_back(entry.name);
  return names;
}

std::unique_ptr<platform::Process> TempDos::make_process() {
  return platform::make_posix_process(*fs_, nullptr);
}

}  // namespace testsupport
