// The File menu's channel list commands: the image's channels written as
// CSV, and a CSV's channels put into the image once every row is checked.
#pragma once

// On the file name line's target (file_target()) in the current directory
// (the data folder). Asks "Asave" first when the file exists.
void csv_export_command();
void csv_export_file();
// Refused rows are listed in a text box and nothing changes; otherwise the
// channels named are replaced, the image normalised as after a load and,
// when that changed it, marked modified.
void csv_import_command();
