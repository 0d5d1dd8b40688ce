// Every unit-test program can run all its cases in one process, in any
// order and repeated (as IDE runners do): after each case, the state it
// left in the modules is reset. Each program says how in its reset.cpp.
#pragma once

namespace testsupport {

struct ProgramSetup {
  // Resets every module state the program's cases can leave; nullptr
  // when they leave none.
  void (*reset_after_each)();
  // Death tests run in a fresh process of the program instead of a fork
  // of this one, which would share its open files and temporary folders.
  bool death_tests_in_fresh_process = false;
};

// Defined by each program (tests/unit/<folder>/reset.cpp).
extern const ProgramSetup program_setup;

}  // namespace testsupport
