/*
 * Keeps changes in a ring, with done as the cursor: steps below it can be undone, those from it up
 * to count redone.
 */
#include "image/undo_history.h"

#include <cstring>

namespace {

UndoStep& step_at(UndoHistory& h, int n) { return h.steps[(h.oldest + n) % UNDO_STEPS]; }

}  // namespace

void undo_clear(UndoHistory& history) {
  history.oldest = 0;
  history.count = 0;
  history.done = 0;
}

void undo_push(UndoHistory& history, const uint8_t* before, const uint8_t* after) {
  history.count = history.done;
  // With 256 steps from slot 0, oldest moves to 1 and count drops to 255, so the new step lands in
  // the freed slot 0.
  if (history.count == UNDO_STEPS) {
    history.oldest = static_cast<int16_t>((history.oldest + 1) % UNDO_STEPS);
    --history.count;
  }
  UndoStep& s = step_at(history, history.count);
  std::memcpy(s.before, before, RADIO_MEMORY_SIZE);
  std::memcpy(s.after, after, RADIO_MEMORY_SIZE);
  ++history.count;
  history.done = history.count;
}

const UndoStep* undo_back(UndoHistory& history) {
  if (!undo_can_back(history)) return nullptr;
  --history.done;
  // Points into the ring, so a later push may overwrite it.
  return &step_at(history, history.done);
}

const UndoStep* undo_forward(UndoHistory& history) {
  if (!undo_can_forward(history)) return nullptr;
  ++history.done;
  return &step_at(history, history.done - 1);
}

bool undo_can_back(const UndoHistory& history) { return history.done > 0; }

bool undo_can_forward(const UndoHistory& history) { return history.done < history.count; }
