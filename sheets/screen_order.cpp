/*
 * Keeps one fixed-size list of sheet ids, cut into screens by marks, and answers questions about
 * it by walking it from the start. A table's position comes from counting table entries, a
 * screen's number from counting SCREEN_END marks. Nothing is cached, so a new order or a changed
 * sheet kind counts from the next call. screen_order hands out the list itself, and its readers
 * see later changes in place.
 */
#include "sheets/screen_order.h"

#include <algorithm>
#include <iterator>

#include "sheets/sheet_table.h"

// Screen 0 is the channel list (the left pane with the right pane linked
// to it), screen 1 the mode table. The placeholder is never defined, so the
// lookups skip it.
const SheetId default_screen_order[SCREEN_ORDER_SIZE] = {
    SheetId::placeholder_15, SheetId::left_pane,  SCREEN_END,      SheetId::placeholder_15,
    SheetId::mode_table,     SCREEN_END,          SCREEN_ORDER_END};

namespace {

struct ScreenOrder {
  SheetId list[SCREEN_ORDER_SIZE];
};
// Entries not named here are zero, not end marks; walk stops at SCREEN_ORDER_END before it gets to
// them.
ScreenOrder order = {{SheetId::placeholder_15, SheetId::left_pane, SCREEN_END, SheetId::placeholder_15,
                      SheetId::mode_table, SCREEN_END, SCREEN_ORDER_END}};

// Walks a list up to its end mark; a list without one ends with its room.
template <typename F>
void walk(const SheetId* list, F visit) {
  // SCREEN_END is passed on like an id, so visitors must expect it.
  for (int i = 0; i < SCREEN_ORDER_SIZE && list[i] != SCREEN_ORDER_END; ++i)
    if (!visit(i, list[i])) return;
}

bool is_table(SheetId entry) {
  const Sheet* s = sheet_at(entry);
  return s != nullptr && s->kind == SheetKind::table;
}

bool is_defined(SheetId entry) {
  const Sheet* s = sheet_at(entry);
  return s != nullptr && s->kind != SheetKind::none;
}

const Sheet* leftmost(const Sheet* sheet) {
  // The guard ends the search after SHEET_COUNT steps should the left links form a ring.
  for (int guard = 0; sheet && sheet->left_link && guard < SHEET_COUNT; ++guard)
    sheet = sheet->left_link;
  return sheet;
}

}  // namespace

const SheetId* screen_order() { return order.list; }

void screen_order_set(std::initializer_list<SheetId> entries) {
  // Filling first leaves end marks behind a short list; a full one has none and ends with the
  // array.
  std::fill(std::begin(order.list), std::end(order.list), SCREEN_ORDER_END);
  const size_t n = std::min<size_t>(entries.size(), SCREEN_ORDER_SIZE);
  std::copy_n(entries.begin(), n, order.list);
}

void screen_order_reset() {
  std::copy(std::begin(default_screen_order), std::end(default_screen_order), order.list);
}

int16_t table_count() {
  int16_t n = 0;
  walk(order.list, [&](int, SheetId entry) {
    if (is_table(entry)) ++n;
    return true;
  });
  return n;
}

int16_t table_index(const Sheet* sheet, const SheetId* list) {
  const SheetId number = sheet_number(leftmost(sheet));
  if (number == SheetId::none || list == nullptr) return -1;
  int16_t count = 0;
  int16_t found = -1;
  walk(list, [&](int, SheetId entry) {
    if (!is_table(entry)) return true;
    // Only tables are counted: with two tables on screen 0, the first table of screen 1 has index
    // 2, while screen_of gives 1.
    if (entry == number) {
      found = count;
      return false;
    }
    ++count;
    return true;
  });
  return found;
}

int16_t screen_of(const Sheet* sheet) {
  const SheetId number = sheet_number(leftmost(sheet));
  if (number == SheetId::none) return -1;
  int16_t screen = 0;
  int16_t found = -1;
  walk(order.list, [&](int, SheetId entry) {
    // In the default order one mark comes before mode_table, so it is on screen 1.
    if (entry == SCREEN_END) {
      ++screen;
    } else if (entry == number) {
      found = screen;
      return false;
    }
    return true;
  });
  return found;
}

Sheet* nth_table(int16_t n) {
  Sheet* last = nullptr;
  int16_t count = 0;
  walk(order.list, [&](int, SheetId entry) {
    if (!is_table(entry)) return true;
    last = sheet_at(entry);
    // The count before the increment is compared: n = 0 stops at the first table, a negative n
    // runs to the last.
    return count++ != n;
  });
  return last;
}

Sheet* screen_first_sheet(int16_t n) {
  Sheet* last = nullptr;
  int16_t screen = 0;
  Sheet* found = nullptr;
  walk(order.list, [&](int, SheetId entry) {
    if (entry == SCREEN_END) {
      ++screen;
      // Stopping past screen n keeps sheets of later screens out of `last`.
      return screen <= n;
    }
    if (!is_defined(entry)) return true;
    if (screen == n) {
      found = sheet_at(entry);
      return false;
    }
    last = sheet_at(entry);
    return true;
  });
  return found ? found : last;
}

Sheet* table_after(const Sheet* sheet) {
  // The sheet's own number is looked up, not that of its leftmost sheet, so a linked right pane
  // that is not listed leads to the first table.
  const SheetId number = sheet_number(sheet);
  Sheet* next = nullptr;
  bool listed = false;
  walk(order.list, [&](int i, SheetId entry) {
    if (number == SheetId::none || entry != number) return true;
    listed = true;
    if (i + 1 < SCREEN_ORDER_SIZE) next = sheet_at(order.list[i + 1]);
    return false;
  });
  return listed && next ? next : nth_table(0);
}
