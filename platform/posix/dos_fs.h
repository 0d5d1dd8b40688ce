// The DOS view of the host file system. Internal to platform/posix; other
// code uses platform/dosfs.h and the factory in dos_posix.h.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dosfs.h"
#include "platform/posix/dos_names.h"
#include "platform/posix/dos_posix.h"

namespace platform {

// DOS limits: a directory's text after "X:\" and a whole path.
constexpr size_t DOS_MAX_DIR = 63;
constexpr size_t DOS_MAX_PATH = 79;

// DOS names of one host folder.
struct DirTable {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  timespec built{};                                // when the folder was read
  std::map<std::string, std::string> by_dos;       // DOS name -> host name, entries present now
  std::map<std::string, std::string> dos_of;       // host name -> DOS name, entries seen this run
  std::set<std::string> aliases;                   // aliases given out this run, never reused
};

// A DOS path resolved against the host.
struct Resolved {
  int drive = 0;
  std::vector<std::string> dir_text;   // display names of the folder's components
  std::string dir_host;                // host path of the folder
  std::string parent_host;             // its parent's (the folder itself at a root)
  std::string name;                    // last component as given; empty for a root
  std::string host_name;               // its host name; empty when missing
  dosnames::DeviceId device = dosnames::DEVICE_NONE;
  std::string host() const;            // dir_host + host_name
};

// A host program by name in the absolute folders of $PATH (empty and
// relative elements are skipped), or a host path with a '/' as it is.
bool find_host_program(const char* name, std::string& out);

class PosixDosFs final : public DosFs {
 public:
  explicit PosixDosFs(const PosixDosConfig& config);

  int current_drive() override { return drive_; }
  void select_drive(int drive) override;
  int current_directory(char* out, int size) override;
  int change_directory(const char* path) override;
  int make_directory(const char* path) override;
  bool exists(const char* path) override;
  int remove_file(const char* path) override;
  int rename_file(const char* from, const char* to) override;
  DosStream* open(const char* path, const char* mode) override;
  DosStream* open_replacing(const char* path, bool text_mode) override;
  bool commit(DosStream* stream) override;
  void remove_abandoned_files() override;
  bool close(DosStream* stream) override;
  int find_first(const char* pattern, uint8_t attributes, FindEntry& entry) override;
  int find_next(FindEntry& entry) override;
  int last_error() override { return error_; }
  int dos_path_of_host(const char* host_path, char* out, int size, bool& is_folder) override;
  bool rescue_folder(char* out, int size) override;
  bool new_rescue_file(const char* name, char* out, int size) override;
  DosStream* open_backup(const char* name) override;
  int list_backups(void (*each)(const char* name, void* context), void* context) override;
  int remove_backup(const char* name) override;

  // For the child program service.
  // The host folder of the current directory of the current drive.
  int current_host_folder(std::string& host);
  // A file named by a DOS path: 0 and its host path, or a DOS error.
  int resolve_existing(const char* path, std::string& host, bool& is_directory);
  // A host path shown in the DOS view ("C:\radio\KP5730"); false when no
  // drive holds it or it is too long for DOS.
  bool host_to_dos(const std::string& host_path, std::string& dos);

 private:
  struct Drive {
    bool mapped = false;
    std::string root;                  // host folder, no trailing '/' but for "/"
    std::string real_root;             // the same with links resolved
    std::vector<std::string> cwd;      // display names below the root
  };
  struct Search {
    const FindEntry* owner = nullptr;
    unsigned long used = 0;            // 0: free
    std::vector<FindEntry> entries;
    size_t next = 0;
  };

  int fail(int dos_error);
  // The host folder of the radio-read backups; "" when there is no state folder.
  std::string backups_folder() const;
  DirTable* table_for(const std::string& host_dir, int& error);
  void refresh(DirTable& table, const std::string& host_dir, int& error);
  void forget(const std::string& host_dir);
  // The new files of open_replacing in `host_dir` whose process has ended.
  void remove_abandoned_in(const std::string& host_dir);
  std::string display_name(const DirTable& table, const std::string& host_name) const;
  // Splits a DOS path into drive and normalised components.
  // A bare "X:" stands for that drive's current directory only when
  // `bare_drive` is set.
  int parse(const char* path, int& drive, std::vector<std::string>& parts,
            bool bare_drive = false) const;
  // Follows components from the root of a drive; all must be folders.
  int walk(int drive, const std::vector<std::string>& parts, size_t count, Resolved& out);
  // The folder part must exist; the last component may be missing.
  int resolve(const char* path, Resolved& out);
  DosStream* open_device(dosnames::DeviceId device, bool read_only, bool text);
  DosStream* open_host(const Resolved& r, const char* mode);
  // open_replacing for a file that is written over in place on commit.
  DosStream* open_in_place(const std::string& target, const std::string& folder, bool text_mode);
  // The stream on a new file `temp` in `folder` that replaces `target` on commit.
  DosStream* replacing_stream(int fd, const std::string& temp, const std::string& target,
                              const std::string& folder, bool text_mode);
  uint8_t attributes_of(const std::string& host_name, const struct stat& st, bool volume_read_only,
                        const std::string& host_path) const;

  Drive drives_[26];
  std::string start_host_;            // host folder current at start
  std::string state_;                 // the program's state folder (rescue files, backups)
  int drive_ = 3;
  int error_ = 0;
  std::map<std::pair<dev_t, ino_t>, DirTable> tables_;
  Search searches_[8];
  unsigned long search_clock_ = 0;
  unsigned long temp_counter_ = 0;

  int create_new_file_in(const std::string& folder, mode_t mode, std::string& temp);
};

}  // namespace platform
