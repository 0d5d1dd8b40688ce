// Radio-read backups: every image read from the radio is also kept,
// unasked, as a clone data file in the backup folder (platform/dosfs.h),
// named by the local date and time of the read and the port
// ("2026-12-25T10-42-07-COM1.ICF"); only the newest few are kept.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/clone_image.h"

namespace platform {
struct DateTime;
}

// "2026-12-25T10-42-07-COM1.ICF" and its terminator.
constexpr size_t BACKUP_NAME_SIZE = 29;

// The name of a backup read at `when` from COM1 (port 0) or COM2 (1);
// false when `out` is too small or the date, time or port are out of range.
bool backup_name(const platform::DateTime& when, int16_t port, char* out, size_t size);
// Whether `name` has exactly the form backup_name gives: only files of
// such names are ever removed.
bool is_backup_name(const char* name);

enum class BackupResult {
  written,
  none_kept,   // `kept` is 0: nothing written, no backup left
  failed,      // no backup written; the folder is as it was
};

// Writes `image` as Save writes it (the image itself is left as it is)
// under the name of a read now from `port`, then keeps the newest `kept`
// backups, the one just written always among them.
BackupResult radio_backup_write(const CloneImage& image, int16_t port, int16_t kept);

// Removes the oldest backups (by the date and time in their names) beyond
// the newest `kept`, never `spared` (nullptr: none); files of other names
// stay. The number removed; it stops at the first removal that fails.
int32_t radio_backups_prune(int16_t kept, const char* spared);
