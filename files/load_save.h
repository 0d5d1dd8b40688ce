// Loading and saving clone data files, and the messages of reader results.
#pragma once
#include <cstdint>

#include "app/startup.h"

// The 8.3 name load and save act on, relative to data_dir.
extern char target_file_name[FILE_NAME_SIZE];

// Asks "Aload" first when the image holds unsaved changes.
void load_command();
// Loads target_file_name from data_dir into main_image. A load that fails
// leaves the image, saved_image, `modified` and the file name as they were.
void load_file();
// Asks "Asave" first when the file exists.
void save_command();
// Writes main_image to target_file_name in the current directory. The old
// file stays as it was unless the new one is completely written.
void save_file();
// The message line text for a reader result / an identity header check result.
void load_error_message(int16_t result);
void identity_error_message(int16_t result);
// The data file of the command line, when the channel list screen starts:
// loaded from data_dir ("Rdirerr" and start_dir when that cannot be
// entered), and the automatic radio read cancelled; without one the file
// name becomes "NONAME.ICF".
void load_start_file();
