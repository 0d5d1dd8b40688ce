/*
 * Moves whole files between disk and strings, and works out folders and file names. The writers
 * share one loop that finishes short writes, and they count a failing close as a failed write.
 * Reading tells an absent file from an unreadable one, so a caller can create the first and leave
 * the second alone. Nothing is kept between calls.
 */
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace kpcl {
namespace {

// write() may take fewer bytes than asked, or be interrupted by a signal before it takes any, so
// the loop goes on from where the last call stopped.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string folder_of(const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return ".";
  // The slash itself is the folder here: "/x" gives "/", where cutting before the slash would give
  // an empty name.
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

}  // namespace

ReadStatus read_bounded(const std::string& path, size_t limit, std::string& out) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadStatus::missing : ReadStatus::failed;
  struct stat st;
  // open() with O_RDONLY succeeds on a directory too, so the type is checked on the open
  // descriptor.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadStatus::failed;
  }
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      out.clear();
      return ReadStatus::failed;
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > limit) {
      close(fd);
      out.clear();
      return ReadStatus::too_big;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return ReadStatus::ok;
}

bool write_whole(const std::string& path, const std::string& data) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = write_all(fd, data.data(), data.size());
  if (close(fd) != 0) ok = false;
  return ok;
}

bool replace_file(const std::string& path, const std::string& data) {
  std::string temp = path + ".new";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an empty or partial file.
  bool ok = write_all(fd, data.data(), data.size()) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) {
    // The rename is durable only once the folder is on disk too.
    int dir = open(folder_of(path.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
    return true;
  }
  unlink(temp.c_str());
  return false;
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string entry_in(const std::string& folder, const char* name) {
  std::string exact = folder + "/" + name;
  if (file_exists(exact)) return exact;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return exact;
  std::string found = exact;
  // Of several names that differ only in case, the first one readdir() gives is taken.
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name) == 0) {
      found = folder + "/" + entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string program_folder(const char* argv0) {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink() adds no terminator and cuts a long path silently, so a result that fills the buffer
  // counts as unknown.
  if (n > 0 && static_cast<size_t>(n) < sizeof path - 1) {
    path[n] = '\0';
    return folder_of(path);
  }
  if (argv0 && strchr(argv0, '/')) {
    char* real = realpath(argv0, nullptr);
    if (real) {
      std::string folder = folder_of(real);
      free(real);
      return folder;
    }
  }
  return ".";
}

// O_APPEND puts each write at the file's current end; `line` must bring its own newline.
bool append_line(const std::string& path, const std::string& line) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = write_all(fd, line.data(), line.size());
  if (close(fd) != 0) ok = false;
  return ok;
}

}  // namespace kpcl
