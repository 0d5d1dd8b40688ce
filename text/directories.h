// Drives and directories as the program keeps them, and the device-error flag.
#pragma once
#include <cstdint>

constexpr int DIR_TEXT_SIZE = 94;
// A full DOS path ("C:\RADIO\MY.ICF") and its terminator.
constexpr int DOS_PATH_SIZE = 81;

struct DirRecord {
  int16_t drive;             // 1 = A
  char dir[DIR_TEXT_SIZE];   // without the drive letter; "\" for a root; "" = current
};
static_assert(sizeof(DirRecord) == 96);

// The folders the program keeps, and the device-error flag.
struct Directories {
  DirRecord start{};           // current when the program started
  DirRecord program{};         // where the program and its files are
  DirRecord program_drive{};   // the current folder of the program's drive at start
  DirRecord data{};            // where files are loaded from and saved to
  // Set by the critical-error handler when the host reports a device error.
  bool disk_error = false;
};

const Directories& directories();
void directories_reset();

const DirRecord& start_dir();
const DirRecord& program_dir();
const DirRecord& program_drive_dir();
const DirRecord& data_dir();
void start_dir_set(const DirRecord& dir);
void program_dir_set(const DirRecord& dir);
void program_drive_dir_set(const DirRecord& dir);
void data_dir_set(const DirRecord& dir);
// Each takes the current folder of the current drive (read_dir).
void start_dir_reread();
void program_dir_reread();
void program_drive_dir_reread();
void data_dir_reread();

bool disk_error();
void disk_error_set(bool error);
void critical_error_handler();

// The current folder of the current drive; when it cannot be read, the
// start folder (or, before that is known, the current drive as it stands).
void read_dir(DirRecord& out);
// Makes the drive and folder current; false when either cannot be.
bool enter_dir(DirRecord dir);
// false when the path's directory part does not fit the record (never cut).
bool dir_from_path(DirRecord& out, const char* full_path);
void strip_backslashes(char* text);
