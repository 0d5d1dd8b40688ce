/*
 * Keeps no state of its own: a fresh start is the sum of the resets its parts provide.
 */
#include "sheets/sheets_layer.h"

#include "link/link_layer.h"
#include "sheets/file_selector.h"
#include "sheets/prompts.h"
#include "sheets/screen_order.h"
#include "sheets/sheet_table.h"
#include "sheets/text_entry.h"

void reset_sheets_layer() {
  reset_link_layer();
  sheets_reset_state();
  screen_order_reset();
  prompts_reset();
  file_selector_reset();
  text_entry_reset();
}
