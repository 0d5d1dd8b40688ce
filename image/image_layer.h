// The image layer as a whole, for a fresh start in the same process.
#pragma once

// The text layer first, then the document (images, file, clipboard).
void reset_image_layer();
