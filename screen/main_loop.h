// The handler stack that forms the main loop, the keyboard, timing and tones.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "screen/keys.h"

using Handler = void (*)();

constexpr int HANDLER_SLOTS = 32;

struct HandlerStack {
  Handler handlers[HANDLER_SLOTS] = {};
  int16_t handler_count = 0;
  int16_t current_handler = 0;
  Handler suspended[HANDLER_SLOTS] = {};
  int16_t suspended_top = HANDLER_SLOTS;   // HANDLER_SLOTS when none is suspended
  bool quit_request = false;
};

const HandlerStack& handler_stack();


// Keyboard state left by read_key.
struct KeyboardState {
  uint16_t pushed_key = 0;   // read before the BIOS buffer
  bool shift_down = false;
  // While Shift is held on its own (not only carried by the key read):
  // what repeats a move once per clock tick.
  bool shift_held = false;
  bool ctrl_down = false;
  bool alt_pressed = false;   // Alt went down since the last read
  bool alt_latch = false;     // Alt was down at the last read
  int16_t step_dir = 0;       // -1, 0, 1: the step the key asks for
  // An Alt press that ended a wait, still to be reported by read_key.
  bool alt_press_kept = false;
  // The pushed key was held back from a read that reported its Alt press:
  // Alt counts as down while it is read, as it was when it came.
  bool alt_with_pushed_key = false;
  // Keys read so far: idle work compares it to see that the user typed.
  uint32_t keys_taken = 0;
};

const KeyboardState& keyboard_state();
void keyboard_reset();
// The next read_key returns this key first.
void keyboard_push_key(uint16_t key);
// An Alt press one screen has acted on is not seen by another.
void keyboard_consume_alt_press();
// The next reader sees an Alt press (a menu opened by Alt stays Alt's).
void keyboard_raise_alt_press();
void keyboard_set_alt_latch(bool down);
// Shift counts as up until the next read.
void keyboard_forget_shift();

// Empties the stack, forgets suspended handlers, the quit request, the
// nested-pass list and what the pass had to wait for.
void handler_stack_reset();
int16_t handler_push(Handler handler);
void handler_remove(int16_t index);
int16_t handler_suspend(Handler handler);
void handler_resume();
int16_t handler_count();
// The stack empties at the end of the current pass.
void request_quit();
// In an active slot of the stack.
bool handler_on_stack(Handler handler);
// In an active slot or suspended under a prompt that took its slot.
bool handler_known(Handler handler);
// Removes the handler: the running slot when it is the one running, else
// the last slot it has.
void handler_remove_self(Handler handler);
// A handler of the stack is running (its pass is under way).
bool handler_running();
void handler_remove_running();
void main_loop_step();

// Loops of their own that read keys while the main loop waits (a text
// entry) call nested_pass() once per key: it calls the handlers set here,
// in this order (at most NESTED_PASS_SLOTS), for what must go on meanwhile.
constexpr int NESTED_PASS_SLOTS = 4;
void nested_pass_set(std::initializer_list<Handler> handlers);
void nested_pass();
// Takes in a change of the display's size and repaints the whole screen;
// the main loop's pass and every loop of its own that reads keys with the
// screen shown call it, so that a resize shows at once.
void follow_resize();

uint16_t read_key();
void flush_keys();
// A wait that an Alt press ended leaves the press to the screen below: the
// next read_key reports it even if Alt has been let go by then. Also lets
// the next read report Alt again (alt_latch false).
void keep_alt_press();
// The BIOS keyboard services: the word of the key waiting, which stays in
// the buffer (0 none, -1 for a key whose word is 0); the waiting word,
// taken from the buffer; the shift flags (platform::SHIFT_*).
int16_t key_waiting_word();
uint16_t key_take_word();
uint8_t key_shift_flags();
// Whether Alt, or either Shift, is down by the shift flags now.
bool alt_key_down();
bool shift_key_down();

// The BIOS tick count (about 18.2 per second).
uint32_t bios_ticks();
void wait_ticks(int16_t n);
int16_t seconds_now();
// "hertz,ticks,..." pairs; each tone at most 2 s, the whole at most 5 s,
// and a key ends it early (the key is left to be read).
void play_tones(const char* text);

// Waits at most `ms` milliseconds for terminal input and takes it in
// (WAIT_UNLIMITED: until input or a signal arrives); loops that wait for
// keys outside the main loop call it between polls.
constexpr int WAIT_UNLIMITED = -1;
void wait_for_input(int ms);

// Waiting between passes. A pass waits for input only when nothing is
// queued, and then only until the nearest deadline a handler has; handlers
// say what they have during their call.
// The handler has more to do at once: the next pass follows without a wait.
void pass_has_work();
// The handler must run again within `ms` milliseconds, at the next change
// of the tick count, or at the next change of the seconds of the clock.
void pass_wake_within(int ms);
void pass_wake_next_tick();
void pass_wake_next_second();
// How long the pass that ends now may wait for input: 0 when work is
// queued (a handler said so, a key was taken or waits, a display update
// waits), else until the nearest deadline, else WAIT_UNLIMITED. What the
// handlers said is used up: the next pass starts afresh.
int pass_wait_ms();
