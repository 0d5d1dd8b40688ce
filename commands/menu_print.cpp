// The Print menu: this screen, all screens or the last comparison.
#include "commands/cell_context.h"
#include "commands/compare.h"
#include "commands/menus.h"
#include "commands/print.h"
#include "sheets/screen_order.h"
#include "screen/windows.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

// Row 0 prints the screen shown, row 1 every screen; failures are told
// once, after the whole job.
void print_job(int16_t row) {
  Window* notice = text_box_open(keys::printing, Frame::box);
  repaint_screen();
  window_close(notice);  // its picture stays until the next refresh

  // Each step opens the output and closes it again.
  PrintJob job;
  bool ok = true;
  if (row == 0) {
    Sheet* first = root_sheet();
    for (int guard = 0; first && first->left_link && guard < SHEET_COUNT; ++guard)
      first = first->left_link;
    ok = print_heading(job) && ok;
    if (first) ok = print_sheets(job, first) && ok;
    ok = print_sheets(job, nullptr) && ok;
  } else {
    const int16_t tables = table_count();
    for (int16_t i = 0; i < tables; ++i) {
      ok = print_heading(job) && ok;
      ok = print_sheets(job, nth_table(i)) && ok;
      ok = print_sheets(job, nullptr) && ok;
    }
  }

  sheet_post(root_sheet(), PostMode::root, SheetState::closed);
  sheets_set_kind_state(SheetKind::table, SheetState::shown);
  windows_mark_all_dirty();
  if (!ok) show_message(text_line(keys::print_failed));
}

}  // namespace

void print_menu_cell(CellContext& c) {
  menu_row_text(c, keys::print_menu);
  c.key = menu_key(c.key);
  const int16_t row = c.key != 0 ? menu_selected_row(c, keys::print_shortcuts) : -1;
  if (row == 0 || row == 1) print_job(row);
  if (row == 2) comparison_print();
  menu_neighbour(c.key);
}
