// The handler stack, the pass of the main loop and how long it may sleep
// between passes.
#include <algorithm>

#include "platform/platform.h"
#include "screen/main_loop.h"
#include "screen/window_engine.h"
#include "screen/windows.h"

namespace {

struct MainLoop {
  HandlerStack stack;
  // What the handlers of this pass said about the wait after it.
  bool work_queued = false;
  int nearest_ms = WAIT_UNLIMITED;
  Handler nested[NESTED_PASS_SLOTS] = {};
  int16_t nested_count = 0;
};

MainLoop loop;

bool running_valid() {
  const HandlerStack& hs = loop.stack;
  return hs.current_handler >= 0 && hs.current_handler < hs.handler_count;
}

// A key already in the buffer (or pushed back) is for a handler that may
// not have run since it came: it is read without waiting for more input.
bool key_waiting() { return keyboard_state().pushed_key != 0 || key_waiting_word() != 0; }

}  // namespace

const HandlerStack& handler_stack() { return loop.stack; }

void handler_stack_reset() { loop = MainLoop{}; }

int16_t handler_push(Handler handler) {
  HandlerStack& hs = loop.stack;
  if (hs.handler_count < 0 || hs.handler_count >= HANDLER_SLOTS) return -1;
  hs.handlers[hs.handler_count] = handler;
  return hs.handler_count++;
}

// A handler that lands in a slot this pass has passed runs in the next
// pass: that pass follows without a wait, so that it can say what it has.
void handler_remove(int16_t index) {
  HandlerStack& hs = loop.stack;
  if (index < 0 || index >= hs.handler_count) return;
  --hs.handler_count;
  hs.handlers[index] = hs.handlers[hs.handler_count];
  pass_has_work();
}

// Pushing the new handler and removing the running one leaves the new one
// in the running one's slot; doing that in place also works when the
// table is full.
int16_t handler_suspend(Handler handler) {
  HandlerStack& hs = loop.stack;
  if (!running_valid() || hs.suspended_top <= 0 || hs.suspended_top > HANDLER_SLOTS) return -1;
  const int16_t pushed = hs.handler_count < HANDLER_SLOTS ? hs.handler_count : hs.current_handler;
  hs.suspended[--hs.suspended_top] = hs.handlers[hs.current_handler];
  hs.handlers[hs.current_handler] = handler;
  pass_has_work();
  return pushed;
}

void handler_resume() {
  HandlerStack& hs = loop.stack;
  if (!running_valid() || hs.suspended_top < 0 || hs.suspended_top >= HANDLER_SLOTS) return;
  hs.handlers[hs.current_handler] = hs.suspended[hs.suspended_top++];
  pass_has_work();
}

int16_t handler_count() { return loop.stack.handler_count; }

void request_quit() { loop.stack.quit_request = true; }

bool handler_on_stack(Handler handler) {
  const HandlerStack& hs = loop.stack;
  for (int16_t i = 0; i < hs.handler_count; ++i)
    if (hs.handlers[i] == handler) return true;
  return false;
}

bool handler_known(Handler handler) {
  if (handler_on_stack(handler)) return true;
  const HandlerStack& hs = loop.stack;
  for (int16_t i = std::max<int16_t>(hs.suspended_top, 0); i < HANDLER_SLOTS; ++i)
    if (hs.suspended[i] == handler) return true;
  return false;
}

void handler_remove_self(Handler handler) {
  const HandlerStack& hs = loop.stack;
  int16_t index = hs.current_handler;
  if (!running_valid() || hs.handlers[index] != handler) {
    index = -1;
    for (int16_t i = 0; i < hs.handler_count; ++i)
      if (hs.handlers[i] == handler) index = i;
  }
  if (index >= 0) handler_remove(index);
}

bool handler_running() { return running_valid(); }

void handler_remove_running() { handler_remove(loop.stack.current_handler); }

void nested_pass_set(std::initializer_list<Handler> handlers) {
  loop.nested_count = 0;
  for (Handler h : handlers)
    if (loop.nested_count < NESTED_PASS_SLOTS) loop.nested[loop.nested_count++] = h;
}

void nested_pass() {
  // A copy: a handler may set the list again.
  Handler nested[NESTED_PASS_SLOTS];
  const int16_t count = loop.nested_count;
  std::copy_n(loop.nested, count, nested);
  for (int16_t i = 0; i < count; ++i)
    if (nested[i] != nullptr) nested[i]();
}

void follow_resize() {
  if (screen_ready() && platform::display().take_resize()) {
    screen_read_size();
    repaint_screen();
  }
}

void main_loop_step() {
  HandlerStack& hs = loop.stack;
  follow_resize();

  for (hs.current_handler = 0; hs.current_handler < hs.handler_count; ++hs.current_handler) {
    const Handler handler = hs.handlers[hs.current_handler];
    if (handler != nullptr) handler();
    line_hold_end();
  }

  // A pass that changed the display is followed by one more: a handler
  // earlier in the table may act on what a later one did.
  if (screen_update_waiting()) pass_has_work();
  int16_t& hold = engine().flush_hold;
  hold = static_cast<int16_t>(std::max<int>(hold - 1, INT16_MIN));
  if (hold <= 0) screen_refresh();

  if (hs.quit_request) {
    for (int i = 0; screen_ready() && desktop()->below != desktop() && i < WINDOW_POOL_SIZE; ++i) {
      Window* top = desktop()->below;
      window_close(top);
    }
    hs.handler_count = 0;
  }

  if (hs.handler_count > 0) wait_for_input(pass_wait_ms());
}

void pass_has_work() { loop.work_queued = true; }

void pass_wake_within(int ms) {
  ms = std::max(ms, 0);
  if (loop.nearest_ms == WAIT_UNLIMITED || ms < loop.nearest_ms) loop.nearest_ms = ms;
}

void pass_wake_next_tick() { pass_wake_within(platform::clock().ms_to_next_tick()); }

void pass_wake_next_second() { pass_wake_within(platform::clock().ms_to_next_second()); }

int pass_wait_ms() {
  const int wait = loop.work_queued || screen_update_waiting() || key_waiting() ? 0 : loop.nearest_ms;
  loop.work_queued = false;
  loop.nearest_ms = WAIT_UNLIMITED;
  return wait;
}
