// The handler stack and the passes of the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/window_engine.h"
#include "screen_fixture.h"

namespace {

// Each lettered handler appends its letter here, so the string shows which handlers ran and in
// what order. It outlives a single test, so the fixture's constructor and pass() both clear it.
std::string calls;
// Lets the "once" handlers act on their first call only. It must start at 0 in each test, which
// the fixture's constructor sees to.
int a_calls = 0;

void handler_a() {
  calls += 'A';
  ++a_calls;
}
void handler_b() {
  calls += 'B';
  // current_handler is the slot being run, so the handler takes itself out while the pass is still
  // walking the table.
  handler_remove(handler_stack().current_handler);
}
void handler_c() { calls += 'C'; }
void handler_e() { calls += 'E'; }
void handler_d() {
  calls += 'D';
  handler_resume();
}
void handler_a_suspends_once() {
  calls += 'A';
  // The count is raised before the test, so call 1 suspends and call 2, after handler_d has
  // resumed this handler, does not.
  if (++a_calls == 1) handler_suspend(handler_d);
}
void handler_a_pushes_once() {
  calls += 'A';
  if (++a_calls == 1) handler_push(handler_e);
}

// Records the timeout of every poll.
class RecordingKeyboard : public platform::FakeKeyboard {
 public:
  void poll(int timeout_ms) override {
    // One entry for each poll, so comparing the whole vector checks the number of polls as well as
    // their timeouts.
    timeouts.push_back(timeout_ms);
    FakeKeyboard::poll(timeout_ms);
  }
  std::vector<int> timeouts;
};

class MainLoopTest : public ScreenTest {
 protected:
  MainLoopTest() {
    calls.clear();
    a_calls = 0;
    // The members are built before this body runs, so guard already exists when the recording
    // keyboard is installed.
    platform::Services s;
    s.keyboard = &keyboard;
    platform::install(s);
  }
  // Runs one pass and returns the letters of that pass alone.
  std::string pass() {
    calls.clear();
    main_loop_step();
    return calls;
  }
  platform::ServicesGuard guard;   // gives back the fake keyboard after the test
  RecordingKeyboard keyboard;
};

// With A, B and C in slots 0, 1 and 2, B removes slot 1 and C drops into it. The pass has already
// gone by slot 1, so C is first called in the next pass.
TEST_F(MainLoopTest, HandlerRemovingItselfLetsTheLastTakeItsSlotFromTheNextPass) {
  handler_push(handler_a);
  handler_push(handler_b);
  handler_push(handler_c);
  EXPECT_EQ(pass(), "AB");
  EXPECT_EQ(handler_stack().handlers[1], handler_c);
  EXPECT_EQ(pass(), "AC");
}

// The suspended handlers are stacked downwards: suspended_top is HANDLER_SLOTS when none is saved
// and one less with one saved. Suspending puts handler_d in slot 0 and resuming puts the first
// handler back there, so handler_c keeps slot 1 and the order of calls.
TEST_F(MainLoopTest, SuspendedHandlerComesBackInTheSameSlot) {
  handler_push(handler_a_suspends_once);
  handler_push(handler_c);
  EXPECT_EQ(pass(), "AC");
  EXPECT_EQ(handler_stack().handlers[0], handler_d);
  EXPECT_EQ(handler_stack().suspended_top, HANDLER_SLOTS - 1);
  EXPECT_EQ(pass(), "DC");
  EXPECT_EQ(handler_stack().handlers[0], handler_a_suspends_once);
  EXPECT_EQ(handler_stack().suspended_top, HANDLER_SLOTS);
  EXPECT_EQ(handler_stack().handler_count, 2);
  EXPECT_EQ(pass(), "AC");
}

// E goes into slot 1 while slot 0 is running and is still reached in that pass. The second pass
// pushes nothing more, because a_calls is then 2, so the result is "AE" and not "AEE".
TEST_F(MainLoopTest, HandlerPushedDuringAPassRunsInThatPass) {
  handler_push(handler_a_pushes_once);
  EXPECT_EQ(pass(), "AE");
  EXPECT_EQ(pass(), "AE");
}

// handler_push returns the slot it filled, or -1 when the table is full. Suspending exchanges the
// handler within its own slot, so it needs no free one and leaves handler_count alone.
TEST_F(MainLoopTest, FullTableRefusesPushesButStillSwapsOnSuspend) {
  EXPECT_EQ(handler_push(handler_a_suspends_once), 0);
  for (int i = 1; i < HANDLER_SLOTS; ++i) EXPECT_EQ(handler_push(handler_c), i);
  EXPECT_EQ(handler_push(handler_a), -1);
  EXPECT_EQ(handler_stack().handler_count, HANDLER_SLOTS);
  pass();
  EXPECT_EQ(handler_stack().handlers[0], handler_d);
  EXPECT_EQ(handler_stack().handler_count, HANDLER_SLOTS);
  pass();
  EXPECT_EQ(handler_stack().handlers[0], handler_a_suspends_once);
  EXPECT_EQ(handler_stack().suspended_top, HANDLER_SLOTS);
}

// With one handler, only index 0 can be removed. Both 5 and -1 must be ignored, as must a resume
// while suspended_top is at HANDLER_SLOTS.
TEST_F(MainLoopTest, OutOfRangeRequestsChangeNothing) {
  handler_push(handler_a);
  handler_remove(5);
  handler_remove(-1);
  handler_resume();   // nothing suspended
  EXPECT_EQ(handler_stack().handler_count, 1);
  EXPECT_EQ(handler_stack().handlers[0], handler_a);
  EXPECT_EQ(handler_stack().suspended_top, HANDLER_SLOTS);
}

// The handlers still get their calls in the pass that carries out the quit; the windows and the
// table are cleared after that. The one byte left in the buffer pool belongs to the desktop, which
// is then its own neighbour.
TEST_F(MainLoopTest, QuitRequestClosesEveryWindowAndEmptiesTheTable) {
  Window* w = open(5, 5, 10, 3, Frame::box, 10, 30);
  window_add_scrollbar(w, ScrollBarSide::vertical);
  open(30, 5, 10, 3);
  handler_push(handler_a);
  handler_push(handler_c);
  request_quit();
  keyboard.timeouts.clear();
  EXPECT_EQ(pass(), "AC");
  EXPECT_EQ(handler_stack().handler_count, 0);
  EXPECT_EQ(desktop()->below, desktop());
  EXPECT_EQ(open_records(), 0);
  EXPECT_EQ(window_engine().buffer_pool_used, 1);
  // The quitting pass must not poll, or it could wait for input with nothing left to show.
  EXPECT_TRUE(keyboard.timeouts.empty());
}

// Handlers take no arguments, so the window and the count reach tick_handler through globals. A
// test must set ticker before a pass runs the handler.
Window* ticker = nullptr;
int pass_number = 0;
void tick_handler() {
  ++pass_number;
  // The digit names the pass that drew it, which works for passes 1 to 9.
  ticker->chars[0] = static_cast<uint8_t>('0' + pass_number);
  ticker->dirty = true;
}

// The window changes in every pass, but the display is updated in passes 1, 4 and 7. Each update
// shows the newest digit, so those of the passes between are never seen.
TEST_F(MainLoopTest, RefreshDelayOfThreeUpdatesTheDisplayEveryThirdPass) {
  ticker = open(0, 0, 1, 1);
  pass_number = 0;
  screen_set_refresh_delay(3);
  handler_push(tick_handler);
  std::string seen;
  for (int i = 0; i < 9; ++i) {
    // A longer list of updates after the step means that this pass reached the display.
    const size_t before = fake.display.updates.size();
    main_loop_step();
    if (fake.display.updates.size() != before) seen += static_cast<char>(fake.display.shown_char(0, 0));
  }
  EXPECT_EQ(seen, "147");
}

// handler_c names no deadline and no work, so both polls may block. In the second half
// tick_handler leaves an update held back by the delay, and a blocking poll would keep it off the
// display until a key came.
TEST_F(MainLoopTest, IdlePassesBlockUntilInputButNotWhileAnUpdateIsWaiting) {
  handler_push(handler_c);
  keyboard.timeouts.clear();
  main_loop_step();
  main_loop_step();
  EXPECT_EQ(keyboard.timeouts, (std::vector<int>{WAIT_UNLIMITED, WAIT_UNLIMITED}));

  ticker = open(0, 0, 1, 1);
  pass_number = 0;
  screen_set_refresh_delay(3);
  flush_hold_set(3);
  handler_remove(0);
  handler_push(tick_handler);
  keyboard.timeouts.clear();
  main_loop_step();
  main_loop_step();
  EXPECT_EQ(keyboard.timeouts, (std::vector<int>{0, 0}));
}

// A value of -1 means that the handler names no deadline; 0 and above go to pass_wake_within.
int wake_in_a = -1, wake_in_b = -1;
bool a_has_work = false;
void deadline_a() {
  if (wake_in_a >= 0) pass_wake_within(wake_in_a);
  if (a_has_work) pass_has_work();
}
void deadline_b() {
  if (wake_in_b >= 0) pass_wake_within(wake_in_b);
}
void removes_itself_once() {
  calls += 'R';
  handler_remove(handler_stack().current_handler);
}

// The smallest deadline wins, whichever handler names it: 250 and 40 give 40. Queued work
// overrides both and gives 0, as does a deadline of 0.
TEST_F(MainLoopTest, PassWaitsUntilTheNearestDeadlineAndNotAtAllWithWorkQueued) {
  struct Case {
    int a, b;
    bool work;
    int wait;
  } cases[] = {
      {-1, -1, false, WAIT_UNLIMITED}, {250, -1, false, 250}, {-1, 40, false, 40},
      {250, 40, false, 40},            {250, 40, true, 0},    {0, -1, false, 0},
  };
  handler_push(deadline_a);
  handler_push(deadline_b);
  for (const Case& c : cases) {
    wake_in_a = c.a;
    wake_in_b = c.b;
    a_has_work = c.work;
    keyboard.timeouts.clear();
    main_loop_step();
    EXPECT_EQ(keyboard.timeouts, (std::vector<int>{c.wait})) << c.a << " " << c.b << " " << c.work;
  }
  // What a pass was told does not carry into the next.
  wake_in_a = wake_in_b = -1;
  a_has_work = false;
  keyboard.timeouts.clear();
  main_loop_step();
  EXPECT_EQ(keyboard.timeouts, (std::vector<int>{WAIT_UNLIMITED}));
}

// The first handler leaves slot 0 and deadline_a moves in behind the pass, so its 300 ms are not
// yet known. That pass polls with 0, and the next one calls deadline_a and waits 300.
TEST_F(MainLoopTest, AHandlerMovedIntoAPassedSlotOrAWaitingKeyGetsAPassWithoutWaiting) {
  wake_in_a = 300;
  a_has_work = false;
  handler_push(removes_itself_once);
  handler_push(deadline_a);
  keyboard.timeouts.clear();
  EXPECT_EQ(pass(), "R");   // deadline_a moved into slot 0: not called in this pass
  main_loop_step();
  EXPECT_EQ(keyboard.timeouts, (std::vector<int>{0, 300}));

  keyboard.timeouts.clear();
  keyboard.press('k');   // in the buffer, read by no handler yet
  main_loop_step();
  EXPECT_EQ(read_key(), 'k');
  main_loop_step();   // the key taken: its effects get one more pass
  main_loop_step();
  EXPECT_EQ(keyboard.timeouts, (std::vector<int>{0, 0, 300}));
}

// handler_c reads no keys, so the one delivered during the pass is still there for read_key.
TEST_F(MainLoopTest, TypedKeysArriveThroughThePasses) {
  keyboard.type('q');
  handler_push(handler_c);
  main_loop_step();
  EXPECT_EQ(read_key(), 'q');
}

// The planes keep the 80 x 25 cells they got at the start; only the display size follows the
// terminal. Growing must fill the cells outside the planes, and shrinking must not lose what lies
// outside the smaller display.
TEST_F(MainLoopTest, ResizedTerminalShowsThePlanesClippedAndWholeAgain) {
  Window* w = open(70, 20, 8, 3, Frame::box);
  fill(w, "resized!");
  screen_refresh();
  handler_push(handler_c);
  const std::string picture = shown(0, 0, 80, 25);

  fake.display.set_size(100, 30, true);
  main_loop_step();
  EXPECT_EQ(display_cols(), 100);
  EXPECT_EQ(display_rows(), 30);
  EXPECT_EQ(plane_cols(), 80);
  EXPECT_EQ(plane_rows(), 25);
  EXPECT_EQ(shown(0, 0, 80, 25), picture);
  // Beyond the planes the display shows the desktop's blocks.
  EXPECT_EQ(shown(80, 0, 20, 1), std::string(20, '#'));
  // Row 25 is the first row below the planes, which end at row 24.
  EXPECT_EQ(shown(0, 25, 100, 1), std::string(100, '#'));
  EXPECT_EQ(fake.display.shown_attr(99, 29), 0x08);

  fake.display.set_size(40, 10, true);
  main_loop_step();
  EXPECT_EQ(display_cols(), 40);
  EXPECT_EQ(shown(0, 0, 40, 10), grid::plane_text(0, 0, 40, 10));
  // Column 70 is out of view on a display of 40 columns, so this change can be seen only once the
  // size is back to 80 x 25.
  w->chars[0] = 'R';   // changes while small stay in the planes
  w->dirty = true;
  main_loop_step();

  fake.display.set_size(80, 25, true);
  main_loop_step();
  EXPECT_EQ(shown(0, 0, 80, 25), grid::plane_text(0, 0, 80, 25));
  EXPECT_EQ(shown(70, 20, 8, 1), "Resized!");
}

}  // namespace
