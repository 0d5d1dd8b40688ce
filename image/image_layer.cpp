/*
 * Delegates to the two layers' own resets and keeps no state itself.
 */
#include "image/image_layer.h"

#include "image/document.h"
#include "text/text_layer.h"

void reset_image_layer() {
  reset_text_layer();
  document_reset();
}
