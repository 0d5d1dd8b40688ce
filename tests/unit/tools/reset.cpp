// The cases run the stand-in driver as a program of its own: no module
// state of the editor to reset.
#include "support/reset_after_each.h"

const testsupport::ProgramSetup testsupport::program_setup{.reset_after_each = nullptr};
