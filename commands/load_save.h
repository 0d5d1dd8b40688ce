// Loading and saving clone data files, and the messages of reader results.
#pragma once
#include <cstdint>

#include "image/document.h"

// Asks "Aload" first when the image holds unsaved changes.
void load_command();
// Loads the file line's target from data_dir into the main image. A load that fails
// leaves the image, the saved image, `modified` and the file name as they were.
void load_file();
// Runs `write` for the file line's target, asking "Asave" first when the
// file exists.
void write_asking_first(void (*write)());
// True, with "the name is a device" shown, when the target is no file but
// opens (the printer and the like): nothing is to be written to it.
bool target_is_a_device();
// Asks "Asave" first when the file exists.
void save_command();
// Writes the main image to the file line's target in the current directory. The old
// file stays as it was unless the new one is completely written.
void save_file();
// The message line text for a reader result / an identity header check result.
void load_error_message(int16_t result);
void identity_error_message(int16_t result);
// The data file named on the command line, loaded from data_dir when the
// channel list screen starts; "Rdirerr", and start_dir as data_dir, when
// that directory cannot be entered.
void load_command_line_file();
