#include "text/text_layer.h"

#include "screen/screen_layer.h"
#include "text/directories.h"
#include "text/text_resources.h"

void reset_text_layer() {
  // Lower layers first: a module's first state may read the layer below
  // (the indexer takes the keyboard's count of keys), as at program start.
  reset_screen_layer();
  text_resources_reset();
  directories_reset();
}
