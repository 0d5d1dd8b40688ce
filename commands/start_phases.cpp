#include "commands/start_phases.h"

#include "app/panels.h"
#include "app/startup.h"
#include "files/load_save.h"
#include "image/text_fields.h"

namespace {

constexpr char UNNAMED_FILE[] = "NONAME.ICF";

}  // namespace

void command_line_file() {
  if (data_file_name[0] == '\0') {
    copy_limited(data_file_name, sizeof data_file_name, UNNAMED_FILE, sizeof UNNAMED_FILE);
    return;
  }
  load_command_line_file();

  // A file named on the command line cancels the automatic radio read.
  auto_read = 0;
}

bool automatic_read() {
  // The driver's timing probe (the radio link fills this in): while
  // auto_read is set and driver_timing is 0: sheet_refresh_now,
  // repaint_screen, driver_timing = driver_probe (); 0 clears auto_read.
  if (opening_shown != 0) return true;
  // The read itself, once the opening screen has gone (the radio link):
  // if auto_read is set, read_radio_command ().
  return false;
}
