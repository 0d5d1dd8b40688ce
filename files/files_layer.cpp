/*
 * Calls the resets of four modules in a fixed order; holds no state itself.
 */
#include "files/files_layer.h"

#include "files/clone_file.h"
#include "files/options.h"
#include "files/settings.h"
#include "image/image_layer.h"

void reset_files_layer() {
  reset_image_layer();
  clone_files_reset();
  settings_reset();
  options_reset();
}
