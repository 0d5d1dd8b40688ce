// The Clone menu's commands: reading and writing the radio and its
// identity, with what the user sees of the link (wait windows, messages,
// alerts, tones) and the channel list shown again afterwards.
#pragma once
#include <cstdint>

#include "link/clone_link.h"

struct Window;

struct RadioCommandsState {
  // A write's confirmation bits (WRITE_ROUNDING_AGREED), kept while the
  // rounding question is asked.
  int16_t write_confirmed = 0;
  Window* wait_box = nullptr;   // the read's or write's wait window while it is up
};
const RadioCommandsState& radio_commands_state();
// Back to `start`: the fresh state unless a test needs one left by an earlier command.
void radio_commands_reset(const RadioCommandsState& start = {});

// How the link shows its requests to the user.
const LinkReport& radio_report();

// One transfer of the main image with the link's wait window shown.
TransferResult clone_transfer(TransferType type, int16_t& confirmed, CloneInfo& info);
// The message line text and the alert of a driver result; drops the link's
// timing value when the result says so.
void driver_error_message(DriverResult result);
// Reads the radio into the main image and keeps a backup of it (files/
// radio_backup.h); false when the read failed (the failure has been shown).
bool read_radio();
void read_radio_command();
// Writes the main image to the radio; unless the read-back check is off,
// then reads the radio back and lists in a text box what it holds otherwise.
void write_radio();
void write_radio_command();
// The Clone menu's radio information: the radio's identity and comment in a box.
void radio_info_command();
