#include "commands/start_phases.h"

#include "commands/panels.h"
#include "commands/rescue.h"
#include "commands/load_save.h"
#include "image/document.h"
#include "text/text_fields.h"
#include "link/clone_link.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

int16_t auto_read = 0;

namespace {

constexpr char UNNAMED_FILE[] = "NONAME.ICF";

}  // namespace

namespace {

void load_start_file() {
  if (document().file_name[0] == '\0') {
    document_set_file(UNNAMED_FILE, nullptr);
    if (document().file_problem == nullptr) return;
    // A file was named but cannot be loaded: say why.
    show_message(text_line(document().file_problem));
    auto_read = 0;
    return;
  }
  load_command_line_file();

  // A file named on the command line cancels the automatic radio read.
  auto_read = 0;
}

}  // namespace

void command_line_file() {
  load_start_file();
  // Rescued changes of an earlier run, unless the start had more to say.
  if (rescue_files_waiting() && last_message[0] == '\0') show_message(text_line(keys::rescued));
}

bool automatic_read() {
  if (auto_read != 0 && driver_timing == 0) {
    sheet_refresh_now();
    repaint_screen();
    driver_timing = driver_probe();
    if (driver_timing == 0) auto_read = 0;   // the probe has said why
  }
  if (opening_shown != 0) return true;
  if (auto_read != 0) read_radio_command();
  return false;
}
