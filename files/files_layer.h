// The files layer as a whole, for a fresh start in the same process.
#pragma once

// The image layer first, then the clone files, the settings and the options.
void reset_files_layer();
