/*
 * Runs the message line, question box, text boxes and choice popups against a fake keyboard, clock
 * and display. Tests of messages and text boxes hand code to test_screen, which runs it inside a
 * main loop pass, because the prompt takes the place of the handler that showed it until a key
 * ends it. Later passes show whether that key went on to test_screen or was used up. The question
 * and popup tests instead examine the sheet and the request a call leaves behind, without running
 * any passes themselves.
 */
#include "sheets/prompts.h"

#include <cstring>

#include "support/sheets_fixture.h"

namespace {

// A handler of the main loop that runs one piece of test code in its
// pass and reads a key in every later pass, as a screen would. Keys are
// pressed straight into the keyboard buffer, so the next pass sees them.
std::function<void()> next_step;
int screen_calls = 0;
std::vector<uint16_t> screen_keys;

void test_screen() {
  ++screen_calls;
  if (next_step) {
    // The step is taken out and next_step emptied before it runs: in_screen reads an empty
    // next_step as done, and a moved-from std::function has no defined content. The return leaves
    // a waiting key for the next pass.
    auto step = std::move(next_step);
    next_step = nullptr;
    step();
    return;
  }
  if (const uint16_t key = read_key()) screen_keys.push_back(key);
}

class Prompts : public SheetsTest {
 protected:
  explicit Prompts(int columns = 80, int rows = 25) : SheetsTest(columns, rows) {
    next_step = nullptr;
    screen_calls = 0;
    screen_keys.clear();
    handler_push(test_screen);
  }

  // Runs code as the screen handler's work. A handler that moves into
  // the slot of one that removed itself waits for the next pass.
  void in_screen(std::function<void()> step) {
    next_step = std::move(step);
    // Stops as soon as the step has been taken, after three passes at most. The step has then
    // finished when this returns, which lets the tests capture their locals by reference.
    for (int i = 0; i < 3 && next_step; ++i) passes(1);
    ASSERT_EQ(next_step, nullptr);
  }

  std::string message_row() const { return shown(0, 24, 80, 1); }
};

std::string padded(std::string left, const std::string& right, size_t width = 80) {
  // The text is filled or cut to make room for the right part: with V1.0 and width 80 it gets 76
  // columns. right must not be longer than width, or the unsigned difference wraps.
  left.resize(width - right.size(), ' ');
  return left + right;
}

TEST_F(Prompts, ShiftedMessageIsDecodedIntoACopy) {
  static const char secret[] = "^Ifmmp";
  in_screen([] { show_message(secret); });
  EXPECT_STREQ(secret, "^Ifmmp");
  EXPECT_STREQ(last_message(), "Hello");
  screen_refresh();
  EXPECT_EQ(message_row(), padded("Hello", "V1.0"));
  EXPECT_EQ(fake.display.shown_attr(0, 24), 0x70);
}

TEST_F(Prompts, VersionNeedsRoomForTwoBlanks) {
  struct Case {
    size_t length;
    bool version;
  };
  // 74 letters, two blanks and the four characters of V1.0 make exactly 80; with 75 it would be
  // 81, so the version is left out. A text of 120 also runs past the row, and its first 80 columns
  // are shown.
  for (const Case c : {Case{74, true}, Case{75, false}, Case{120, false}}) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'm');
    in_screen([&] { show_message(text.c_str()); });
    EXPECT_EQ(std::strlen(last_message()), std::min<size_t>(c.length, MESSAGE_MAX));
    screen_refresh();
    std::string row = text.substr(0, 80);
    row.resize(80, ' ');
    EXPECT_EQ(message_row(), c.version ? padded(text, "V1.0") : row);
    passes(2);  // nothing typed: still waiting
    EXPECT_TRUE(message_waiting());
    // The wait has to end before the next case, because test_screen is off the stack until then
    // and in_screen could not run its step.
    fake.keyboard.press('x');
    passes(2);  // the key ends the wait; the screen takes it
    EXPECT_FALSE(message_waiting());
  }
}

TEST_F(Prompts, KeyEndsTheWaitAndReachesTheScreen) {
  in_screen([] { show_message("Saved."); });
  EXPECT_TRUE(on_stack(message_wait));
  EXPECT_FALSE(on_stack(test_screen));
  passes(3);
  EXPECT_TRUE(message_waiting());
  fake.keyboard.press(KEY_DOWN);
  passes(1);
  EXPECT_FALSE(message_waiting());
  EXPECT_TRUE(on_stack(test_screen));
  EXPECT_STREQ(last_message(), "");
  passes(1);
  EXPECT_EQ(screen_keys, (std::vector<uint16_t>{KEY_DOWN}));
  screen_refresh();
  EXPECT_EQ(message_row(), padded("", "V1.0"));
}

TEST_F(Prompts, SameMessageTwiceChangesNothing) {
  in_screen([] { show_message("Twice"); });
  screen_refresh();
  Window* line = desktop()->below;
  ASSERT_EQ(line->row, 24);
  // Called outside a pass, since a repeated message should neither draw nor swap handlers. The
  // refresh above comes first, so that drawing the first message does not leave the line dirty.
  show_message("Twice");
  EXPECT_FALSE(line->dirty);
  EXPECT_EQ(desktop()->below, line);
}

TEST_F(Prompts, AltHeldWhenShownCountsOnlyAfterRelease) {
  // Alt alone gives no key code, so the wait has to look at the shift flags. Alt already down when
  // the message appears does not end it; it must be seen up and then down again.
  fake.keyboard.flags = platform::SHIFT_ALT;
  in_screen([] { show_message("Held"); });
  passes(3);
  EXPECT_TRUE(message_waiting());
  fake.keyboard.flags = 0;
  passes(2);
  EXPECT_TRUE(message_waiting());
  fake.keyboard.flags = platform::SHIFT_ALT;
  passes(1);
  EXPECT_FALSE(message_waiting());
}

TEST_F(Prompts, MessageLineFollowsAShrunkenDisplay) {
  fake.display.set_size(80, 20);
  screen_read_size();
  in_screen([] { show_message("Small"); });
  const Window* line = desktop()->below;
  EXPECT_EQ(line->row, 19);
  EXPECT_EQ(line->width, 80);
}

class TallDisplay : public Prompts {
 protected:
  TallDisplay() : Prompts(80, 70) {}  // taller than the planes
};

TEST_F(TallDisplay, MessageLineStaysWithinThePlanes) {
  ASSERT_EQ(plane_rows(), 60);
  in_screen([] { show_message("Tall"); });
  EXPECT_EQ(desktop()->below->row, 59);
  fake.keyboard.press('x');
  // The second pass lets test_screen take the x; left in the buffer, it would still be there for
  // the text box.
  passes(2);
  Window* box = nullptr;
  in_screen([&] { box = show_text_box("Elong"); });
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->height, 30);
  EXPECT_EQ(box->row, (60 - 30) / 2);
}

class TinyDisplay : public Prompts {
 protected:
  TinyDisplay() : Prompts(80, 4) {}
};

TEST_F(TinyDisplay, TextBoxWithoutRowsIsNotOpened) {
  const int windows = open_windows();
  // A marker that is not dereferenced: finding null afterwards proves that the call ran and
  // returned null.
  Window* box = reinterpret_cast<Window*>(1);
  in_screen([&] { box = show_text_box("Eshort"); });
  EXPECT_EQ(box, nullptr);
  EXPECT_EQ(open_windows(), windows);
  EXPECT_TRUE(on_stack(test_screen));
}

TEST_F(Prompts, NoWindowLeftMeansNothingShownAndNothingWaits) {
  WindowDef def;
  window_define(def, 0, 0, 1, 1, 0, 0, 1, 1, Frame::none);
  while (window_open(def, &settings().palette_0)) {
  }
  Window* box = reinterpret_cast<Window*>(1);
  in_screen([&] {
    show_message("Lost");
    box = show_text_box("Eshort");
  });
  EXPECT_FALSE(message_waiting());
  EXPECT_EQ(box, nullptr);
  EXPECT_TRUE(on_stack(test_screen));
  EXPECT_FALSE(on_stack(message_wait));
  EXPECT_FALSE(on_stack(text_box_handler));
}

// These are compared by address and not run, so that a test can tell whose action the box holds.
void yes_one() {}
void no_one() {}
void yes_two() {}

TEST_F(Prompts, QuestionBoxAsksAndANestedQuestionReplacesIt) {
  Sheet* screen = open_current(SheetId::left_pane);
  ask_question("Aquit", yes_one, no_one);
  Sheet* box = sheet(SheetId::question);
  EXPECT_EQ(box->state, SheetState::active);
  EXPECT_EQ(box->cur_col, 1);
  EXPECT_EQ(sheet_request().target, box);
  EXPECT_EQ(sheet_request().mode, PostMode::child);
  EXPECT_EQ(sheet_request().leave_as, SheetState::active);
  EXPECT_EQ(box->parent, screen);
  EXPECT_EQ(question_action(true), yes_one);
  EXPECT_EQ(buffer_text(box->heading_window, 0, 0, 12, 4),
            "Really quit?\nAll is lost.\nThird line  \n            ");

  sheets_set_current(box);  // the screen handler made the box current
  // Asked while the box is current, a question replaces it and keeps the old parent; otherwise the
  // box would become its own parent. The blank second row shows that the longer text before it has
  // been cleared.
  ask_question("Adel", yes_two, no_one);
  EXPECT_EQ(sheet_request().mode, PostMode::replace);
  EXPECT_EQ(box->parent, screen);
  EXPECT_EQ(question_action(true), yes_two);
  EXPECT_EQ(buffer_text(box->heading_window, 0, 0, 12, 2), "Delete it?  \n            ");
}

TEST_F(Prompts, LongTextBoxScrollsByLinePageAndShiftRepeat) {
  Window* box = nullptr;
  in_screen([&] { box = show_text_box("Elong"); });
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->width, 7);
  EXPECT_EQ(box->height, 21);
  EXPECT_EQ(box->col, (80 - 7) / 2);
  EXPECT_EQ(box->row, 2);
  EXPECT_NE(box->vbar, nullptr);
  EXPECT_EQ(buffer_text(box, 0, 29, 7, 1), "line 29");
  passes(1);
  struct Step {
    uint16_t key;
    uint8_t flags;
    uint32_t ticks;  // clock ticks before the pass
    int origin;
  };
  // Each row goes on from the origin the one before left. The text has 30 lines and the box shows
  // 21, so the origin can reach 9: Page Down from 0 would go to 10 and stops there.
  const Step steps[] = {
      {KEY_PGDN, 0, 0, 9},  // 10 down, but no further than the last line
      {KEY_PGUP, 0, 0, 0},
      {KEY_DOWN, 0, 0, 1},
      {KEY_DOWN, platform::SHIFT_LEFT, 1, 3},  // the step and its repeat
      {0, platform::SHIFT_LEFT, 0, 3},         // same tick: no repeat
      {0, platform::SHIFT_LEFT, 1, 4},         // next tick: one more line
      {0, 0, 1, 4},
      {0, platform::SHIFT_LEFT, 1, 4},  // the repeat ended with Shift
      {KEY_UP, 0, 0, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    fake.clock.advance(s.ticks);
    fake.keyboard.flags = s.flags;
    if (s.key) fake.keyboard.press(s.key);
    passes(1);
    EXPECT_EQ(box->origin_row, s.origin);
  }
  fake.keyboard.flags = 0;
  fake.keyboard.press('q');
  passes(2);
  EXPECT_EQ(text_box_window(), nullptr);
  EXPECT_TRUE(on_stack(test_screen));
  passes(1);
  EXPECT_TRUE(screen_keys.empty());  // the closing key was used up
}

TEST_F(Prompts, FittingTextBoxIgnoresArrows) {
  Window* box = nullptr;
  in_screen([&] { box = show_text_box("Eshort"); });
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->vbar, nullptr);
  EXPECT_EQ(box->width, 5);
  EXPECT_EQ(box->height, 2);
  EXPECT_EQ(box->attr, 0x3F);
  EXPECT_EQ(show_text_box("Elong"), box);  // one box at a time
  // The arrow has no effect on a box without a scroll bar, and it does not count as a closing key
  // either: three passes later the box is still open, and Enter then closes it.
  fake.keyboard.press(KEY_DOWN);
  passes(3);
  EXPECT_EQ(text_box_window(), box);
  fake.keyboard.press(KEY_ENTER);
  passes(2);
  EXPECT_EQ(text_box_window(), nullptr);
}

TEST_F(Prompts, NoBoxForMissingOrEmptySections) {
  const int windows = open_windows();
  for (const char* key : {"Enone", "Eempty", "Eblank"}) {
    SCOPED_TRACE(key);
    Window* box = reinterpret_cast<Window*>(1);
    in_screen([&] { box = show_text_box(key); });
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(open_windows(), windows);
    EXPECT_TRUE(on_stack(test_screen));
  }
  EXPECT_EQ(text_box_open("Eblank", Frame::box), nullptr);
}

void apply_choice(const ChoiceRequest&, int16_t) {}

TEST_F(Prompts, PopupIsSizedByItsChoicesAndPlacedBesideTheCell) {
  struct Case {
    const char* choices;
    int16_t min_width, count;
    int width, rows;
    const char* text;
  };
  // The width is the longest choice used plus one, or min_width if that is larger. Choices stop at
  // the line break, so ccc gives 4; a count of 2 leaves ccc out, so bb gives 3. A count of 0 takes
  // all of them, and @@ is three empty choices of width 1.
  const Case cases[] = {
      // A blank after the longest choice.
      {"a@bb@ccc\nnext line", 0, 0, 4, 3, "a   \nbb  \nccc "},
      {"a@bb@ccc", 8, 0, 8, 3, "a       \nbb      \nccc     "},
      {"a@bb@ccc", -1, 2, 3, 2, "a  \nbb "},
      {"@@", 0, 0, 1, 3, " \n \n "},  // empty choices still make a window
  };
  Sheet* pane = open_current(SheetId::left_pane);  // current cell: screen column 7, row 8, 9 wide
  uint8_t setting = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choices);
    popup_choice(c.choices, 1, c.min_width, c.count,
                 {.apply = apply_choice,
                  .setting = &setting,
                  .channel_kind = ChannelKind::memory,
                  .channel_index = 5});
    Sheet* pop = sheet(SheetId::popup);
    ASSERT_NE(pop->window, nullptr);
    EXPECT_EQ(column_geometry(ColumnKind::choice_row).width, c.width);
    EXPECT_EQ(pop->window->width, c.width);
    EXPECT_EQ(pop->rows, c.rows);
    EXPECT_TRUE(pop->wrap);
    EXPECT_EQ(buffer_text(pop->window, 0, 0, c.width, c.rows), c.text);
    // The cell starts at column 7 and is 9 wide, so the popup begins one column past its end, at
    // 17, on the cell's own row.
    EXPECT_EQ(pop->window->col, 7 + 9 + 1);
    EXPECT_EQ(pop->window->row, 8);
    EXPECT_EQ(pop->cur_row, 1);
    EXPECT_EQ(pop->parent, pane);
    EXPECT_EQ(sheet_request().mode, PostMode::child);
    EXPECT_EQ(choice_request().channel_kind, ChannelKind::memory);
    EXPECT_EQ(choice_request().channel_index, 5);
    EXPECT_EQ(choice_request().setting, &setting);
    EXPECT_EQ(choice_request().apply, apply_choice);
  }
}

TEST_F(Prompts, PopupWithMoreChoicesThanRowsScrollsOnTheScreen) {
  std::string choices = "c00";
  for (int i = 1; i < 40; ++i) choices += "@c" + std::to_string(i);
  open_current(SheetId::left_pane);
  popup_choice(choices.c_str(), 39, 0, 0, {.apply = apply_choice});
  Sheet* pop = sheet(SheetId::popup);
  ASSERT_NE(pop->window, nullptr);
  const Window* w = pop->window;
  EXPECT_EQ(pop->rows, 40);
  EXPECT_NE(w->vbar, nullptr);
  EXPECT_FALSE(pop->wrap);
  EXPECT_GE(w->row, 1);
  EXPECT_LE(w->row + w->height + 1, 24);  // the frame ends above the message line
  EXPECT_EQ(pop->cur_row, 39);
  // The popup opens already scrolled to the chosen row: 39, the last choice, is the bottom line in
  // view.
  EXPECT_EQ(w->origin_row + w->height - 1, 39);
}

TEST_F(Prompts, PopupWithoutRoomIsNotShown) {
  // The pane is opened first, while there are still windows to be had. The request is cleared
  // after that, so mode none at the end shows that the refused popup posted nothing.
  open_current(SheetId::left_pane);
  WindowDef def;
  window_define(def, 0, 0, 1, 1, 0, 0, 1, 1, Frame::none);
  while (window_open(def, &settings().palette_0)) {
  }
  sheet_request_clear();
  popup_choice("a@b", 0, 0, 0, {.apply = apply_choice});
  EXPECT_EQ(sheet(SheetId::popup)->window, nullptr);
  EXPECT_EQ(sheet(SheetId::popup)->state, SheetState::closed);
  EXPECT_EQ(sheet_request().mode, PostMode::none);
}

}  // namespace
