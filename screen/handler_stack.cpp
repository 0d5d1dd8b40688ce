// The handler stack and the pass of the main loop.
#include <algorithm>

#include "platform/platform.h"
#include "screen/main_loop.h"
#include "screen/window_engine.h"
#include "screen/windows.h"

HandlerStack handler_stack{};

namespace {

bool running_valid() {
  const HandlerStack& hs = handler_stack;
  return hs.current_handler >= 0 && hs.current_handler < hs.handler_count;
}

}  // namespace

void handlers_init() {
  handler_stack.handler_count = 0;
  handler_stack.suspended_top = HANDLER_SLOTS;
}

int16_t handler_push(Handler handler) {
  HandlerStack& hs = handler_stack;
  if (hs.handler_count < 0 || hs.handler_count >= HANDLER_SLOTS) return -1;
  hs.handlers[hs.handler_count] = handler;
  return hs.handler_count++;
}

// A handler that lands in a slot this pass has passed runs in the next
// pass: that pass follows without a wait, so that it can say what it has.
void handler_remove(int16_t index) {
  HandlerStack& hs = handler_stack;
  if (index < 0 || index >= hs.handler_count) return;
  --hs.handler_count;
  hs.handlers[index] = hs.handlers[hs.handler_count];
  pass_has_work();
}

// Pushing the new handler and removing the running one leaves the new one
// in the running one's slot; doing that in place also works when the
// table is full.
int16_t handler_suspend(Handler handler) {
  HandlerStack& hs = handler_stack;
  if (!running_valid() || hs.suspended_top <= 0 || hs.suspended_top > HANDLER_SLOTS) return -1;
  const int16_t pushed = hs.handler_count < HANDLER_SLOTS ? hs.handler_count : hs.current_handler;
  hs.suspended[--hs.suspended_top] = hs.handlers[hs.current_handler];
  hs.handlers[hs.current_handler] = handler;
  pass_has_work();
  return pushed;
}

void handler_resume() {
  HandlerStack& hs = handler_stack;
  if (!running_valid() || hs.suspended_top < 0 || hs.suspended_top >= HANDLER_SLOTS) return;
  hs.handlers[hs.current_handler] = hs.suspended[hs.suspended_top++];
  pass_has_work();
}

void follow_resize() {
  if (screen_ready && platform::display().take_resize()) {
    screen_read_size();
    repaint_screen();
  }
}

void main_loop_step() {
  HandlerStack& hs = handler_stack;
  follow_resize();

  for (hs.current_handler = 0; hs.current_handler < hs.handler_count; ++hs.current_handler) {
    const Handler handler = hs.handlers[hs.current_handler];
    if (handler != nullptr) handler();
    line_hold = 0;
  }

  // A pass that changed the display is followed by one more: a handler
  // earlier in the table may act on what a later one did.
  if (screen_update_waiting()) pass_has_work();
  flush_hold = static_cast<int16_t>(std::max<int>(flush_hold - 1, INT16_MIN));
  if (flush_hold <= 0) screen_refresh();

  if (hs.quit_request) {
    for (int i = 0; screen_ready && desktop->below != desktop && i < WINDOW_POOL_SIZE; ++i) {
      Window* top = desktop->below;
      window_close(top);
    }
    hs.handler_count = 0;
  }

  if (hs.handler_count > 0) wait_for_input(pass_wait_ms());
}
