#include "commands/setup.h"

#include "files/options.h"
#include "files/settings.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"

void colour_apply(const ChoiceRequest&, int16_t chosen) {
  // Only a scheme the list offers has a colour section to read.
  if (chosen < 0 || chosen >= colour_scheme_count()) return;
  settings_choose_scheme(chosen);
  sheets_rebuild_all();
  show_message("");
  // Every cell in the new colours, the desktop beyond the planes too.
  repaint_screen();
}

void port_apply(const ChoiceRequest&, int16_t chosen) {
  if (chosen < 0 || chosen > 1) return;
  settings_choose_port(chosen);
}

void designators_apply(const ChoiceRequest&, int16_t chosen) {
  if (chosen < 0 || chosen > 1) return;
  Options changed = options();
  changed.show_designators = chosen == 1;
  options_set(changed);
  sheets_queue_all();  // every frequency cell in the new form
}

void readback_apply(const ChoiceRequest&, int16_t chosen) {
  if (chosen < 0 || chosen > 1) return;
  Options changed = options();
  changed.readback_check = chosen == 1;
  options_set(changed);
}
