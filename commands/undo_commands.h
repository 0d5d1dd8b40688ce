// Undo and redo of the changes to the radio memory. The screen handler
// looks at the main image once per pass: whatever changed it since the
// last look (a cell, paste, insert, delete, a choice, an import, the
// rounding of a write) is one step. Loading a file and reading the radio
// start the history afresh.
#pragma once
#include <cstdint>

#include "screen/keys.h"

struct Sheet;

bool is_undo_key(uint16_t key);
bool is_redo_key(uint16_t key);

// Start-up: no history, and the next look takes the image as its base.
void undo_commands_reset();
// The main image was replaced (the start image, a file loaded, the radio
// read): nothing to undo or redo, and its content is the base.
void undo_restart();
// The main image was saved: undoing back to it leaves nothing to save.
void undo_saved();
// Once per pass: a change since the last look becomes a step.
void undo_observe();
// Takes back the last step (or makes the next one again): the image, the
// `modified` flag (set while the image differs from the one that needed
// no saving), the message naming what changed, and the cursor on the
// changed cell, on its screen. `current` is the table with the cursor.
void undo_command(Sheet* current, bool redo);
int16_t undo_steps_done();
int16_t undo_steps_to_redo();
