// The file commands over the file selector's fixture, with the editor's
// own cell texts and status panels in place of the sheets tests' stand-ins.
#pragma once
#include "commands/dispatcher.h"
#include "commands/file_line.h"
#include "commands/load_save.h"
#include "commands/panels.h"
#include "files/clone_file.h"
#include "support/file_selector_fixture.h"

namespace selector {

class FilesTest : public FileSelectorTest {
 protected:
  FilesTest() {
    sheets_set_cell_renderer(cell_text);
    nested_pass_set({version_handler, keyhelp_handler});   // the editor's status panels
  }
};

}  // namespace selector
