// The DOS view of the host file system: drives, directories, directory
// search, files in text and binary mode, and the DOS device names.
//
// Paths are DOS paths: drive letters, backslashes, 8.3 names, compared
// without regard to case. How they map onto the host is the
// implementation's business (platform/posix/).
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// DOS file attribute bits.
constexpr uint8_t ATTR_READ_ONLY = 0x01;
constexpr uint8_t ATTR_HIDDEN = 0x02;
constexpr uint8_t ATTR_SYSTEM = 0x04;
constexpr uint8_t ATTR_VOLUME = 0x08;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
constexpr uint8_t ATTR_ARCHIVE = 0x20;
constexpr uint8_t ATTR_DEVICE = 0x40;

// DOS error numbers.
constexpr int DOS_OK = 0;
constexpr int DOS_FILE_NOT_FOUND = 2;
constexpr int DOS_PATH_NOT_FOUND = 3;
constexpr int DOS_TOO_MANY_OPEN_FILES = 4;
constexpr int DOS_ACCESS_DENIED = 5;
constexpr int DOS_NOT_ENOUGH_MEMORY = 8;
constexpr int DOS_INVALID_DRIVE = 15;
constexpr int DOS_NO_MORE_FILES = 18;
constexpr int DOS_NOT_READY = 21;
constexpr int DOS_FILE_EXISTS = 80;

// One directory entry, as find-first/find-next fill it.
struct FindEntry {
  char name[13];   // 8.3 name, upper case, NUL-terminated
  uint8_t attributes;
  uint16_t time;   // packed DOS time: hour << 11 | minute << 5 | second / 2
  uint16_t date;   // packed DOS date: (year - 1980) << 9 | month << 5 | day
  uint32_t size;
};

// An open file or device. Text mode (modes without "b") writes each line
// feed as CR LF and reads CR LF as a line feed, as DOS C libraries do.
class DosStream {
 public:
  virtual ~DosStream() = default;
  // Reads at most size - 1 characters, up to and including a line feed,
  // and terminates the buffer. nullptr at end of file or on an error.
  virtual char* read_line(char* buffer, int size) = 0;
  // Reads up to `size` bytes; returns how many were read.
  virtual size_t read(void* buffer, size_t size) = 0;
  // Writes all `size` bytes; false when that failed.
  virtual bool write(const void* data, size_t size) = 0;
  // Position as a byte offset of the file; -1 on an error.
  virtual long tell() = 0;
  // Moves to a position taken with tell(); false on an error.
  virtual bool seek(long position) = 0;
  virtual bool at_end() = 0;
  virtual bool failed() = 0;
  virtual void clear_error() = 0;
};

class DosFs {
 public:
  virtual ~DosFs() = default;

  // Drives are numbered from 1 (A). Selecting a drive that does not exist
  // leaves the current drive as it was.
  virtual int current_drive() = 0;
  virtual void select_drive(int drive) = 0;

  // The current directory of the current drive as a full path with drive
  // letter ("C:\RADIO", "Z:\"). 0, or a DOS error number (3 when it does
  // not fit into `size` bytes with its terminator).
  virtual int current_directory(char* out, int size) = 0;
  // chdir: 0 or a DOS error number. A path with a drive letter changes that
  // drive's current directory, not the current drive.
  virtual int change_directory(const char* path) = 0;
  virtual int make_directory(const char* path) = 0;

  // The existence test (access mode 0): false for devices, as under DOS.
  virtual bool exists(const char* path) = 0;
  virtual int remove_file(const char* path) = 0;
  virtual int rename_file(const char* from, const char* to) = 0;

  // fopen: modes "r", "rt", "w", "wt", "a", "at", "rb", "wb", "ab".
  // nullptr on failure; last_error() then tells why.
  virtual DosStream* open(const char* path, const char* mode) = 0;
  // A new file that replaces `path` only when commit() succeeds: the data
  // is written beside it and moved over it once it is on disk. Closing a
  // stream that was not committed removes the new file and leaves `path`.
  // Where no new file can replace it (its folder takes none, or it has
  // other hard links), commit() writes it in place after a backup of the
  // old content, which comes back if the write fails.
  virtual DosStream* open_replacing(const char* path, bool text_mode) = 0;
  virtual bool commit(DosStream* stream) = 0;
  // Removes the new files that writes through open_replacing left in the
  // current directory when their process was killed (open_replacing does
  // the same in the folder it writes to).
  virtual void remove_abandoned_files() {}
  // fclose: false when buffered data could not be written. Deletes the stream.
  virtual bool close(DosStream* stream) = 0;

  // findfirst/findnext with DOS attribute-mask semantics. 0, or a DOS
  // error number (18 when there are no more entries).
  virtual int find_first(const char* pattern, uint8_t attributes, FindEntry& entry) = 0;
  virtual int find_next(FindEntry& entry) = 0;

  // The DOS path of a host path ("/" separators, long names; relative to
  // the folder the program was started in), into `out`: the DOS names of
  // its folders and of its last component, which may be missing if it is
  // a DOS name itself ("C:\RADIO\RADIOB~1.ICF"). `is_folder` tells that
  // it names a folder. 0; 2 when the last component is missing and no DOS
  // name; 3 when a folder is missing, lies on no drive or the path is too
  // long for DOS.
  virtual int dos_path_of_host(const char* host_path, char* out, int size, bool& is_folder) {
    (void)host_path;
    (void)out;
    (void)size;
    is_folder = false;
    return DOS_PATH_NOT_FOUND;
  }

  // Rescue files: the unsaved work that an end from outside (a hang-up,
  // SIGTERM, the terminal lost) leaves is written into the host's state
  // folder of the program ($XDG_STATE_HOME/kp5730/rescue, or
  // ~/.local/state/kp5730/rescue when that variable is unset or not an
  // absolute path). rescue_folder: its DOS path; false when it does not
  // exist or lies on no drive.
  virtual bool rescue_folder(char* out, int size) {
    (void)out;
    (void)size;
    return false;
  }
  // A new, empty file in that folder (made when missing), named after the
  // DOS file name `name` and the local date and time
  // ("NONAME-20261225-021530.ICF", then "...-2.ICF" and so on when that
  // exists): never a file that was there. Its DOS path; false when it
  // cannot be made.
  virtual bool new_rescue_file(const char* name, char* out, int size) {
    (void)name;
    (void)out;
    (void)size;
    return false;
  }

  // Radio-read backups: clone data files kept in the host's state folder
  // of the program ($XDG_STATE_HOME/kp5730/backups, or
  // ~/.local/state/kp5730/backups, as for the rescue files), which drive
  // B: shows unless KP5730_DRIVES maps B elsewhere. Names are host names
  // of that folder, without a folder part; they need not be DOS names.
  //
  // A new file of that name, text mode, that replaces any file of the name
  // on commit() as open_replacing's does; the folder is made (for the user
  // alone) when missing. nullptr when it cannot be made.
  virtual DosStream* open_backup(const char* name) {
    (void)name;
    return nullptr;
  }
  // Calls `each` with the name of every file in that folder, in no set
  // order (none when the folder is missing). 0, or a DOS error number.
  virtual int list_backups(void (*each)(const char* name, void* context), void* context) {
    (void)each;
    (void)context;
    return DOS_PATH_NOT_FOUND;
  }
  // Removes one file of that folder: 0, or a DOS error number.
  virtual int remove_backup(const char* name) {
    (void)name;
    return DOS_PATH_NOT_FOUND;
  }

  // The DOS error number of the last failed call.
  virtual int last_error() = 0;
};

}  // namespace platform
