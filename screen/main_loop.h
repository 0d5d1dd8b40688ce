// The handler stack that forms the main loop, the keyboard, timing and tones.
#pragma once
#include <cstdint>

using Handler = void (*)();

constexpr int HANDLER_SLOTS = 32;

struct HandlerStack {
  Handler handlers[HANDLER_SLOTS];
  int16_t handler_count;
  int16_t current_handler;
  Handler suspended[HANDLER_SLOTS];
  int16_t suspended_top;   // HANDLER_SLOTS when none is suspended
  int16_t quit_request;
};

extern HandlerStack handler_stack;

// Key codes the system compares with.
constexpr uint16_t KEY_BACKSPACE = 0x08;
constexpr uint16_t KEY_ENTER = 0x0D;
constexpr uint16_t KEY_ESC = 0x1B;
constexpr uint16_t KEY_SPACE = 0x20;
constexpr uint16_t KEY_ALT_X = 0x2D00;
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F8 = 0x4200;
constexpr uint16_t KEY_F9 = 0x4300;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INS = 0x5200;
constexpr uint16_t KEY_DEL = 0x5300;
constexpr uint16_t KEY_ALT_F4 = 0x6B00;
constexpr uint16_t KEY_CTRL_PGDN = 0x7600;
constexpr uint16_t KEY_CTRL_PGUP = 0x8400;

// Keyboard state left by read_key.
extern uint16_t pushed_key;
extern int16_t shift_down;
// 1 while Shift is held on its own (not only carried by the key read):
// what repeats a move once per clock tick.
extern int16_t shift_held;
extern int16_t ctrl_down;
extern int16_t alt_pressed;
extern int16_t alt_latch;
extern int16_t step_dir;

void handlers_init();
int16_t handler_push(Handler handler);
void handler_remove(int16_t index);
int16_t handler_suspend(Handler handler);
void handler_resume();
void main_loop_step();
// Takes in a change of the display's size and repaints the whole screen;
// the main loop's pass and every loop of its own that reads keys with the
// screen shown call it, so that a resize shows at once.
void follow_resize();

uint16_t read_key();
void flush_keys();
// A wait that an Alt press ended leaves the press to the screen below: the
// next read_key reports it even if Alt has been let go by then. Also lets
// the next read report Alt again (alt_latch = 0).
void keep_alt_press();
int16_t key_service(int16_t service);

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
