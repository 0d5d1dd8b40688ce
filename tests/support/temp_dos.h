// A temporary folder tree seen through the real DOS view, for file-level
// tests of any module.
//
//   testsupport::TempDos disk("RADIO");          // a new folder as C:, with C:\RADIO current
//   disk.write("RADIO/MY.ICF", "20780001\r\n");  // a host file, '/'-separated, below C:
//   ... code under test uses platform::dos() ...
//   EXPECT_EQ(disk.read("RADIO/MY.ICF"), "...");
//
// C: is the temporary folder (the real home folder is never touched), Z:
// the host root as usual, B: the backup folder in the state folder
// ".state" below C:, and no other drive is mapped, whatever the
// environment says. Creating a TempDos installs its file system as
// platform::dos(); destroying it removes the folder and puts back the file
// system installed before (or one on which every call fails).
//
// Device errors are made with platform::dos_inject_fault (platform/posix/dos_posix.h):
//   platform::dos_inject_fault(platform::DOS_FAULT_WRITE);   // the next write fails with EIO
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs.h"
#include "platform/process.h"

namespace testsupport {

class TempDos {
 public:
  // `start`: the folder below the root of C: that is current at start ("" for the root); it is created.
  explicit TempDos(std::string_view start = "");
  ~TempDos();
  TempDos(const TempDos&) = delete;
  TempDos& operator=(const TempDos&) = delete;

  platform::DosFs& fs() { return *fs_; }
  // Host path of the root of C: (links resolved), and of a '/'-separated path below it.
  const std::string& root() const { return root_; }
  std::string host(std::string_view relative) const;

  // Host-side setup and inspection. Parents are created as needed; all
  // return false (read: "") on failure.
  bool make_dir(std::string_view relative);
  bool write(std::string_view relative, std::string_view bytes);
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  bool set_mode(std::string_view relative, mode_t mode);
  // Modification time, in local time.
  bool set_time(std::string_view relative, int year, int month, int day, int hour, int minute,
                int second);

  // Makes a DOS directory ("C:\\RADIO", "RADIO\\OLD") current, selecting its
  // drive; false (and a test failure) when that does not work.
  bool enter(const char* dos_directory);
  // The current drive's current directory ("C:\\RADIO").
  std::string current();
  // The names find_first/find_next return, in their order.
  std::vector<std::string> find_names(const char* pattern, uint8_t attributes);

  // A child program service that runs programs from this file system's
  // current directory (not installed; install it or call it directly).
  std::unique_ptr<platform::Process> make_process();

 private:
  std::string root_;
  std::unique_ptr<platform::DosFs> fs_;
  platform::DosFs* previous_ = nullptr;
};

}  // namespace testsupport
