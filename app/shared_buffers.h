// The buffers every part shares, allocated once at start-up.
#pragma once

// The scratch text, the three clone images and the text index, result,
// cache and pool, in that order (the sheet table is a fixed record). A
// second call keeps the buffers it finds; it allocates the images again
// only when the document was reset.
void allocate_shared_buffers();
