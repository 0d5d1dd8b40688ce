// Saving over a file that a new file cannot replace: its folder takes no
// new file, or it has other hard links that a rename would leave holding
// the old content. Such a file is written in place, after a synced backup
// of its old content. Internal to the POSIX file system layer.
#pragma once
#include <string>

namespace platform {

// The host error of creating a new file that means the folder takes none
// (no write access to it): the file can still be written in place.
bool folder_takes_no_new_file(int host_errno);

// Where backups go when the file's own folder takes none:
// $XDG_STATE_HOME/kp5730/backups, ~/.local/state when that is not set.
std::string backup_folder();
// The program's own host state folder: $XDG_STATE_HOME/kp5730, or
// ~/.local/state/kp5730 when that is not set or not absolute; "" when
// there is no home folder.
std::string state_folder();

// Writes `data` over the existing host file `target` in place: first a
// copy of its old content beside it (NAME~, else NAME.~N~) or, where its
// folder takes no new file, in backup_folder(), synced; then the new
// content, synced. The backup is removed once the file holds the new
// content. On a failure the old content is written back, and the backup
// stays when even that fails. false, with errno set, on a failure.
bool write_in_place(const std::string& target, const std::string& data);

}  // namespace platform
