// The POSIX DOS services: the DOS view of the host file system, child
// programs and the (empty) port table.
//
// Drives. C: is the user's home folder, Z: the host root. The environment
// variable KP5730_DRIVES maps further letters, or other folders to C: and
// Z:, as letter=folder pairs separated by ';':
//     KP5730_DRIVES="D=/media/stick;E=/srv/radio"
// A host path is shown on the drive whose folder holds it most closely
// (the longest folder wins, the lower letter on a tie), so anything inside
// the home folder is shown on C:.
//
// Names. Host names that are 8.3 names are shown upper-cased; all others
// get a short alias NAME~N.EXT. Of names that differ only in case, the
// one spelled in upper case (else the lowest by bytes) keeps the plain
// name and the others get aliases. Aliases are numbered in byte order of
// the host names, so a directory holding the same names shows the same
// aliases in every run; within a run a number is never given to another
// file, even after its own file is gone.
//
// Listings: ".", "..", then directories, then files, each group sorted by
// its 8.3 name.
#pragma once
#include <memory>

#include "platform/dosfs.h"
#include "platform/ports.h"
#include "platform/process.h"

namespace platform {

struct PosixDosConfig {
  const char* home = nullptr;     // host folder of C:; nullptr: $HOME
  const char* drives = nullptr;   // as KP5730_DRIVES; nullptr: that variable
  const char* start = nullptr;    // host folder current at start; nullptr: the process's
  const char* state = nullptr;    // the program's state folder; nullptr: state_folder()
};

std::unique_ptr<DosFs> make_posix_dos_fs(const PosixDosConfig& config);
// The child program service runs programs from `fs`'s current directory;
// `fs` must come from make_posix_dos_fs and outlive it. `argv0` is used
// for the program's own path where the host cannot tell it otherwise.
std::unique_ptr<Process> make_posix_process(DosFs& fs, const char* argv0);
std::unique_ptr<Ports> make_posix_ports();

// Device errors cannot be produced on demand on a real disk: these make the
// next `count` calls of the given kinds fail as if the host had reported
// `host_errno` (EIO unless told otherwise), through the same path as a real
// error (the critical-error hook is called for device errors).
enum : unsigned {
  DOS_FAULT_OPEN = 1,        // open, open_replacing
  DOS_FAULT_READ = 2,        // read, read_line
  DOS_FAULT_WRITE = 4,       // write, and the flush in commit/close
  DOS_FAULT_DIRECTORY = 8,   // current_directory, change/make_directory, exists,
                             // remove, rename, find_first
  DOS_FAULT_CREATE = 16,     // a new file beside one being saved over (its
                             // replacement, its backup), as in a folder
                             // without write access: give EACCES
};
void dos_inject_fault(unsigned kinds, int host_errno = 0, int count = 1);
void dos_clear_faults();

}  // namespace platform
