#include "commands/file_line.h"

#include <algorithm>
#include <cstring>

#include "text/directories.h"
#include "text/dos_path.h"
#include "text/text_utils.h"
#include "commands/dispatcher.h"
#include "files/clone_file.h"
#include "commands/compare.h"
#include "commands/csv_commands.h"
#include "commands/load_save.h"
#include "text/text_fields.h"
#include "platform/platform.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "text/char_allowed.h"
#include "sheets/file_selector.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "sheets/text_entry.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"
#include "image/document.h"

namespace {

constexpr int16_t NAME_LINE_WIDTH = 78;
static_assert(CELL_TEXT_SIZE >= 2 * NAME_LINE_WIDTH + 1, "a name line of backquotes fits");
constexpr size_t TYPED_SIZE = 257;     // the typed text: up to 256 characters
constexpr size_t DIR_PART_MAX = 120;   // of it taken as a directory
constexpr int16_t LIST_ROWS = 100;
constexpr int16_t NAME_FIELD = 12;

// What the name line found for the typed text.
enum class TypedResult : int16_t { file, directory, not_found, folder_error };

void nothing() {}

struct FileLineState {
  // The File menu's command the name line and the list carry out.
  FileCommand command = FileCommand::none;
  // The text the name line starts from: a pattern, a name or a full path.
  char file_entry[FILE_ENTRY_SIZE] = "*.ICF";
  // Set by the delete command: the name line confirms itself once.
  bool auto_confirm = false;
  // The 8.3 name the command acts on, relative to data_dir.
  char target[FILE_NAME_SIZE] = "";
  // The typed text the name line keeps after "File not found." or "Cannot
  // change to that folder.", so that it can be mended rather than typed again.
  char kept_typed[TYPED_SIZE] = "";
};

FileLineState state;

void run_file_command() {
  switch (state.command) {
    case FileCommand::load: load_command(); break;
    case FileCommand::save: save_command(); break;
    case FileCommand::erase: file_delete_command(); break;
    case FileCommand::compare: compare_command(); break;
    case FileCommand::export_csv: csv_export_command(); break;
    case FileCommand::import_csv: csv_import_command(); break;
    case FileCommand::none: break;
  }
}

bool is_csv_command(FileCommand command) {
  return command == FileCommand::export_csv || command == FileCommand::import_csv;
}

// The list's pattern, and the extension a name typed without one gets.
const char* command_pattern() { return is_csv_command(state.command) ? CSV_FILE_PATTERN : FILE_PATTERN; }
const char* command_extension() { return command_pattern() + 1; }

// What the name line shows and starts editing from: the kept typed text,
// or the entry in data_dir (an entry that is a full path as it is).
void name_line_text(char* out, size_t size) {
  const char* entry = state.file_entry;
  if (state.kept_typed[0] != '\0')
    copy_text_fitting(out, size, state.kept_typed);
  else if (entry[0] != '\0' && entry[1] == ':')
    copy_text_fitting(out, size, entry);
  else
    full_path(data_dir(), entry, out, size);
}

// The typed text names a folder of the current directory (one that could
// not be entered).
bool names_folder(const char* typed) {
  char path[TYPED_SIZE];
  copy_text_fitting(path, sizeof path, typed);
  if (std::strlen(path) > 3 || path[1] != ':') strip_backslashes(path);
  if (path[0] == '\0') return false;
  platform::FindEntry entry{};
  return platform::dos().find_first(path, platform::ATTR_DIRECTORY, entry) == 0 &&
         (entry.attributes & platform::ATTR_DIRECTORY) != 0;
}

// A row of the list that names a directory ("<DIR>" after the name).
bool directory_row(Window* list, int16_t row) {
  char mark[6];
  window_read_text(list, NAME_FIELD + 1, row, 5, mark);
  return std::strcmp(mark, "<DIR>") == 0;
}

bool has_wildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

bool ends_with(const char* text, const char* end) {
  const size_t n = std::strlen(text), m = std::strlen(end);
  return n >= m && std::strcmp(text + n - m, end) == 0;
}

void append(char* text, size_t size, const char* more) {
  const size_t n = std::strlen(text);
  if (n + 1 < size) copy_limited(text + n, size - n, more, static_cast<int16_t>(size - n - 1));
}

bool append_fits(char* text, size_t size, const char* more) {
  if (std::strlen(text) + std::strlen(more) + 1 > size) return false;
  append(text, size, more);
  return true;
}

// The characters a file name may hold besides letters and digits.
void file_chars(char* out, size_t size) {
  copy_limited(out, size, text_line(keys::file_chars), static_cast<int16_t>(size - 1));
  strip_newlines(out);
}

// Opens the file list under the name line on data_dir, the cursor on the
// first file (not on a directory).
void open_file_list() {
  Sheet* list = sheet_at(SheetId::file_list);
  list->rows = LIST_ROWS;
  list->cur_row = 0;
  sheet_set_state(list, SheetState::active);
  enter_dir(data_dir());
  data_dir_reread();
  if (list->window == nullptr) return;
  list->rows = file_list_fill(list->window, data_dir(), state.file_entry);
  const int16_t width = static_cast<int16_t>(std::min<int>(list->window->buf_cols, 255));
  for (int16_t row = 0; row < std::min<int16_t>(list->rows, LIST_ROWS); ++row) {
    char text[256];
    window_read_text(list->window, 0, row, width, text);
    trim_text(text);
    if (text[0] != '\0' && std::strstr(text, "<DIR>") == nullptr) {
      sheet_move_cursor(list, list->cur_col, row);
      break;
    }
  }
  sheet_post(list, PostMode::child, SheetState::shown);
  preview_start(list, &data_dir());
}

// The typed text as a directory (not for save): true, with data_dir made
// that directory, when it can be entered.
bool enter_typed_directory(const char* typed) {
  char path[DIR_PART_MAX + 2];
  copy_limited(path, sizeof path, typed, static_cast<int16_t>(DIR_PART_MAX));
  if (!ends_with(path, ":") && !ends_with(path, "\\")) append(path, sizeof path, "\\");
  DirRecord dir{};
  char name[FILE_NAME_SIZE];
  if (!split_path(path, dir, name, sizeof name) || enter_dir(dir) != 0) return false;
  data_dir_reread();
  return true;
}

// A key that edits or confirms the name line: the typed text is taken as
// a directory, a pattern or a file, and `cell` becomes what the line shows.
void take_typed(Sheet* sheet, uint16_t key, bool valid, const char* extra, char* cell,
                size_t cell_size) {
  TypedResult result = TypedResult::not_found;
  disk_error_set(false);
  state.kept_typed[0] = '\0';
  char typed[TYPED_SIZE];
  copy_text_fitting(typed, sizeof typed, cell);
  if (key != KEY_ENTER) {
    const int16_t start = valid ? 0 : static_cast<int16_t>(std::strlen(typed));
    const auto edited = edit_cell(sheet, NAME_LINE_WIDTH, start, CharClass::alnum, extra, typed, key);
    copy_limited(typed, sizeof typed, edited.text, EDIT_MAX_LEN);
  }
  if (typed[0] == EDIT_CANCELLED) {
    sheet_post(nullptr, PostMode::back, SheetState::closed);
    return;
  }
  strip_blanks(typed);
  if (std::strlen(typed) >= 2 && ends_with(typed, "..")) append(typed, sizeof typed, "\\");

  // data_dir changes only once a directory has been entered: a typed
  // directory that does not exist leaves it as it was.
  const DirRecord kept = data_dir();
  DirRecord here{};
  read_dir(here);
  // A name that does not exist yet is taken: the command makes the file.
  const bool saving = state.command == FileCommand::save || state.command == FileCommand::export_csv;
  bool folder_shut = false;
  if (!saving && enter_typed_directory(typed)) {
    copy_text_fitting(state.file_entry, sizeof state.file_entry, command_pattern());
    result = TypedResult::directory;
  }

  enter_dir(here);
  // A folder that exists but cannot be entered is no file name.
  if (!saving && result != TypedResult::directory) folder_shut = names_folder(typed);
  DirRecord dir{};
  if (!split_path(typed, dir, state.target, sizeof state.target) || enter_dir(dir) != 0) {
    if (result != TypedResult::directory) result = TypedResult::folder_error;
  } else {
    if (state.target[0] == '\0')
      copy_text_fitting(state.target, sizeof state.target, command_pattern());
    if (std::strchr(state.target, '.') == nullptr)
      append(state.target, sizeof state.target, command_extension());
    if (has_wildcard(state.target) || file_missing(state.target) == 0 || saving) {
      result = TypedResult::file;
      data_dir_reread();
    }
  }
  if (folder_shut && result == TypedResult::not_found) result = TypedResult::folder_error;
  if (disk_error()) result = TypedResult::folder_error;

  if (result == TypedResult::file && !has_wildcard(state.target)) {
    copy_limited(state.file_entry, sizeof state.file_entry, state.target, FILE_NAME_SIZE - 1);
    run_file_command();
    return;
  }
  if (result == TypedResult::not_found || result == TypedResult::folder_error) {
    show_message(text_line(result == TypedResult::not_found ? keys::file_not_found : keys::folder_error));
    // The typed text is kept, so it must go on meaning what it meant: the
    // data folder stays where it was for either message.
    data_dir_set(kept);
    enter_dir(data_dir());
    data_dir_reread();
    copy_text_fitting(state.kept_typed, sizeof state.kept_typed, typed);
    sheet_render_rows(sheet, 0, sheet->rows);
  } else {
    if (result == TypedResult::file)
      copy_limited(state.file_entry, sizeof state.file_entry, state.target, FILE_NAME_SIZE - 1);
    open_file_list();
  }
  copy_text_fitting(cell, cell_size, typed);
}

}  // namespace

void file_name_cell(Sheet* sheet, int16_t, uint16_t key, char* text, size_t size) {
  if (key == KEY_ENTER) {
    state.auto_confirm = false;
  } else if (state.auto_confirm) {
    keyboard_push_key(KEY_ENTER);
    key = 0;
  }
  char cell[TYPED_SIZE];
  name_line_text(cell, sizeof cell);

  char extra[128];
  file_chars(extra, sizeof extra);
  const bool valid = char_allowed(key, CharClass::alnum, extra) != 0;
  if (valid || key == KEY_ENTER || key == KEY_RIGHT || key == KEY_LEFT || key == KEY_BACKSPACE)
    take_typed(sheet, key, valid, extra, cell, sizeof cell);

  trim_text(cell);
  pad_text(cell, sizeof cell, ' ', NAME_LINE_WIDTH);
  escape_backquotes(text, size, cell);
}

void file_list_cell(Sheet* sheet, int16_t row, uint16_t key, char* text, size_t size) {
  if (size > 0) text[0] = '\0';
  Window* list = sheet->window;
  if (list == nullptr) return;
  if (list->vbar != nullptr) window_close(list->vbar);

  char extra[128];
  file_chars(extra, sizeof extra);
  if (char_allowed(key, CharClass::alnum, extra) != 0) {
    keyboard_push_key(key);
    sheet_post(nullptr, PostMode::back, SheetState::closed);
    return;
  }
  if (key != KEY_ENTER) return;

  // The blanks that fill the name field are not part of the name.
  char name[NAME_FIELD + 1];
  window_read_text(list, 0, row, NAME_FIELD, name);
  strip_blanks(name);
  if (name[0] == '\0') return;
  copy_limited(state.target, sizeof state.target, name, FILE_NAME_SIZE - 1);

  const DirRecord kept = data_dir();
  char path[2 + DIR_TEXT_SIZE + 1 + NAME_FIELD + 1];
  DirRecord entered = data_dir();
  if (!full_path(data_dir(), state.target, path, sizeof path) ||
      !copy_text_fitting(entered.dir, sizeof entered.dir, path + 2)) {
    show_message(text_line(keys::folder_error));
    return;
  }
  const bool is_dir = enter_dir(entered) == 0;
  data_dir_reread();

  if (!is_dir && directory_row(list, row)) {
    // A directory that may not be opened: the list stays on data_dir.
    data_dir_set(kept);
    enter_dir(data_dir());
    show_message(text_line(keys::folder_error));
    return;
  }
  if (!is_dir) {
    disk_error_set(false);
    run_file_command();
    if (disk_error()) {
      data_dir_reread();
      sheet_post(nullptr, PostMode::back, SheetState::closed);
    }
    return;
  }

  window_clear(list);
  sheet->rows = file_list_fill(list, data_dir(), state.file_entry);
  int16_t cursor = 0;
  if (std::strcmp(name, "..") == 0) {
    // Back on the directory just left.
    const char* last = std::strrchr(kept.dir, '\\');
    const char* left = last != nullptr ? last + 1 : kept.dir;
    for (int16_t r = 0; r < sheet->rows; ++r) {
      char field[NAME_FIELD + 1];
      window_read_text(list, 0, r, NAME_FIELD, field);
      strip_blanks(field);
      if (left[0] != '\0' && std::strcmp(field, left) == 0) {
        cursor = r;
        break;
      }
    }
  }
  sheet_move_cursor(sheet, 0, cursor);
  Sheet* line = sheet_at(SheetId::file_line);
  if (line->window != nullptr) {
    window_clear(line->window);
    sheet_queue_refresh(line);
  }
}

void file_delete() {
  if (file_missing(state.target) != 0 ||
      platform::dos().remove_file(state.target) != 0) {
    show_message(text_line(keys::file_undeletable));
    return;
  }
  Sheet* list = sheet_at(SheetId::file_list);
  if (list->window == nullptr) return;
  window_clear(list->window);
  const int16_t n = file_list_fill(list->window, data_dir(), FILE_PATTERN);
  list->rows = std::max<int16_t>(list->rows, std::min<int16_t>(list->window->buf_rows - 1, n));
  sheet_move_cursor(list, list->cur_col,
                    std::max<int16_t>(0, std::min<int16_t>(list->cur_row, n - 1)));
  preview_start(list, &data_dir());
}

void file_delete_command() {
  if (file_missing(state.target) != 0) {
    show_message(text_line(keys::file_not_found));
    return;
  }
  char path[DOS_PATH_SIZE + FILE_NAME_SIZE];
  full_path(data_dir(), state.target, path, sizeof path);
  ask_question_about(keys::ask_delete_file, path, file_delete, nothing);
}

const char* file_entry() { return state.file_entry; }

const char* file_target() { return state.target; }

void file_set_target(const char* name) {
  copy_limited(state.target, sizeof state.target, name, FILE_NAME_SIZE - 1);
}

FileCommand file_command() { return state.command; }

bool file_line_auto_confirm() { return state.auto_confirm; }

void file_line_set_auto_confirm(bool on) { state.auto_confirm = on; }

void file_line_reset() { state = FileLineState{}; }

void open_file_selector(FileCommand command) {
  state.kept_typed[0] = '\0';
  state.command = command;
  sheet_post(sheet_at(SheetId::file_line), PostMode::child, SheetState::active);
  char* entry = state.file_entry;
  switch (command) {
    case FileCommand::save: {
      // The current file where it is, whichever folder was browsed since.
      const Document& doc = document();
      if (doc.file_dir.drive <= 0 || !full_path(doc.file_dir, doc.file_name, entry, sizeof state.file_entry))
        copy_limited(entry, sizeof state.file_entry, doc.file_name, FILE_NAME_SIZE - 1);
      break;
    }
    case FileCommand::erase:
      state.auto_confirm = true;
      copy_text_fitting(entry, sizeof state.file_entry, FILE_PATTERN);
      break;
    case FileCommand::export_csv: {
      // The current file's name with the extension of a channel list, in
      // its folder.
      const Document& doc = document();
      char name[FILE_NAME_SIZE];
      copy_limited(name, sizeof name, doc.file_name, FILE_NAME_SIZE - 1);
      if (char* dot = std::strchr(name, '.')) *dot = '\0';
      if (name[0] == '\0' || !append_fits(name, sizeof name, command_extension())) {
        copy_text_fitting(entry, sizeof state.file_entry, CSV_FILE_PATTERN);
      } else if (doc.file_dir.drive <= 0 || !full_path(doc.file_dir, name, entry, sizeof state.file_entry)) {
        copy_text_fitting(entry, sizeof state.file_entry, name);
      }
      break;
    }
    default:
      copy_text_fitting(entry, sizeof state.file_entry, command_pattern());
      break;
  }
}
