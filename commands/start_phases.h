// The first passes of the screen handler that depend on the command line:
// the data file it names, and the automatic radio read of option C.
#pragma once

// What the command line asked the first passes for.
struct StartRequest {
  // Option C: read the radio once the channel list screen starts.
  bool auto_read = false;
  // Why the file named cannot be loaded (a message key), or nullptr.
  const char* problem_key = nullptr;
};

// The data file named on the command line, or "NONAME.ICF". A file named
// cancels the automatic read.
void command_line_file(StartRequest& start);
// true while the opening screen is up (the phase then repeats).
bool automatic_read(StartRequest& start);
