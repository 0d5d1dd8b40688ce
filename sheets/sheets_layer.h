// The sheets layer as a whole, for a fresh start in the same process.
#pragma once

// The link layer first, then the sheet table, the screen order, the
// prompts, the file selector and the text entry.
void reset_sheets_layer();
