// Where the tables stand in the screen order and what follows each.
#include <gtest/gtest.h>

#include "sheets/screen_order.h"
#include "sheets/sheet_table.h"

// Expected sheets are taken from sheet_at by pointer, so the start-up sheets have to be defined
// and the order reset before the first lookup. Two tables are listed, at indexes 0 and 1.
TEST(ScreenOrderTest, LookupsOverTheDefaultOrder) {
  sheets_define_startup();
  screen_order_reset();
  EXPECT_EQ(table_count(), 2);
  EXPECT_EQ(nth_table(0), sheet_at(SheetId::left_pane));
  EXPECT_EQ(nth_table(1), sheet_at(SheetId::mode_table));
  EXPECT_EQ(nth_table(5), sheet_at(SheetId::mode_table)) << "past the end: the last table";
  EXPECT_EQ(table_index(sheet_at(SheetId::right_pane), screen_order()), 0) << "through its left link";
  EXPECT_EQ(table_index(sheet_at(SheetId::mode_table), default_screen_order), 1);
  // A menu is not a table of the order, so its index and its screen are both -1, which differs
  // from the clamping of numbers that are too large.
  EXPECT_EQ(table_index(sheet_at(SheetId::screen_menu), screen_order()), -1);
  EXPECT_EQ(screen_of(sheet_at(SheetId::right_pane)), 0);
  EXPECT_EQ(screen_of(sheet_at(SheetId::mode_table)), 1);
  EXPECT_EQ(screen_of(sheet_at(SheetId::file_menu)), -1);
  EXPECT_EQ(screen_first_sheet(0), sheet_at(SheetId::left_pane)) << "the placeholder is never defined";
  EXPECT_EQ(screen_first_sheet(1), sheet_at(SheetId::mode_table));
  // Screen 4 does not exist: as with nth_table(5), the lookup settles on the last entry.
  EXPECT_EQ(screen_first_sheet(4), sheet_at(SheetId::mode_table));
  EXPECT_EQ(table_after(sheet_at(SheetId::left_pane)), sheet_at(SheetId::left_pane))
      << "the screen ends after it";
  EXPECT_EQ(table_after(sheet_at(SheetId::placeholder_15)), sheet_at(SheetId::left_pane));
  EXPECT_EQ(table_after(sheet_at(SheetId::clone_menu)), sheet_at(SheetId::left_pane)) << "not listed";
}
