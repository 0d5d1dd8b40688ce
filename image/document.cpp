/*
 * Keeps the one document in a static object, which document() hands out read-only and the other
 * functions change. images_allocate must run before document_remember_saved or
 * document_mark_saved: both copy through the image pointers, which are null at first and again
 * after document_reset.
 */
#include "image/document.h"

#include <cstring>

#include "screen/services.h"
#include "text/text_fields.h"

namespace {

Document state;

}  // namespace

const Document& document() { return state; }

void document_reset() { state = Document{}; }

void images_allocate() {
  state.main = static_cast<CloneImage*>(mem_alloc(sizeof(CloneImage)));
  state.reference = static_cast<CloneImage*>(mem_alloc(sizeof(CloneImage)));
  state.saved = static_cast<CloneImage*>(mem_alloc(sizeof(CloneImage)));
}

void document_set_modified(bool modified) { state.modified = modified; }

void document_mark_saved() {
  state.modified = false;
  document_remember_saved();
}

void document_remember_saved() { std::memcpy(state.saved, state.main, sizeof(CloneImage)); }

void document_set_file(const char* name, const DirRecord* dir) {
  copy_limited(state.file_name, sizeof state.file_name, name, FILE_NAME_SIZE - 1);
  // A null folder leaves the previous one in place beside the new name.
  if (dir != nullptr) state.file_dir = *dir;
}

void document_forget_file() {
  state.file_name[0] = '\0';
  state.file_dir = DirRecord{};
}

void document_set_model(const char* code, const char* revision) {
  copy_limited(state.model_code, sizeof state.model_code, code, MODEL_TEXT_SIZE - 1);
  copy_limited(state.model_revision, sizeof state.model_revision, revision, MODEL_TEXT_SIZE - 1);
}

// The clip is copied by value, but the pointers in its view still refer to the image bytes they
// were taken from.
void document_set_clip(const ChannelClip& clip) { state.clip = clip; }
