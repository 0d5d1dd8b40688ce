// The document: the name of the data file being edited and the model the
// clone data files carry.
#pragma once
#include <cstdint>

constexpr int FILE_NAME_SIZE = 20;   // an 8.3 name and room to spare, with terminator

// The data file named on the command line (8.3, ".ICF" added), later the
// name of the file last loaded or saved; empty when none.
extern char data_file_name[FILE_NAME_SIZE];
// The model code and revision the clone data files carry ("2078", "0001").
extern char model_code[5];
extern char model_revision[5];
