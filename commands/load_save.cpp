/*
 * Moves clone data between a file and the main image, and turns the result bits into messages. The
 * commands ask first where data could be lost and pass load_file or save_file on as the yes
 * action, so both take no arguments and find the name through file_target. Both call
 * after_image_replaced whether or not the transfer worked; only a success marks the document
 * saved, updates the undo state and records the file name. Names are relative, so the right
 * directory must be current beforehand.
 */
#include "commands/load_save.h"

#include <cstdio>
#include <cstring>

#include "commands/file_line.h"
#include "commands/image_events.h"
#include "commands/screen_handler.h"
#include "commands/undo_commands.h"
#include "text/directories.h"
#include "text/dos_path.h"
#include "files/clone_file.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "text/text_fields.h"
#include "platform/platform.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

void nothing() {}

void show_key(const char* key) { show_message(text_line(key)); }

// The completion message, the file name's backquotes doubled so that they
// show as they are.
void show_completed(const char* format) {
  // Twice the name size, since a name made up of backquotes doubles in length.
  char name[2 * FILE_NAME_SIZE];
  escape_backquotes(name, sizeof name, file_target());
  char text[MESSAGE_MAX + 1];
  std::snprintf(text, sizeof text, format, name);
  show_message(text);
}

// The file just loaded or saved is the current file; its folder is the
// current directory, where it was read or written.
void take_file_name() {
  DirRecord dir{};
  read_dir(dir);
  document_set_file(file_target(), &dir);
}

}  // namespace

void load_command() {
  if (document().modified)
    ask_question(keys::ask_load_file, load_file, nothing);
  else
    load_file();
}

void load_file() {
  show_key(keys::file_wait);
  repaint_screen();
  enter_dir(data_dir());
  // The reader keeps its backup of the main image in the saved image; the
  // baseline of `modified` must survive a load that fails.
  const Document& doc = document();
  // A full copy, not a pointer: icf_read overwrites what doc.saved points to.
  const CloneImage baseline = *doc.saved;
  const int16_t result = icf_read(file_target(), *doc.main, IcfMode::clone, nullptr);
  after_image_replaced();
  // Entered again because take_file_name records whatever directory is current at that point.
  enter_dir(data_dir());
  if (result != 0) {
    *doc.saved = baseline;
    load_error_message(result);
  } else {
    document_mark_saved();
    undo_restart();
    sheets_rebuild_tables();
    back_to_channel_list();
    take_file_name();
    show_completed(" Loading completed: %s");
  }
  flush_keys();
}

void write_asking_first(void (*write)()) {
  if (file_exists(file_target())) {
    char path[DOS_PATH_SIZE + FILE_NAME_SIZE];
    full_path(data_dir(), file_target(), path, sizeof path);
    ask_question_about(keys::ask_save_file, path, write, nothing);
  } else {
    write();
  }
}

bool target_is_a_device() {
  // A regular file ends the check here, so only a name without a file is tried. Opening for
  // reading does not create one.
  if (file_exists(file_target())) return false;
  // Not a file, but something that opens: a device such as the printer.
  platform::DosStream* device = platform::dos().open(file_target(), "rb");
  if (device == nullptr) return false;
  platform::dos().close(device);
  show_key(keys::file_is_device);
  flush_keys();
  return true;
}

void save_command() { write_asking_first(save_file); }

void save_file() {
  // Checked before icf_write, so that no clone data is sent to a device.
  if (target_is_a_device()) return;
  const bool written = icf_write(file_target(), *document().main, IcfMode::clone, 1, 0);
  after_image_replaced();
  if (!written) {
    show_key(keys::file_unwritable);
  } else {
    document_mark_saved();
    undo_saved();
    back_to_channel_list();
    take_file_name();
    show_completed(" Saving completed: %s");
    sheet_fill_gutter(root_sheet(), true);
  }
  flush_keys();
}

void load_error_message(int16_t result) {
  // Keeps the 16 bits as they are, so a negative result can be tested bit by bit. The first match
  // wins: with ICF_MISSING and ICF_BAD_FORMAT both set, only the missing file is reported. Zero
  // shows nothing.
  const uint16_t bits = static_cast<uint16_t>(result);
  const char* key = nullptr;
  if (bits & ICF_MISSING)
    key = keys::file_not_found;
  else if (bits & ICF_CANNOT_OPEN)
    key = keys::file_unreadable;
  else if (bits & (ICF_ERROR_REPORT_LOW | ICF_BAD_FORMAT))
    key = keys::file_not_clone_data;
  else if (bits & ICF_OUTSIDE_MAP)
    key = keys::file_outside_map;
  else if (bits & ICF_MAP_MISSING)
    key = keys::file_map_missing;
  else if (bits & (ICF_OTHER_MODEL | ICF_BAD_TAG))
    key = keys::file_not_clone_data;
  else if (bits != 0)
    key = keys::file_unreadable;   // a failure is never passed over in silence
  if (key != nullptr) show_key(key);
}

void identity_error_message(int16_t result) {
  const uint16_t bits = static_cast<uint16_t>(result);
  const char* key = nullptr;
  if (bits & HEADER_CANNOT_OPEN)
    key = keys::file_unreadable;
  else if (bits & HEADER_ERROR_REPORT)
    key = keys::identity_link_failed;
  else if (bits & (HEADER_OTHER_MODEL | HEADER_REVISION))
    key = keys::identity_other_model;
  else if (bits & HEADER_OTHER_REVISION)
    key = keys::identity_other_revision;
  else if (bits != 0)
    key = keys::file_unreadable;
  if (key != nullptr) show_key(key);
}

void load_command_line_file() {
  file_set_target(document().file_name);
  // The target is already set here, so it stays set even when the directory cannot be entered and
  // nothing is loaded.
  if (!enter_dir(data_dir())) {
    data_dir_set(start_dir());
    show_key(keys::folder_error);
    return;
  }
  data_dir_reread();
  load_file();
}
