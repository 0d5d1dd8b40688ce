// The command line: option groups (/C, /P1, /P2, also with "-") and the
// data file argument.
#pragma once
#include <cstdint>

// Longer arguments are ignored (a host path has at most 4095 bytes).
constexpr int ARGUMENT_MAX = 4096;

// The port the command line asked for: -1 none, 0 COM1, 1 COM2.
extern int16_t port_option;

// Whether the argument is an option group of the editor (/C, /P1, -cp2).
bool is_option_group(const char* arg);

// Sets auto_read, port_option, data_file_name, data_file_dir, data_dir and
// data_file_problem from the arguments after the program name.
void parse_command_line(int argc, char** argv);
