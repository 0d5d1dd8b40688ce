// Rescue files: the image with unsaved changes, written when the editor is
// ended from outside (a hang-up, SIGTERM, the terminal lost), and pointed
// out at the next start.
#pragma once

// The abrupt-end hook: writes the main image to a new rescue file when it holds
// unsaved changes. Never on a normal end, never over an existing file.
void rescue_unsaved_image();

// At start: true when the rescue folder holds clone data files; the next
// load list opens there (once).
bool rescue_files_waiting();

// Before the load list opens: the rescue folder becomes the data folder
// the first time after a start that found rescue files.
void offer_rescue_folder();
// Forgets what the last start found.
void rescue_reset();
