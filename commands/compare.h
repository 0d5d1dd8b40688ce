// Comparing the image with a clone data file: File, Compare lists what
// differs in a text box, or says that the two are equal; Print, Comparison
// prints the last list.
#pragma once

// Runs on the file line's target in data_dir, chosen through the file selector.
void compare_command();
// Prints the last comparison ("Rnocmp" when there was none), its
// frequencies in MHz whatever the screen shows.
void comparison_print();
// No comparison made yet.
void compare_reset();
