// The history of changes: steps taken back and made again in order, a new
// change ending what could be redone, and the oldest steps going once the
// ring is full.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "image/undo_history.h"

namespace {

// A radio memory that is `value` in every byte, and the value of one.
struct Memory {
  uint8_t bytes[RADIO_MEMORY_SIZE];
  explicit Memory(uint8_t value) { std::memset(bytes, value, sizeof bytes); }
};

uint8_t value_of(const uint8_t* bytes) {
  for (int i = 1; i < RADIO_MEMORY_SIZE; ++i)
    if (bytes[i] != bytes[0]) return 0xFF;  // never a value the tests use
  return bytes[0];
}

enum class Op { change, undo, redo };

struct Step {
  Op op;
  int value;     // change: the new value; undo, redo: the value put back, -1 nothing to do
};

// Plays the steps on a memory that starts at 0, as the editor would.
class History : public ::testing::Test {
 protected:
  void play(std::initializer_list<Step> steps) {
    int n = 0;
    for (const Step& s : steps) {
      SCOPED_TRACE("step " + std::to_string(n++));
      if (s.op == Op::change) {
        undo_push(*history, Memory(current).bytes, Memory(static_cast<uint8_t>(s.value)).bytes);
        current = static_cast<uint8_t>(s.value);
        continue;
      }
      const UndoStep* step = s.op == Op::undo ? undo_back(*history) : undo_forward(*history);
      if (s.value < 0) {
        EXPECT_EQ(step, nullptr);
        continue;
      }
      ASSERT_NE(step, nullptr);
      const uint8_t* put_back = s.op == Op::undo ? step->before : step->after;
      const uint8_t* left = s.op == Op::undo ? step->after : step->before;
      EXPECT_EQ(value_of(left), current) << "the step starts where the memory is";
      current = value_of(put_back);
      EXPECT_EQ(current, s.value);
    }
  }
  std::unique_ptr<UndoHistory> history = std::make_unique<UndoHistory>();
  uint8_t current = 0;
};

}  // namespace

TEST_F(History, UndoAndRedoWalkTheStepsInOrder) {
  play({{Op::undo, -1}, {Op::redo, -1},
        {Op::change, 1}, {Op::change, 2}, {Op::change, 3},
        {Op::undo, 2}, {Op::undo, 1}, {Op::redo, 2}, {Op::undo, 1}, {Op::undo, 0}, {Op::undo, -1},
        {Op::redo, 1}, {Op::redo, 2}, {Op::redo, 3}, {Op::redo, -1}, {Op::undo, 2}});
  EXPECT_TRUE(undo_can_back(*history));
  EXPECT_TRUE(undo_can_forward(*history));
}

TEST_F(History, ANewChangeEndsWhatCouldBeRedone) {
  play({{Op::change, 1}, {Op::change, 2}, {Op::change, 3}, {Op::undo, 2}, {Op::undo, 1},
        {Op::change, 7}, {Op::redo, -1}, {Op::undo, 1}, {Op::redo, 7}, {Op::undo, 1}, {Op::undo, 0},
        {Op::undo, -1}});
}

TEST_F(History, AFullRingDropsTheOldestStep) {
  // Values 1..UNDO_STEPS+5: the first five steps go.
  for (int v = 1; v <= UNDO_STEPS + 5; ++v) play({{Op::change, v % 200 + 1}});
  int undone = 0;
  while (const UndoStep* s = undo_back(*history)) {
    current = value_of(s->before);
    ++undone;
  }
  EXPECT_EQ(undone, UNDO_STEPS);
  EXPECT_EQ(current, 5 % 200 + 1) << "the memory after the fifth change is as far back as it goes";
  int redone = 0;
  while (undo_forward(*history)) ++redone;
  EXPECT_EQ(redone, UNDO_STEPS);

  undo_clear(*history);
  EXPECT_FALSE(undo_can_back(*history));
  EXPECT_FALSE(undo_can_forward(*history));
}
