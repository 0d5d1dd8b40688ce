#include "sheets/screen_order.h"

#include <algorithm>
#include <iterator>

#include "sheets/sheet_table.h"

// Screen 0 is the channel list (sheet 7 with sheet 8 linked to its right),
// screen 1 the mode table. Sheet 15 is never defined, so the lookups skip it.
const int16_t default_screen_order[SCREEN_ORDER_SIZE] = {15, 7, SCREEN_END, 15, 9, SCREEN_END,
                                                         SCREEN_ORDER_END};

namespace {

struct ScreenOrder {
  int16_t list[SCREEN_ORDER_SIZE];
};
ScreenOrder order = {{15, 7, SCREEN_END, 15, 9, SCREEN_END, SCREEN_ORDER_END}};

// Walks a list up to its end mark; a list without one ends with its room.
template <typename F>
void walk(const int16_t* list, F visit) {
  for (int i = 0; i < SCREEN_ORDER_SIZE && list[i] != SCREEN_ORDER_END; ++i)
    if (!visit(i, list[i])) return;
}

bool is_table(int16_t entry) {
  const Sheet* s = sheet_at(entry);
  return s != nullptr && s->kind == KIND_TABLE;
}

bool is_defined(int16_t entry) {
  const Sheet* s = sheet_at(entry);
  return s != nullptr && s->kind != 0;
}

const Sheet* leftmost(const Sheet* sheet) {
  for (int guard = 0; sheet && sheet->left_link && guard < SHEET_COUNT; ++guard)
    sheet = sheet->left_link;
  return sheet;
}

}  // namespace

const int16_t* screen_order() { return order.list; }

void screen_order_set(std::initializer_list<int16_t> entries) {
  std::fill(std::begin(order.list), std::end(order.list), SCREEN_ORDER_END);
  const size_t n = std::min<size_t>(entries.size(), SCREEN_ORDER_SIZE);
  std::copy_n(entries.begin(), n, order.list);
}

void screen_order_reset() {
  std::copy(std::begin(default_screen_order), std::end(default_screen_order), order.list);
}

int16_t table_count() {
  int16_t n = 0;
  walk(order.list, [&](int, int16_t entry) {
    if (is_table(entry)) ++n;
    return true;
  });
  return n;
}

int16_t table_index(const Sheet* sheet, const int16_t* list) {
  const int16_t number = sheet_number(leftmost(sheet));
  if (number < 0 || list == nullptr) return -1;
  int16_t count = 0;
  int16_t found = -1;
  walk(list, [&](int, int16_t entry) {
    if (!is_table(entry)) return true;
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
  const int16_t number = sheet_number(leftmost(sheet));
  if (number < 0) return -1;
  int16_t screen = 0;
  int16_t found = -1;
  walk(order.list, [&](int, int16_t entry) {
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
  walk(order.list, [&](int, int16_t entry) {
    if (!is_table(entry)) return true;
    last = sheet_at(entry);
    return count++ != n;
  });
  return last;
}

Sheet* screen_first_sheet(int16_t n) {
  Sheet* last = nullptr;
  int16_t screen = 0;
  Sheet* found = nullptr;
  walk(order.list, [&](int, int16_t entry) {
    if (entry == SCREEN_END) {
      ++screen;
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
  const int16_t number = sheet_number(sheet);
  Sheet* next = nullptr;
  bool listed = false;
  walk(order.list, [&](int i, int16_t entry) {
    if (number < 0 || entry != number) return true;
    listed = true;
    if (i + 1 < SCREEN_ORDER_SIZE && order.list[i + 1] >= 0) next = sheet_at(order.list[i + 1]);
    return false;
  });
  return listed && next ? next : nth_table(0);
}
