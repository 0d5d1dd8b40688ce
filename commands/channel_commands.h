// Insert and Delete on the channel list, and making a channel blank from
// its frequency cell: the questions asked first and the screen brought up
// to date afterwards.
#pragma once
#include <cstdint>

// Asks "Achins" first when channel 19 is in use (it would be pushed out).
void insert_command(int16_t pane, int16_t row);
// Asks "Achdel" first when the channel is in use.
void delete_command(int16_t pane, int16_t row);
// Asks "Achinh"; yes blanks the channel of the asking pane's current row.
void ask_make_blank();
void channel_commands_reset();
