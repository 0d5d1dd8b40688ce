// Which table sheets form the screens: sheet ids, SCREEN_END ends a
// screen, SCREEN_ORDER_END the list. A table is a sheet of the table kind;
// a sheet belongs to the screen of the leftmost sheet of its chain of left
// links.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "sheets/sheet_table.h"

constexpr int SCREEN_ORDER_SIZE = 24;
constexpr SheetId SCREEN_END = static_cast<SheetId>(-1);
constexpr SheetId SCREEN_ORDER_END = static_cast<SheetId>(-2);

extern const SheetId default_screen_order[SCREEN_ORDER_SIZE];

// The order in use: SCREEN_ORDER_SIZE entries, the default one until
// screen_order_set replaces it.
const SheetId* screen_order();
// The entries, cut at SCREEN_ORDER_SIZE, the rest SCREEN_ORDER_END.
void screen_order_set(std::initializer_list<SheetId> entries);
// Back to the default order.
void screen_order_reset();

// Number of table entries of screen_order().
int16_t table_count();
// Position of the sheet's screen among the table entries of `list`, -1
// when no table entry names it.
int16_t table_index(const Sheet* sheet, const SheetId* list);
// Number of the screen the sheet belongs to, -1 when it is not listed.
int16_t screen_of(const Sheet* sheet);
// The n-th table of screen_order(); the last one when there are fewer;
// nullptr when there is none.
Sheet* nth_table(int16_t n);
// The first defined sheet of screen n; the last one before it when the
// screen has none; nullptr when there is none at all.
Sheet* screen_first_sheet(int16_t n);
// The sheet listed right after this one, else nth_table(0).
Sheet* table_after(const Sheet* sheet);
