/*
 * Resets handlers, keys and windows in turn, and releases memory blocks last.
 */
#include "screen/screen_layer.h"

#include "screen/main_loop.h"
#include "screen/services.h"
#include "screen/windows.h"

void reset_screen_layer() {
  handler_stack_reset();
  keyboard_reset();
  window_engine_reset();
  mem_release_all();
}
