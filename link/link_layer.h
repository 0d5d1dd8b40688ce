// The link layer as a whole, for a fresh start in the same process.
#pragma once

// The files layer first, then the clone link.
void reset_link_layer();
