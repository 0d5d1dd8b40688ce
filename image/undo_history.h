// The changes made to the radio memory, kept so that they can be taken
// back and made again: a ring of steps, each the memory before and after
// one change. When the ring is full the oldest step goes.
#pragma once
#include <cstdint>

#include "image/clone_image.h"

constexpr int UNDO_STEPS = 256;

struct UndoStep {
  uint8_t before[RADIO_MEMORY_SIZE];
  uint8_t after[RADIO_MEMORY_SIZE];
};

struct UndoHistory {
  UndoStep steps[UNDO_STEPS];
  int16_t oldest = 0;  // ring index of the oldest step held
  int16_t count = 0;   // steps held
  int16_t done = 0;    // of those, the steps in effect; the rest can be redone
};

// Nothing to undo or redo.
void undo_clear(UndoHistory& history);
// A change from `before` to `after`: it is in effect, and the steps that
// could have been redone are gone.
void undo_push(UndoHistory& history, const uint8_t* before, const uint8_t* after);
// The last step in effect, now taken back (its `before` is the memory to
// put back); nullptr when there is none.
const UndoStep* undo_back(UndoHistory& history);
// The next step taken back, now made again (its `after` is the memory to
// put back); nullptr when there is none.
const UndoStep* undo_forward(UndoHistory& history);
bool undo_can_back(const UndoHistory& history);
bool undo_can_forward(const UndoHistory& history);
