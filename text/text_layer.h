// The text layer as a whole, for a fresh start in the same process.
#pragma once

// The screen layer first, then the text resources (closed, index and
// buffers forgotten) and the directories.
void reset_text_layer();
