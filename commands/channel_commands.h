// Insert and Delete on the channel list, and making a channel blank from
// its frequency cell: the questions asked first and the screen brought up
// to date afterwards.
#pragma once
#include <cstdint>

#include "image/clone_image.h"
#include "sheets/sheet_table.h"

// The channel list's pane a sheet shows; ChannelPane::none for any other
// sheet. And back.
ChannelPane channel_pane_of(SheetId sheet);
SheetId sheet_of_pane(ChannelPane pane);

// Asks "Achins" first when channel 19 is in use (it would be pushed out).
void insert_command(ChannelPane pane, int16_t row);
// Asks "Achdel" first when the channel is in use.
void delete_command(ChannelPane pane, int16_t row);
// Asks "Achinh"; yes blanks the channel of the asking pane's current row.
void ask_make_blank();
void channel_commands_reset();
