// Sheet ids and states read by name in test messages, column kinds by
// number.
#pragma once
#include <ostream>

#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"

// Stream operators that let a failed assertion print a sheet or its state as a word; the name
// tables are indexed by number, so their order must follow the numbering.
inline std::ostream& operator<<(std::ostream& out, SheetId id) {
  static const char* const names[SHEET_COUNT] = {
      "menu_bar",  "file_menu", "screen_menu", "clone_menu", "print_menu",    "help_menu",
      "setup_menu", "left_pane", "right_pane", "mode_table", "question",      "file_line",
      "file_list", "spare_13",  "spare_14",    "placeholder_15", "popup"};
  const int index = sheet_index(id);
  if (index >= 0 && index < SHEET_COUNT) return out << names[index];
  return out << "sheet " << index;
}

// The bound 4 is the length of the table and has to change with it: 2 prints "shown", 4 prints
// "state 4".
inline std::ostream& operator<<(std::ostream& out, SheetState state) {
  static const char* const names[] = {"closed", "dimmed", "shown", "active"};
  const int value = static_cast<int>(state);
  if (value >= 0 && value < 4) return out << names[value];
  return out << "state " << value;
}

inline std::ostream& operator<<(std::ostream& out, ColumnKind kind) {
  return out << "kind " << kind_number(kind);
}
