/*
 * Writes the document's channels to the file line's target as CSV, or reads a CSV back into them.
 * An import runs in two stages: a plan is built from the whole text first, and it is applied only
 * if no row was refused. Both commands end by closing the menus and showing the outcome with the
 * file's name.
 */
#include "commands/csv_commands.h"

#include <cstring>

#include "commands/file_line.h"
#include "commands/load_save.h"
#include "files/channel_csv.h"
#include "files/clone_file.h"
#include "files/options.h"
#include "image/document.h"
#include "platform/platform.h"
#include "screen/main_loop.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/dos_path.h"
#include "text/directories.h"
#include "text/resource_keys.h"
#include "text/text_fields.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

void show_key(const char* key) { show_message(text_line(key)); }

// "<text> <file name>", the name's backquotes doubled.
void show_done(const char* key) {
  // Twice the name's size holds the worst case, a name made only of backquotes, each doubled.
  char name[2 * FILE_NAME_SIZE];
  escape_backquotes(name, sizeof name, file_target());
  char text[MESSAGE_MAX + 1];
  copy_limited(text, sizeof text, text_line(key), MESSAGE_MAX);
  strip_newlines(text);
  const size_t n = std::strlen(text);
  // The blank needs a byte before the closing NUL; a text that already fills the buffer is shown
  // without the name.
  if (n + 1 < sizeof text) {
    text[n] = ' ';
    copy_limited(text + n + 1, sizeof text - n - 1, name, MESSAGE_MAX);
  }
  show_message(text);
}

// The menus close and the channel list is current once more.
void back_to_tables() {
  sheets_set_kind_state(SheetKind::table, SheetState::shown);
  sheet_post(root_sheet(), PostMode::root, SheetState::closed);
  sheets_set_kind_state(SheetKind::list, SheetState::closed);
}

// Each listed refusal on a line of its own, and how many more there are.
void list_refusals(const CsvImportPlan& plan, int16_t spacing_833, char* out, size_t size) {
  size_t used = 0;
  out[0] = '\0';
  auto add = [&](const char* line) {
    char shown[2 * TEXT_RESULT_SIZE];
    escape_backquotes(shown, sizeof shown, line);
    const size_t n = std::strlen(shown);
    // The 4 counts two blanks, the newline and the closing NUL, so a 10-character line needs 14
    // free bytes. A line that does not fit is left out whole.
    if (used + n + 4 > size) return;
    out[used++] = ' ';
    std::memcpy(out + used, shown, n);
    used += n;
    out[used++] = ' ';   // a margin before the frame, as the section's lines have
    out[used++] = '\n';
    out[used] = '\0';
  };
  char line[TEXT_RESULT_SIZE];
  for (int16_t i = 0; i < plan.refusals_listed; ++i) {
    csv_refusal_text(plan.refusals[i], spacing_833, line, sizeof line);
    add(line);
  }
  if (plan.refused_rows > plan.refusals_listed) {
    csv_more_refused_text(plan, line, sizeof line);
    add(line);
  }
}

// With the extra byte, a file longer than CSV_TEXT_MAX gives a size above that limit instead of
// looking like one that just fits.
char csv_text[CSV_TEXT_MAX + 1];

}  // namespace

void csv_export_command() { write_asking_first(csv_export_file); }

void csv_export_file() {
  if (target_is_a_device()) return;
  char text[CSV_EXPORT_SIZE];
  const size_t size = csv_export(*document().main, text, sizeof text);
  platform::DosStream* stream = platform::dos().open_replacing(file_target(), false);
  bool ok = size > 0 && stream != nullptr && stream->write(text, size) && platform::dos().commit(stream);
  // The close comes before "&& ok" so that it runs even after a failed write; its own failure also
  // counts.
  if (stream != nullptr) ok = platform::dos().close(stream) && ok;
  if (ok) {
    back_to_tables();
    show_done(keys::csv_written);
  } else {
    show_key(keys::file_unwritable);
  }
  flush_keys();
}

void csv_import_command() {
  if (file_missing(file_target()) != 0) {
    show_key(keys::file_not_found);
    return;
  }
  platform::DosStream* stream = platform::dos().open(file_target(), "rb");
  if (stream == nullptr) {
    show_key(keys::file_unreadable);
    return;
  }
  const size_t size = stream->read(csv_text, sizeof csv_text);
  // Asked before the close, while the stream still exists.
  const bool failed = stream->failed();
  platform::dos().close(stream);
  if (failed) {
    show_key(keys::file_unreadable);
    return;
  }
  static CsvImportPlan plan;
  const CsvRules rules = csv_rules_in_use();
  csv_plan_import(csv_text, size, rules, plan);
  if (plan.refused_rows != 0) {
    static char lines[(CSV_REFUSALS_LISTED + 1) * 2 * TEXT_RESULT_SIZE];
    list_refusals(plan, rules.spacing_833, lines, sizeof lines);
    show_text_box(keys::csv_refused, lines);
    return;
  }
  const Document& doc = document();
  csv_apply_import(plan, *doc.main, options().import_blanks_unnamed);
  // Compared with the saved image, so importing channels that match it sets no modified mark.
  if (std::memcmp(doc.main->radio_memory, doc.saved->radio_memory, RADIO_MEMORY_SIZE) != 0)
    document_set_modified(true);
  sheets_rebuild_tables();
  back_to_tables();
  show_done(keys::csv_imported);
  flush_keys();
}
