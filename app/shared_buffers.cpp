#include "app/shared_buffers.h"

#include "image/document.h"
#include "text/text_resources.h"

void allocate_shared_buffers() {
  if (scratch_text() != nullptr) {
    // A document that was reset has forgotten its images.
    if (document().main == nullptr) images_allocate();
    return;
  }
  text_scratch_allocate();
  images_allocate();
  text_resources_allocate();
}
