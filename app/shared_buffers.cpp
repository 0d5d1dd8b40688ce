#include "app/shared_buffers.h"

#include "image/document.h"
#include "text/text_resources.h"

void allocate_shared_buffers() {
  if (scratch_text() != nullptr) return;
  text_scratch_allocate();
  images_allocate();
  text_resources_allocate();
}
