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

extern DirRecord start_dir;
extern DirRecord program_dir;
extern DirRecord program_drive_dir;
extern DirRecord data_dir;

// Set by the critical-error handler when the host reports a device error.
extern int16_t disk_error_flag;
void critical_error_handler();

void read_dir(DirRecord& out);
int16_t enter_dir(DirRecord dir);
// false when the path's directory part does not fit the record (never cut).
bool dir_from_path(DirRecord& out, const char* full_path);
void strip_backslashes(char* text);
