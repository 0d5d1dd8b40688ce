// The commands layer as a whole, for a fresh start in the same process.
#pragma once

// The sheets layer first, then every command module: the screen handler,
// the dispatcher, the panels, the file line, the menus, undo, the radio
// commands, the comparison, the shell and the rescue of unsaved changes.
void reset_commands_layer();
