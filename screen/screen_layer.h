// The screen layer as a whole, for a fresh start in the same process.
#pragma once

// The handler stack, the keyboard state and the window engine back to
// their first state; every memory block is released.
void reset_screen_layer();
