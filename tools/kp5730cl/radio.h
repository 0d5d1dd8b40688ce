// A simulated radio: its memory and identity kept as two files of the
// radio folder, one pair per port.
//
//   COM<n>.ICF  the memory, a clone data file (line 1 model and revision,
//               line 2 "#" and the comment, 16 data lines of 16 bytes)
//   COM<n>.ID   the identity, "key=value" lines ("#" lines are notes):
//                 band_plan=0       0..3
//                 spacing_833=1     1: takes 8.33 kHz channels
//                 edges_settable=1  1: band edges can be set
//                 model=2078        4 letters or digits
//                 revision=0001     4 digits
//
// Both are created on first use: the memory from the initial image
// KP5730IN.ICF of the program folder (or a built-in default image when
// there is none), the identity with the values above.
#pragma once
#include <string>

#include "clone_text.h"

namespace kpcl {

struct Identity {
  int band_plan;
  int spacing_833;
  int edges_settable;
  char model[5];
  char revision[5];
};

struct Radio {
  std::string memory_path;
  Identity identity;
  Memory memory;
};

// Opens (creating where needed) the radio of port `port` in `radio_folder`.
bool radio_open(const std::string& radio_folder, const std::string& program_folder, int port,
                Radio& radio, std::string& error);

// Replaces the radio's memory file as a whole.
bool radio_store(Radio& radio, const Memory& memory, std::string& error);

// Line 2's identity bytes: band plan and 8.33 spacing, then band edges
// settable, each 0x30 | bits so they stay printable.
std::string identity_bytes(const Identity& identity);

// The image a radio starts with when there is no initial image file.
void default_memory(Memory& memory);

}  // namespace kpcl
