#include "commands/compare.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "commands/file_line.h"
#include "commands/load_save.h"
#include "commands/print.h"
#include "commands/screen_handler.h"
#include "files/clone_file.h"
#include "files/options.h"
#include "files/settings.h"
#include "image/document.h"
#include "image/image_diff.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "text/directories.h"
#include "commands/file_line.h"
#include "text/dos_path.h"
#include "text/resource_keys.h"
#include "text/text_fields.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

// A title, a blank line, the heading and every difference, each line
// doubled in length at most by its backquotes.
constexpr size_t LIST_SIZE = (DIFF_MAX + 4) * 2 * 80;

struct ComparisonState {
  bool done = false;
  char shown[LIST_SIZE] = "";     // the box's text, backquotes doubled
  char printed[LIST_SIZE] = "";   // the printout's, frequencies in MHz
  CloneImage other{};             // the file compared with
};

ComparisonState state;

// Appends the line, a blank when it goes to the box (no text touches the
// frame) and a line feed, while they fit.
void append_line(char* list, size_t& length, const char* line) {
  const size_t n = std::strlen(line);
  const bool boxed = list == state.shown;
  if (length + n + 3 > LIST_SIZE) return;
  std::memcpy(list + length, line, n);
  length += n;
  if (boxed) list[length++] = ' ';
  list[length++] = '\n';
  list[length] = '\0';
}

// The words of the title without their attribute codes, for the printout.
void plain_title(char* out, size_t size) {
  const char* words = text_line(keys::compare_title);
  size_t n = 0;
  for (const char* p = words; *p != '\0' && *p != '\n' && n + 1 < size; ++p) {
    if (*p == '`') {
      if (p[1] == '\0') break;
      ++p;
      if (*p != '`') continue;  // a code; a doubled backquote is one
    }
    out[n++] = *p;
  }
  out[n] = '\0';
  trim_text(out);
}

// The lists in both styles: the box shows the title's section above them
// and channel frequencies as the cells do; the printout keeps frequencies.
void make_lists(const char* path) {
  size_t shown = 0, printed = 0;
  state.shown[0] = state.printed[0] = '\0';
  char escaped[2 * TEXT_RESULT_SIZE];
  escape_backquotes(escaped, sizeof escaped, path);
  char title[2 * TEXT_RESULT_SIZE + 8];
  std::snprintf(title, sizeof title, " %s", escaped);
  append_line(state.shown, shown, title);
  char words[TEXT_RESULT_SIZE];
  plain_title(words, sizeof words);
  std::snprintf(title, sizeof title, " %s %s", words, path);
  append_line(state.printed, printed, title);
  char line[TEXT_RESULT_SIZE];
  diff_heading(line, sizeof line);
  for (const char* heading : {"", static_cast<const char*>(line)}) {
    append_line(state.shown, shown, heading);
    append_line(state.printed, printed, heading);
  }

  const int16_t flag_833 = settings().spacing_833 != 0 ? 1 : 0;
  static ImageDiff as_shown, in_mhz;
  image_diff(*document().main, state.other, {flag_833, options().show_designators}, as_shown);
  image_diff(*document().main, state.other, {flag_833, false}, in_mhz);
  for (int16_t i = 0; i < as_shown.count; ++i) {
    diff_line(as_shown.items[i], line, sizeof line);
    escape_backquotes(escaped, sizeof escaped, line);
    append_line(state.shown, shown, escaped);
  }
  for (int16_t i = 0; i < in_mhz.count; ++i) {
    diff_line(in_mhz.items[i], line, sizeof line);
    append_line(state.printed, printed, line);
  }
}

}  // namespace

void compare_reset() {
  state = ComparisonState{};
}

void compare_command() {
  show_message(text_line(keys::file_wait));
  repaint_screen();
  enter_dir(data_dir());
  const int16_t result = icf_read(file_target(), state.other, IcfMode::clone, nullptr);
  enter_dir(data_dir());
  if (result != 0) {
    load_error_message(result);
    return;
  }
  back_to_channel_list();
  ImageDiff differences;
  if (image_diff(*document().main, state.other, {0, false}, differences) == 0) {
    show_message(text_line(keys::compare_equal));
    return;
  }
  char path[DOS_PATH_SIZE + FILE_NAME_SIZE];
  if (!full_path(data_dir(), file_target(), path, sizeof path))
    copy_limited(path, sizeof path, file_target(), FILE_NAME_SIZE - 1);
  make_lists(path);
  state.done = true;
  show_message("");
  show_text_box(keys::compare_title, state.shown);
}

void comparison_print() {
  if (!state.done) {
    show_message(text_line(keys::compare_none));
    return;
  }
  PrintJob job;
  if (!print_text_lines(job, state.printed)) show_message(text_line(keys::print_failed));
}
