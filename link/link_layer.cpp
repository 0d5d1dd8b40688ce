/*
 * Resets the layers bottom up, so the link starts over last.
 */
#include "link/link_layer.h"

#include "files/files_layer.h"
#include "link/clone_link.h"

void reset_link_layer() {
  reset_files_layer();
  link_reset();
}
