/*
 * Writes the main image to a rescue file when it holds unsaved changes, and on a later start looks
 * for such files and points the data folder at them. The search leaves the folder and a flag in
 * the shared state, and offer_rescue_folder uses them, so it has no effect until
 * rescue_files_waiting has found something.
 */
#include "commands/rescue.h"

#include <cstring>

#include "text/directories.h"
#include "image/document.h"
#include "files/clone_file.h"
#include "image/clone_image.h"
#include "text/text_fields.h"
#include "text/text_utils.h"
#include "platform/platform.h"

namespace {

constexpr char UNNAMED_FILE[] = "NONAME.ICF";

// What the start found in the rescue folder, until the load list opens.
struct RescueState {
  bool offer_pending = false;
  char folder[DOS_PATH_SIZE + 2] = "";   // with its last backslash
};

RescueState state;

bool has_unsaved_changes() {
  const Document& doc = document();
  if (doc.main == nullptr || doc.saved == nullptr) return false;
  // The modified flag can lag behind an edit, since the key loop sets it only after the cell has
  // handled the key, so the bytes are compared too.
  return doc.modified ||
         std::memcmp(doc.main->radio_memory, doc.saved->radio_memory, RADIO_MEMORY_SIZE) != 0;
}

}  // namespace

void rescue_unsaved_image() {
  if (!has_unsaved_changes()) return;
  char path[DOS_PATH_SIZE + 1];
  const char* name = document().file_name[0] != '\0' ? document().file_name : UNNAMED_FILE;
  if (!platform::dos().new_rescue_file(name, path, sizeof path)) return;
  icf_write(path, *document().main, IcfMode::clone, 1, 0);
}

bool rescue_files_waiting() {
  char folder[DOS_PATH_SIZE + 1];
  if (!platform::dos().rescue_folder(folder, sizeof folder)) return false;
  char pattern[DOS_PATH_SIZE + 8];
  copy_limited(pattern, sizeof pattern, folder, DOS_PATH_SIZE);
  const size_t n = std::strlen(pattern);
  // Seven bytes cover the backslash, the five characters of the file mask and the closing null.
  if (n == 0 || n + 7 > sizeof pattern) return false;
  if (pattern[n - 1] != '\\') std::strcat(pattern, "\\");
  if (!copy_text_fitting(state.folder, sizeof state.folder, pattern)) return false;
  std::strcat(pattern, "*.ICF");
  platform::FindEntry entry{};
  state.offer_pending = platform::dos().find_first(pattern, 0, entry) == 0;
  return state.offer_pending;
}

void offer_rescue_folder() {
  if (!state.offer_pending) return;
  state.offer_pending = false;
  DirRecord dir{};
  if (dir_from_path(dir, state.folder)) data_dir_set(dir);
}

void rescue_reset() { state = RescueState{}; }
