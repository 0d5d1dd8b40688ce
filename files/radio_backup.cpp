#include "files/radio_backup.h"

#include <cstdio>
#include <cstring>

#include "files/clone_file.h"
#include "platform/platform.h"
#include "screen/services.h"

namespace {

// Where the fields of a backup's name stand: "YYYY-MM-DDTHH-MM-SS-COMn.ICF".
constexpr char NAME_FORM[] = "####-##-##T##-##-##-COM#.ICF";
constexpr size_t PORT_DIGIT_AT = 23;
static_assert(sizeof NAME_FORM == BACKUP_NAME_SIZE);

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The oldest backups a pass over the folder finds, oldest first; a pass
// removes at most this many, so that any number goes in a few passes
// without holding every name.
constexpr int PRUNE_BATCH = 64;

struct PruneScan {
  const char* spared;
  char oldest[PRUNE_BATCH][BACKUP_NAME_SIZE];
  int held;
  int32_t matching;   // backups found, the spared one among them
};

void consider(const char* name, void* context) {
  PruneScan& scan = *static_cast<PruneScan*>(context);
  if (!is_backup_name(name)) return;
  ++scan.matching;
  if (scan.spared != nullptr && std::strcmp(name, scan.spared) == 0) return;
  // Insertion into the sorted batch; a name newer than all held is dropped
  // when the batch is full.
  int at = scan.held;
  while (at > 0 && std::strcmp(name, scan.oldest[at - 1]) < 0) --at;
  if (at >= PRUNE_BATCH) return;
  const int last = scan.held < PRUNE_BATCH ? scan.held : PRUNE_BATCH - 1;
  for (int i = last; i > at; --i) std::memcpy(scan.oldest[i], scan.oldest[i - 1], BACKUP_NAME_SIZE);
  std::memcpy(scan.oldest[at], name, BACKUP_NAME_SIZE);
  if (scan.held < PRUNE_BATCH) ++scan.held;
}

}  // namespace

bool backup_name(const platform::DateTime& when, int16_t port, char* out, size_t size) {
  if (out == nullptr || size < BACKUP_NAME_SIZE) return false;
  const bool in_range = when.year >= 0 && when.year <= 9999 && when.month >= 1 && when.month <= 12 &&
                        when.day >= 1 && when.day <= 31 && when.hour >= 0 && when.hour <= 23 &&
                        when.minute >= 0 && when.minute <= 59 && when.second >= 0 &&
                        when.second <= 59 && (port == 0 || port == 1);
  if (!in_range) return false;
  const int n = std::snprintf(out, size, "%04d-%02d-%02dT%02d-%02d-%02d-COM%d.ICF", when.year,
                              when.month, when.day, when.hour, when.minute, when.second, port + 1);
  return n == static_cast<int>(BACKUP_NAME_SIZE - 1);
}

bool is_backup_name(const char* name) {
  if (name == nullptr) return false;
  for (size_t i = 0; i + 1 < BACKUP_NAME_SIZE; ++i) {
    const char c = name[i];
    if (c == '\0') return false;
    if (i == PORT_DIGIT_AT) {
      if (c != '1' && c != '2') return false;
    } else if (NAME_FORM[i] == '#' ? !is_digit(c) : c != NAME_FORM[i]) {
      return false;
    }
  }
  return name[BACKUP_NAME_SIZE - 1] == '\0';
}

int32_t radio_backups_prune(int16_t kept, const char* spared) {
  if (kept < 0) kept = 0;
  int32_t removed = 0;
  static PruneScan scan;   // large for the stack of a handler
  for (;;) {
    scan.spared = spared;
    scan.held = 0;
    scan.matching = 0;
    if (platform::dos().list_backups(consider, &scan) != 0) break;
    const int32_t excess = scan.matching - kept;
    const int32_t now = excess < scan.held ? excess : scan.held;
    if (now <= 0) break;
    for (int32_t i = 0; i < now; ++i) {
      if (platform::dos().remove_backup(scan.oldest[i]) != 0) return removed;
      ++removed;
    }
  }
  return removed;
}

BackupResult radio_backup_write(const CloneImage& image, int16_t port, int16_t kept) {
  if (kept <= 0) {
    radio_backups_prune(0, nullptr);
    return BackupResult::none_kept;
  }
  platform::DateTime now{};
  char name[BACKUP_NAME_SIZE];
  if (!platform::clock().date_time(now) || !backup_name(now, port, name, sizeof name))
    return BackupResult::failed;
  // The writer normalises what it writes: a copy, so that the image stays.
  CloneImage copy = image;
  disk_error_set(false);
  if (!icf_write_stream(platform::dos().open_backup(name), copy, IcfMode::clone, 1, 0))
    return BackupResult::failed;
  radio_backups_prune(kept, name);
  return BackupResult::written;
}
