// The command-line mode: commands for scripts that read and write clone
// data files and channel lists, run without a terminal and without the
// screen. Files are named by host paths; messages go to standard error.
#pragma once

// Exit statuses of the command-line mode.
constexpr int BATCH_DONE = 0;
constexpr int BATCH_REFUSED = 1;   // a file or a row was refused
constexpr int BATCH_USAGE = 2;     // the arguments make no command

// Whether the arguments ask for it: one of them begins with "--".
bool batch_mode_asked(int argc, char** argv);
// Carries the command out; returns the exit status.
int batch_mode_run(int argc, char** argv);
