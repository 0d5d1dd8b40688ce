/*
 * Buffers reads and writes over a host descriptor, translating CR LF and 0x1A in text streams, and
 * turns host errors into DOS ones. The read and write buffers take turns, as writing_ tells;
 * start_reading and start_writing switch between them and realign the position. Output goes
 * straight to the descriptor, into a temporary file that commit renames over the target, or into
 * held_ for write_in_place. In the last two cases a stream that ends without a commit leaves the
 * target unchanged, and once error_ is set a commit not yet done fails.
 */
#include "platform/posix/dos_stream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/dos_posix.h"
#include "platform/posix/dos_save.h"

namespace platform {

namespace {

struct FaultPlan {
  unsigned kinds = 0;
  int host_errno = 0;
  int count = 0;
};
FaultPlan fault_plan;

constexpr int DOS_NOT_SAME_DEVICE = 17;

}  // namespace

void dos_inject_fault(unsigned kinds, int host_errno, int count) {
  fault_plan = {kinds, host_errno != 0 ? host_errno : EIO, count};
}

void dos_clear_faults() { fault_plan = {}; }

// Returns 0 when no fault is due. Each hit uses up one count whichever kind it was: after kinds =
// 6 and count = 2, one failing read and one failing write end the plan.
int take_injected_fault(unsigned kind) {
  if (fault_plan.count <= 0 || (fault_plan.kinds & kind) == 0) return 0;
  --fault_plan.count;
  return fault_plan.host_errno;
}

bool is_device_errno(int e, bool writing) {
  switch (e) {
    case EIO:
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ENOTCONN:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return true;
    case EROFS:
      return writing;
    default:
      return false;
  }
}

int dos_error_of(int e) {
  if (is_device_errno(e, false)) return DOS_NOT_READY;
  switch (e) {
    case 0:
      return DOS_OK;
    case ENOENT:
      return DOS_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DOS_PATH_NOT_FOUND;
    case EEXIST:
      return DOS_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
      return DOS_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return DOS_NOT_ENOUGH_MEMORY;
    case EXDEV:
      return DOS_NOT_SAME_DEVICE;
    default:
      return DOS_ACCESS_DENIED;   // EACCES, EPERM, EISDIR, EROFS, ENOSPC, ...
  }
}

// The device case is tested first with the real `writing`, since dos_error_of assumes reading and
// would turn a write's EROFS into access denied. Only device errors reach report_device_error.
int report_host_error(int e, bool writing) {
  if (is_device_errno(e, writing)) {
    report_device_error();
    return DOS_NOT_READY;
  }
  return dos_error_of(e);
}

PosixStream::~PosixStream() { finish(); }

bool PosixStream::start_reading() {
  if (!s_.readable) {
    error_ = true;
    return false;
  }
  if (writing_) {
    if (!flush()) return false;
    writing_ = false;
    // After the flush the descriptor stands at the logical position, so the emptied read buffer is
    // based there.
    const off_t at = s_.kind == StreamKind::file ? lseek(s_.fd, 0, SEEK_CUR) : 0;
    rbase_ = at < 0 ? 0 : at;
    rpos_ = rlen_ = 0;
  }
  return true;
}

bool PosixStream::start_writing() {
  if (!s_.writable) {
    error_ = true;
    return false;
  }
  if (!writing_) {
    // Read-ahead moved the descriptor past the logical position.
    if (rlen_ > 0 && s_.kind == StreamKind::file) lseek(s_.fd, rbase_ + static_cast<off_t>(rpos_), SEEK_SET);
    // With rbase_ 1000 and rpos_ 10 the write position is 1010, even if the block read went on to
    // 1500.
    rbase_ += static_cast<off_t>(rpos_);
    rpos_ = rlen_ = 0;
    writing_ = true;
  }
  return true;
}

// rbase_ is the file offset of rbuf_[0], so it moves on by the bytes already used. keep_current
// carries the byte at rpos_ over to the front, which lets get look past a CR at the end of a
// block.
bool PosixStream::fill(bool keep_current) {
  if (s_.kind == StreamKind::empty || s_.fd < 0) {
    eof_ = true;
    return false;
  }
  size_t keep = 0;
  if (keep_current && rpos_ < rlen_) {
    rbuf_[0] = rbuf_[rpos_];
    keep = 1;
  }
  rbase_ += static_cast<off_t>(rpos_);
  rpos_ = 0;
  rlen_ = keep;
  ssize_t n;
  do {
    n = ::read(s_.fd, rbuf_ + keep, sizeof rbuf_ - keep);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    report_host_error(errno, false);
    error_ = true;
    return false;
  }
  if (n == 0) {
    // A kept byte is still unread, so the stream is not at its end yet.
    if (keep == 0) eof_ = true;
    return false;
  }
  rlen_ = keep + static_cast<size_t>(n);
  return true;
}

int PosixStream::get() {
  if (rpos_ >= rlen_ && !fill(false)) return -1;
  const unsigned char c = rbuf_[rpos_];
  if (s_.text) {
    // rpos_ stays on the 0x1A, so later reads stop here again until a seek moves away.
    if (c == 0x1A) {
      eof_ = true;
      return -1;
    }
    if (c == '\r') {
      // The LF of a CR LF pair may be in the next block.
      if (rpos_ + 1 >= rlen_) {
        fill(true);
        if (error_) return -1;
      }
      if (rpos_ + 1 < rlen_ && rbuf_[rpos_ + 1] == '\n') {
        rpos_ += 2;
        return '\n';
      }
    }
  }
  ++rpos_;
  return c;
}

char* PosixStream::read_line(char* buffer, int size) {
  if (buffer == nullptr || size < 2) return nullptr;
  if (const int e = take_injected_fault(DOS_FAULT_READ)) {
    report_host_error(e, false);
    error_ = true;
    return nullptr;
  }
  if (!start_reading()) return nullptr;
  const bool had_error = error_;
  int n = 0;
  while (n < size - 1) {
    const int c = get();
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  // An error set before this call does not by itself void the line, but one met while filling it
  // does, even with bytes in the buffer.
  if (n == 0 || (error_ && !had_error)) return nullptr;
  return buffer;
}

size_t PosixStream::read(void* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  if (const int e = take_injected_fault(DOS_FAULT_READ)) {
    report_host_error(e, false);
    error_ = true;
    return 0;
  }
  if (!start_reading()) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  size_t n = 0;
  while (n < size) {
    const int c = get();
    if (c < 0) break;
    out[n++] = static_cast<unsigned char>(c);
  }
  return n;
}

bool PosixStream::put(unsigned char c) {
  if (wlen_ == sizeof wbuf_ && !flush()) return false;
  wbuf_[wlen_++] = c;
  return true;
}

bool PosixStream::write(const void* data, size_t size) {
  if (const int e = take_injected_fault(DOS_FAULT_WRITE)) {
    report_host_error(e, true);
    error_ = true;
    return false;
  }
  if (!start_writing()) return false;
  const auto* in = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    if (s_.text && in[i] == '\n' && !put('\r')) return false;
    if (!put(in[i])) return false;
  }
  return true;
}

bool PosixStream::flush() {
  // Nothing goes to the descriptor in this mode; held_ gathers the new content for
  // commit_in_place.
  if (s_.in_place) {
    held_.append(reinterpret_cast<const char*>(wbuf_), wlen_);
    wlen_ = 0;
    return true;
  }
  size_t done = 0;
  while (done < wlen_) {
    ssize_t n;
    if (s_.kind == StreamKind::printer)
      n = ::send(s_.fd, wbuf_ + done, wlen_ - done, MSG_NOSIGNAL);   // a dead spooler must not kill us
    else
      n = ::write(s_.fd, wbuf_ + done, wlen_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      report_host_error(n < 0 ? errno : ENOSPC, true);
      error_ = true;
      // The unsent bytes are dropped, so a later flush, such as the one in finish, does not try
      // them again.
      wlen_ = 0;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  wlen_ = 0;
  return true;
}

long PosixStream::tell() {
  // Counts bytes as they will be stored: "a\nb" written to a text stream gives 4.
  if (s_.in_place) return static_cast<long>(held_.size() + wlen_);
  if (s_.kind != StreamKind::file) return -1;
  if (writing_) {
    if (!flush()) return -1;
    return static_cast<long>(lseek(s_.fd, 0, SEEK_CUR));
  }
  return static_cast<long>(rbase_ + static_cast<off_t>(rpos_));
}

bool PosixStream::seek(long position) {
  if (position < 0 || s_.kind != StreamKind::file || s_.in_place) return false;
  const auto target = static_cast<off_t>(position);
  // A target within the buffered block needs no system call: with rbase_ 1000 and rlen_ 500,
  // positions 1000 to 1500 only move rpos_, and at 1500 the next get refills.
  if (!writing_ && target >= rbase_ && target <= rbase_ + static_cast<off_t>(rlen_)) {
    rpos_ = static_cast<size_t>(target - rbase_);
    eof_ = false;
    return true;
  }
  if (writing_ && !flush()) return false;
  if (lseek(s_.fd, target, SEEK_SET) < 0) {
    report_host_error(errno, false);
    error_ = true;
    return false;
  }
  rbase_ = target;
  rpos_ = rlen_ = 0;
  writing_ = false;
  eof_ = false;
  return true;
}

bool PosixStream::commit() {
  if (s_.in_place) return commit_in_place();
  if (s_.temp_path.empty()) return flush() && !error_;
  if (committed_) return true;
  if (const int e = take_injected_fault(DOS_FAULT_WRITE)) {
    report_host_error(e, true);
    error_ = true;
  }
  if (error_ || !flush()) return false;
  // fsync comes before rename, so that a crash cannot leave the target's name on content not yet
  // written out.
  if (fsync(s_.fd) != 0 || rename(s_.temp_path.c_str(), s_.target_path.c_str()) != 0) {
    report_host_error(errno, true);
    error_ = true;
    return false;
  }
  committed_ = true;
  // The rename itself reaches the disk with the folder.
  const int dir = open(s_.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool PosixStream::commit_in_place() {
  if (committed_) return true;
  if (error_ || !flush()) return false;
  if (!write_in_place(s_.target_path, held_)) {
    report_host_error(errno, true);
    error_ = true;
    return false;
  }
  committed_ = true;
  return true;
}

// Does its work once, from the destructor at the latest; a second call returns true whatever the
// first gave.
bool PosixStream::finish() {
  if (finished_) return true;
  finished_ = true;
  bool ok = true;
  if (writing_ && wlen_ > 0) {
    if (const int e = take_injected_fault(DOS_FAULT_WRITE)) {
      report_host_error(e, true);
      error_ = true;
      wlen_ = 0;
    }
    ok = flush() && ok;
  }
  if (s_.fd >= 0) {
    if (close(s_.fd) != 0 && s_.writable && errno != EINTR) {
      report_host_error(errno, true);
      ok = false;
    }
    s_.fd = -1;
  }
  // The wait follows the close, as a child reading the other end until end of input would not exit
  // before it. A non-zero exit or death by a signal makes the result false.
  if (s_.child > 0) {
    int status = 0;
    while (waitpid(s_.child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    s_.child = -1;
  }
  if (!s_.temp_path.empty() && !committed_) unlink(s_.temp_path.c_str());
  return ok && !(s_.writable && error_);
}

}  // namespace platform
