/*
 * Fills a list window with a directory's entries and keeps a preview window beside it showing what
 * each listed clone file's header says. file_list_fill runs two searches through find_entry, which
 * remembers its search in the static selector between calls, so a loop over it must not be mixed
 * with a search on another path. preview_start opens the preview and pushes preview_handler; from
 * then on each pass handles one row, reading the file name back from the cells of the list window.
 * The fixed columns written by put_row are therefore also the preview's input format.
 */
#include "sheets/file_selector.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "text/text_utils.h"
#include "files/clone_file.h"
#include "text/text_fields.h"
#include "platform/platform.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

constexpr size_t SEARCH_PATH_SIZE = 81;

// find_entry: the search the platform is going on with.
struct Search {
  char path[SEARCH_PATH_SIZE] = "";
  uint8_t attributes = 0;
  bool forced = true;
  platform::FindEntry entry{};
};

// The preview column and what it follows.
struct Preview {
  Window* window = nullptr;
  Sheet* sheet = nullptr;
  const DirRecord* dir = nullptr;
  // Copy of *dir as last shown: the record can change in place, so comparing pointers would reveal
  // nothing.
  DirRecord seen{};
  int16_t origin = 0;
  int16_t row = -1;
  int quiet_rows = 0;   // calls since the preview last changed
};

struct FileSelector {
  Search search;
  Preview preview;
};
FileSelector selector;

constexpr int16_t PREVIEW_WIDTH = 21;
constexpr Frame PREVIEW_FRAME = Frame::table_heading;
constexpr int16_t NAME_FIELD = 12;
constexpr int16_t INFO_COLUMN = 13;

constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void force_new_search() { selector.search.forced = true; }

// A DOS entry name as the platform filled it: at most 12 characters, even
// when the record is not terminated.
void entry_name(const platform::FindEntry& entry, char* out, size_t size) {
  copy_limited(out, size, entry.name, static_cast<int16_t>(sizeof entry.name - 1));
}

bool is_dir_entry(const platform::FindEntry& entry) {
  return (entry.attributes & platform::ATTR_DIRECTORY) != 0;
}

// Columns 0 to 11 of a row: the name before the dot padded to 8, then the
// dot and the extension; ".." and names without a dot padded to 8.
void name_field(const char* name, char* out, size_t size) {
  char field[NAME_FIELD * 2 + 1] = {};
  const char* dot = std::strchr(name, '.');
  // A plain search for the dot would split ".." into an empty name and an extension, so it is kept
  // whole.
  if (dot == nullptr || std::strcmp(name, "..") == 0) {
    copy_limited(field, sizeof field, name, NAME_FIELD);
    pad_text(field, sizeof field, ' ', 8);
  } else {
    copy_limited(field, sizeof field, name, static_cast<int16_t>(dot - name));
    pad_text(field, sizeof field, ' ', 8);
    const size_t at = std::strlen(field);
    // Four characters are the dot and three of extension: README.TXT becomes "README  .TXT".
    copy_limited(field + at, sizeof field - at, dot, 4);
  }
  escape_backquotes(out, size, field);
}

// Unpacks the DOS date (7 bits of years since 1980, 4 of month, 5 of day) and time (5 bits of
// hour, 6 of minute, the rest dropped). 0x279F and 0x6DA0 give "Dec-31-99 13:45"; a month outside
// 1 to 12 shows as ***.
void date_text(uint16_t date, uint16_t time, char* out, size_t size) {
  const int month = (date >> 5) & 0x0F;
  const char* month_name = month >= 1 && month <= 12 ? month_names[month - 1] : "***";
  std::snprintf(out, size, "%s-%02d-%02d %2d:%02d", month_name, date & 0x1F,
                (1980 + (date >> 9)) % 100, (time >> 11) & 0x1F, (time >> 5) & 0x3F);
}

void put_row(Window* w, int16_t row, const platform::FindEntry& entry) {
  char name[NAME_FIELD + 1];
  entry_name(entry, name, sizeof name);
  char field[NAME_FIELD * 2 + 1];
  name_field(name, field, sizeof field);
  window_put_at(w, 0, row, field);
  char info[32];
  if (is_dir_entry(entry))
    std::snprintf(info, sizeof info, "<DIR>");
  else
    date_text(entry.date, entry.time, info, sizeof info);
  window_put_at(w, INFO_COLUMN, row, info);
}

bool same_dir(const DirRecord& a, const DirRecord& b) {
  return a.drive == b.drive && std::strncmp(a.dir, b.dir, sizeof a.dir) == 0;
}

// The preview text of one clone data file.
void preview_text(const char* name, char* out, size_t size) {
  CloneInfo info{};
  const int16_t result = icf_header(name, info, IcfMode::clone);
  if (result == HEADER_OTHER_MODEL || result == HEADER_REVISION) {
    copy_text_fitting(out, size, "`c? Another Model`Z");
  } else if (result == HEADER_CANNOT_OPEN) {
    copy_text_fitting(out, size, "`c? Cannot read`Z");
  } else if (result == 0) {
    char comment[sizeof info.comment];
    copy_limited(comment, sizeof comment, info.comment, COMMENT_SIZE);
    char escaped[2 * sizeof comment];
    escape_backquotes(escaped, sizeof escaped, comment);
    // The # fills the cell preview_step tests, so a file with an empty comment also counts as
    // read.
    std::snprintf(out, size, "# %s", escaped);
  } else {
    copy_text_fitting(out, size, "`c--------`Z");
  }
}

}  // namespace

void file_selector_reset() { selector = FileSelector{}; }

Window* preview_window() { return selector.preview.window; }

int16_t find_entry(const char* path, platform::FindEntry& entry, uint8_t attributes) {
  char upper[SEARCH_PATH_SIZE];
  if (!copy_text_fitting(upper, sizeof upper, path)) {
    force_new_search();
    return platform::DOS_PATH_NOT_FOUND;
  }
  upcase_text(upper);
  Search& search = selector.search;
  int result;
  // Continuing needs the same path and attributes as the last call: searching A, then B, then A
  // again starts A from its first entry.
  if (!search.forced && attributes == search.attributes && std::strcmp(upper, search.path) == 0) {
    result = platform::dos().find_next(search.entry);
  } else {
    std::memcpy(search.path, upper, sizeof search.path);
    search.attributes = attributes;
    search.forced = false;
    result = platform::dos().find_first(search.path, attributes, search.entry);
  }
  if (result == 0) {
    entry = search.entry;
    entry.name[sizeof entry.name - 1] = '\0';
  }
  return static_cast<int16_t>(result);
}

int16_t file_list_fill(Window* list, const DirRecord& dir, const char* pattern) {
  if (list == nullptr) return 1;
  // Never more rows than the buffer holds, but always one, even if empty.
  const int16_t limit = static_cast<int16_t>(std::max(1, list->buf_rows - 1));
  int16_t row = 0;
  char path[SEARCH_PATH_SIZE];
  platform::FindEntry entry{};

  // Without this, listing the same directory again could continue an old search and lose its first
  // entries.
  force_new_search();
  window_print(list, "`Z`e");
  if (full_path(dir, "*.*", path, sizeof path)) {
    while (row < limit && find_entry(path, entry, 0x11) == 0) {
      // The search can return ordinary files too; they are left to the second pass. Skipped
      // entries use up no row, and ".." stays in the list.
      if (!is_dir_entry(entry) || std::strcmp(entry.name, ".") == 0) continue;
      put_row(list, row++, entry);
    }
  }

  force_new_search();
  window_print(list, "`Z");
  if (full_path(dir, pattern != nullptr ? pattern : "", path, sizeof path)) {
    while (row < limit && find_entry(path, entry, 0x35) == 0) {
      if (is_dir_entry(entry)) continue;
      put_row(list, row++, entry);
    }
  }
  force_new_search();
  return std::max<int16_t>(row, 1);
}

void preview_start(Sheet* sheet, const DirRecord* dir) {
  if (sheet == nullptr || sheet->window == nullptr || dir == nullptr) return;
  Window* list = sheet->window;
  Preview& preview = selector.preview;
  if (preview.window != nullptr)
    window_close(preview.window);
  if (!handler_on_stack(preview_handler)) handler_push(preview_handler);

  WindowDef def;
  // Begins in the column after the list's last: a list at column 5, 30 wide, puts it at 35. Equal
  // row and height keep each comment level with its file.
  window_define(def, static_cast<int16_t>(list->col + list->width), list->row, PREVIEW_WIDTH,
                static_cast<int16_t>(list->height), 0, 0, PREVIEW_WIDTH,
                static_cast<int16_t>(list->height + 1), PREVIEW_FRAME);
  preview.window = window_open(def, list->palette);
  preview.sheet = sheet;
  preview.dir = dir;
  preview.seen = *dir;
  preview.origin = list->origin_row;
  preview.row = -1;
  preview.quiet_rows = 0;
}

namespace {

enum class PreviewStep : uint8_t { closed, changed, unchanged };

// One row of the preview, in turn; the preview closes with its list.
PreviewStep preview_step() {
  Preview& p = selector.preview;
  if (p.dir == nullptr || p.window == nullptr || p.sheet == nullptr ||
      p.sheet->window == nullptr) {
    window_close(p.window);
    p.dir = nullptr;
    p.sheet = nullptr;
    handler_remove_self(preview_handler);
    return PreviewStep::closed;
  }
  Window* list = p.sheet->window;
  Window* preview = p.window;
  if (list->above != nullptr && list->above != preview) window_raise(preview, list->above);

  bool changed = false;
  if (!same_dir(*p.dir, p.seen)) {
    window_clear(preview);
    p.seen = *p.dir;
    p.row = -1;
    changed = true;
  }
  // Follows the list's scrolling line by line so that comments already read stay beside their
  // names: an origin going from 4 to 6 scrolls twice.
  while (list->origin_row != p.origin) {
    const bool down = list->origin_row < p.origin;
    window_scroll_lines(preview, down ? 1 : 0);
    p.origin = static_cast<int16_t>(p.origin + (down ? -1 : 1));
    changed = true;
  }
  const PreviewStep same = changed ? PreviewStep::changed : PreviewStep::unchanged;

  set_text_attr(preview->attr);
  if (preview->height == 0) return same;
  p.row = static_cast<int16_t>((p.row + 1) % preview->height);

  char mark[2];
  window_read_text(preview, 1, p.row, 1, mark);
  // Column 1 is already filled, so this row was dealt with before and its file need not be opened
  // again.
  if (mark[0] != ' ' && mark[0] != '\0') return same;

  char field[NAME_FIELD + 3];
  window_read_text(list, 0, static_cast<int16_t>(list->origin_row + p.row), NAME_FIELD + 2,
                   field);
  // A '<' in the info column means the directory mark; date_text begins with a month name or
  // asterisks.
  if (std::strlen(field) >= NAME_FIELD + 2 && field[INFO_COLUMN] == '<') return same;
  // Cutting at column 12 drops the date; the padding from name_field has to go as well before this
  // can serve as a file name.
  field[NAME_FIELD] = '\0';
  strip_blanks(field);
  if (field[0] == '\0') return same;

  // preview_text opens a bare name, so the listed directory is made current for the read and the
  // earlier one restored afterwards, whether or not it could be entered.
  DirRecord here{};
  read_dir(here);
  char text[64];
  if (enter_dir(*p.dir))
    preview_text(field, text, sizeof text);
  else
    copy_text_fitting(text, sizeof text, "`c? Cannot read`Z");
  window_put_at(preview, 1, p.row, text);
  enter_dir(here);
  return PreviewStep::changed;
}

}  // namespace

// The preview goes round its rows until a whole round changed nothing;
// then it waits for passes that run anyway (a key, a list drawn anew).
void preview_handler() {
  const PreviewStep step = preview_step();
  if (step == PreviewStep::closed) return;
  Preview& p = selector.preview;
  // With 10 rows, the tenth unchanged step in a row makes this 10 and no further pass is
  // requested; a change starts the count again.
  p.quiet_rows = step == PreviewStep::changed ? 0 : p.quiet_rows + 1;
  if (p.window != nullptr && p.quiet_rows < p.window->height) pass_has_work();
}
