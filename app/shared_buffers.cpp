#include "app/shared_buffers.h"

#include "image/document.h"
#include "screen/services.h"
#include "text/text_resources.h"

void allocate_shared_buffers() {
  if (scratch_text != nullptr) return;
  scratch_text = static_cast<char*>(mem_alloc(SCRATCH_TEXT_SIZE));
  images_allocate();
  text_resources_allocate();
}
