// Start-up as the tests ask for it: the parts a test stands in for are
// left out, the process's Ctrl-C handling is never touched, and only a
// test of the whole editor gets the root handler that a run starts from.
#pragma once
#include <initializer_list>

#include "app/startup.h"

namespace testsupport {

using StartPart = bool StartOptions::*;

// The whole editor, ready for main loop passes.
inline StartOptions editor_start() { return {.ignore_interrupt = false}; }

// Everything but `parts` (StartOptions::screen, ...) and the root handler.
inline StartOptions start_without(std::initializer_list<StartPart> parts) {
  StartOptions options{.ignore_interrupt = false, .root_handler = false};
  for (const StartPart part : parts) options.*part = false;
  return options;
}

}  // namespace testsupport
