// How long the main loop may sleep between passes.
#include <algorithm>

#include "platform/platform.h"
#include "screen/main_loop.h"
#include "screen/window_engine.h"

namespace {

bool work_queued = false;
int nearest_ms = WAIT_UNLIMITED;

// A key already in the buffer (or pushed back) is for a handler that may
// not have run since it came: it is read without waiting for more input.
bool key_waiting() { return pushed_key != 0 || key_service(1) != 0; }

}  // namespace

void pass_has_work() { work_queued = true; }

void pass_wake_within(int ms) {
  ms = std::max(ms, 0);
  if (nearest_ms == WAIT_UNLIMITED || ms < nearest_ms) nearest_ms = ms;
}

void pass_wake_next_tick() { pass_wake_within(platform::clock().ms_to_next_tick()); }

void pass_wake_next_second() { pass_wake_within(platform::clock().ms_to_next_second()); }

int pass_wait_ms() {
  const int wait = work_queued || screen_update_waiting() || key_waiting() ? 0 : nearest_ms;
  work_queued = false;
  nearest_ms = WAIT_UNLIMITED;
  return wait;
}
