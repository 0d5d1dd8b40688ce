// A DOS stream over a host file descriptor, with the text-mode translation
// of the DOS C libraries. Internal to the POSIX file system layer.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/dosfs.h"

namespace platform {

// Host errors and the DOS view of them.
int dos_error_of(int host_errno);
// EIO, a vanished medium and the like: what DOS reports through its
// critical-error handler. EROFS counts only for writes.
bool is_device_errno(int host_errno, bool writing);
// Maps a host error, calling the critical-error hook for device errors.
int report_host_error(int host_errno, bool writing);
// The injected fault for a call of `kind` (DOS_FAULT_*), or 0.
int take_injected_fault(unsigned kind);

enum class StreamKind {
  file,      // a host file
  device,    // a host device or pipe (no positions)
  empty,     // a device that has nothing to read and takes no writes
  printer,   // a socket to the print spooler `child`
};

struct StreamSetup {
  int fd = -1;
  StreamKind kind = StreamKind::file;
  bool readable = false;
  bool writable = false;
  bool text = false;
  pid_t child = -1;           // printer: the spooler, waited for on close
  std::string temp_path;      // open_replacing: the new file ...
  std::string target_path;    // ... and the file it replaces on commit
  std::string directory;      // ... and their folder
  bool in_place = false;      // open_replacing: target_path is written over on commit
};

class PosixStream final : public DosStream {
 public:
  explicit PosixStream(const StreamSetup& setup) : s_(setup) {}
  ~PosixStream() override;

  char* read_line(char* buffer, int size) override;
  size_t read(void* buffer, size_t size) override;
  bool write(const void* data, size_t size) override;
  long tell() override;
  bool seek(long position) override;
  bool at_end() override { return eof_; }
  bool failed() override { return error_; }
  void clear_error() override { error_ = eof_ = false; }

  // Writes out buffered data; false (and the error flag) on failure.
  bool flush();
  // open_replacing: flush, sync and move the new file over the old one
  // (in place: write the held data over it, after a backup).
  bool commit();
  // Flushes and closes; removes an uncommitted replacement. False when
  // buffered data could not be written or the spooler failed.
  bool finish();
  const StreamSetup& setup() const { return s_; }

 private:
  int get();
  bool fill(bool keep_current);
  bool start_reading();
  bool start_writing();
  bool put(unsigned char c);
  bool commit_in_place();

  StreamSetup s_;
  bool error_ = false;
  bool eof_ = false;
  bool committed_ = false;
  bool finished_ = false;
  bool writing_ = false;        // the last transfer was a write
  unsigned char rbuf_[4096];
  size_t rpos_ = 0, rlen_ = 0;
  off_t rbase_ = 0;             // file offset of rbuf_[0]
  unsigned char wbuf_[4096];
  size_t wlen_ = 0;
  std::string held_;            // in place: everything written, until commit
};

}  // namespace platform
