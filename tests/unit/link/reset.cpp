// Cases start the editor's layers (or parts of them): each case ends with
// all of them reset.
#include "app/startup.h"
#include "support/reset_after_each.h"

const testsupport::ProgramSetup testsupport::program_setup{.reset_after_each = reset_app_layer};
