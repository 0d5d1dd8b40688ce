/*
 * Overwrites a file's bytes in place while keeping a synced copy of the old content.
 * write_in_place reads the old content, has make_backup store and sync it, and only then lets
 * overwrite touch the target; when that fails, the old bytes are written back. Failures travel as
 * false plus errno, which is why errno is saved before the cleanup calls. The folder helpers
 * choose where the backup goes when the target's own folder refuses it.
 */
#include "platform/posix/dos_save.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/dos_posix.h"
#include "platform/posix/dos_stream.h"

namespace platform {

namespace {

constexpr int BACKUP_NAMES = 100;

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Each missing folder of an absolute path, made for this user only.
bool make_folders(const std::string& path) {
  // For "/a/b" the parts are "/a" and "/a/b"; starting at 1 keeps the leading slash from yielding
  // an empty part.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // mkdir's EEXIST also covers a plain file of that name, so the final path is checked to be a
  // folder.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool read_all(int fd, std::string& out) {
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
  }
}

bool write_all_at(int fd, const char* data, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    // pwrite ignores the descriptor's offset, which read_all has left at the end of the file.
    const ssize_t n = pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A new file NAME~ (else NAME.~N~) in `folder`; -1 and errno when none
// can be made there.
int create_backup_in(const std::string& folder, const std::string& name, std::string& path) {
  // n = 0 gives NAME~, n = 1 gives NAME.~1~ and the last try NAME.~99~; only a name already taken
  // moves on to the next.
  for (int n = 0; n < BACKUP_NAMES; ++n) {
    path = folder + (folder == "/" ? "" : "/") + name + (n == 0 ? "~" : ".~" + std::to_string(n) + "~");
    if (const int e = take_injected_fault(DOS_FAULT_CREATE)) {
      errno = e;
      return -1;
    }
    // O_EXCL keeps an earlier backup from being overwritten, and 0600 gives access to the copy to
    // its owner only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The old content in a synced backup: beside the file, else in the state
// folder. false and errno when neither takes it.
bool make_backup(const std::string& target, const std::string& old, std::string& path) {
  const std::string name = name_of(target);
  int fd = create_backup_in(folder_of(target), name, path);
  // Only a refused folder leads elsewhere; a full disk, say, fails the save here with the target
  // untouched.
  if (fd < 0 && folder_takes_no_new_file(errno)) {
    const std::string elsewhere = backup_folder();
    if (elsewhere.empty() || !make_folders(elsewhere)) return false;
    fd = create_backup_in(elsewhere, name, path);
  }
  if (fd < 0) return false;
  const bool ok = write_all_at(fd, old.data(), old.size(), 0) && fsync(fd) == 0;
  const int e = errno;
  ::close(fd);
  if (!ok) {
    unlink(path.c_str());
    errno = e;
    return false;
  }
  sync_folder(folder_of(path));
  return true;
}

// The file's content becomes `data`, on disk. An injected write fault
// strikes half-way, as a full disk would.
bool overwrite(int fd, const std::string& data) {
  const size_t half = data.size() / 2;
  if (!write_all_at(fd, data.data(), half, 0)) return false;
  if (const int e = take_injected_fault(DOS_FAULT_WRITE)) {
    errno = e;
    return false;
  }
  // The cut comes after the writing: going from 10 bytes to 4, the new 4 replace the start and
  // ftruncate drops the other 6.
  return write_all_at(fd, data.data() + half, data.size() - half, static_cast<off_t>(half)) &&
         ftruncate(fd, static_cast<off_t>(data.size())) == 0 && fsync(fd) == 0;
}

}  // namespace

bool folder_takes_no_new_file(int host_errno) {
  return host_errno == EACCES || host_errno == EPERM || host_errno == EROFS;
}

std::string backup_folder() {
  const std::string state = state_folder();
  return state.empty() ? "" : state + "/backups";
}

std::string state_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      const passwd* pw = getpwuid(getuid());
      home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return "";
    base = std::string(home) + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/kp5730";
}

bool write_in_place(const std::string& target, const std::string& data) {
  // No O_TRUNC, since the old content must still be read; O_NONBLOCK keeps the open from waiting
  // on something like a pipe before the S_ISREG test turns it away.
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  std::string old;
  std::string backup;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !read_all(fd, old) || !make_backup(target, old, backup)) {
    // A file that is not regular sets no errno, so EACCES is given; the zeroed st sends a failed
    // fstat the same way.
    const int e = S_ISREG(st.st_mode) ? errno : EACCES;
    ::close(fd);
    errno = e;
    return false;
  }
  bool ok = overwrite(fd, data);
  const int e = errno;
  bool restored = false;
  // The failed attempt may have made the file longer, so it is also cut back to the old size.
  if (!ok) restored = write_all_at(fd, old.data(), old.size(), 0) &&
                      ftruncate(fd, static_cast<off_t>(old.size())) == 0 && fsync(fd) == 0;
  ::close(fd);
  // The backup has done its work once the file holds either content whole.
  if (ok || restored) {
    unlink(backup.c_str());
    sync_folder(folder_of(backup));
  }
  if (!ok) errno = e;
  return ok;
}

}  // namespace platform
