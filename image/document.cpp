#include "image/document.h"

char data_file_name[FILE_NAME_SIZE];
char model_code[5];
char model_revision[5];
