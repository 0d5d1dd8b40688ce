// Loading and saving clone data files, and the messages of reader results.
#pragma once
#include <cstdint>

#include "app/startup.h"

// The 8.3 name load and save act on, relative to data_dir.
extern char target_file_name[FILE_NAME_SIZE];

void load_command();
void load_file();
void save_command();
void save_file();
// The message line text for a reader result / an identity header check result.
void load_error_message(int16_t result);
void identity_error_message(int16_t result);
