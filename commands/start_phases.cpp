#include "commands/start_phases.h"

#include "commands/panels.h"
#include "commands/radio_commands.h"
#include "commands/rescue.h"
#include "commands/load_save.h"
#include "image/document.h"
#include "text/text_fields.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

constexpr char UNNAMED_FILE[] = "NONAME.ICF";

}  // namespace

namespace {

void load_start_file(StartRequest& start) {
  if (document().file_name[0] == '\0') {
    document_set_file(UNNAMED_FILE, nullptr);
    if (start.problem_key == nullptr) return;
    // A file was named but cannot be loaded: say why.
    show_message(text_line(start.problem_key));
    start.auto_read = false;
    return;
  }
  load_command_line_file();

  // A file named on the command line cancels the automatic radio read.
  start.auto_read = false;
}

}  // namespace

void command_line_file(StartRequest& start) {
  load_start_file(start);
  // Rescued changes of an earlier run, unless the start had more to say.
  if (rescue_files_waiting() && message_line_empty()) show_message(text_line(keys::rescued));
}

bool automatic_read(StartRequest& start) {
  if (start.auto_read && link_state().driver_timing == 0) {
    sheet_refresh_now();
    repaint_screen();
    if (link_probe_if_needed(radio_report()) == 0) start.auto_read = false;   // the probe has said why
  }
  if (opening_shown()) return true;
  if (start.auto_read) read_radio_command();
  return false;
}
