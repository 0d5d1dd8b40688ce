// Tests set single fields of the settings by handing over a changed copy.
#pragma once

#include "files/settings.h"

namespace testsupport {

template <class Change>
void edit_settings(Change change) {
  Settings record = settings();
  change(record);
  settings_replace(record);
}

}  // namespace testsupport
