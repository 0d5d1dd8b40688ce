// What the dispatcher hands the branch of a column kind: the cell, the
// key, the text buffer, and the channel of the row. Shared by the
// dispatcher, the cells and the menus only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/clone_image.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"

struct CellContext {
  Sheet* sheet;
  SheetId sheet_no;
  ColumnKind kind;    // a branch may change it (blank channels, help of band edges)
  int16_t row;
  uint16_t key;       // a branch may use it up (set it to 0)
  char* text;
  size_t size;
  uint8_t bit;        // the column kind's flag byte: bit number of on/off settings
  uint16_t address;   // the column kind's value: radio memory address
  ChannelKind ch_kind;  // the row's channel, ChannelKind::none for none
  int16_t ch_index;
  ChannelView view;   // that channel, unpacked
  bool changed;       // set: the dispatcher writes the view back
};

// Channel and mode table cells.
void blank_channel_rule(CellContext& c);
void frequency_cell(CellContext& c);
void name_cell(CellContext& c);
void flag_kind_cell(CellContext& c);
void comment_cell(CellContext& c);
void onoff_kind_cell(CellContext& c);
void band_edge_cell(CellContext& c);

// The menu bar, the pull-down menus, the question box and the choice list.
void menu_bar_cell(CellContext& c);
void file_menu_cell(CellContext& c);
void screen_menu_cell(CellContext& c);
void clone_menu_cell(CellContext& c);
void print_menu_cell(CellContext& c);
void help_menu_cell(CellContext& c);
void setup_menu_cell(CellContext& c);
void question_button_cell(CellContext& c);
void choice_row_cell(CellContext& c);
