#include "commands/setup.h"

#include "files/options.h"
#include "files/settings.h"
#include "screen/windows.h"
#include "sheets/choices.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"

void colour_apply() {
  // Only a scheme the list offers has a colour section to read.
  if (choice_value < 0 || choice_value >= colour_scheme_count()) return;
  settings_choose_scheme(choice_value);
  sheets_rebuild_all();
  show_message("");
  // Every cell in the new colours, the desktop beyond the planes too.
  repaint_screen();
}

void port_apply() {
  if (choice_value < 0 || choice_value > 1) return;
  settings_choose_port(choice_value);
}

void designators_apply() {
  if (choice_value < 0 || choice_value > 1) return;
  Options changed = options();
  changed.show_designators = choice_value == 1;
  options_set(changed);
  sheets_queue_all();  // every frequency cell in the new form
}
