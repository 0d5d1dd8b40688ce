// The document: the images being edited, whether they hold changes that are
// in no file, the data file they belong to, the model the clone data files
// carry and the channel clipboard. Read through document(); changed only
// through the functions here (the image contents themselves are written by
// the image and file functions that are handed the image).
#pragma once
#include <cstdint>

#include "image/clone_image.h"
#include "text/directories.h"

constexpr int FILE_NAME_SIZE = 20;   // an 8.3 name and room to spare, with terminator
constexpr int MODEL_TEXT_SIZE = 5;   // four characters and the terminator

struct Document {
  // Allocated once by images_allocate() at start-up, in this order.
  CloneImage* main = nullptr;        // the image being edited
  CloneImage* reference = nullptr;   // the initial image file
  CloneImage* saved = nullptr;       // main as last loaded, saved or written to the radio
  // Whether main holds changes that are in no file.
  bool modified = false;
  // The data file named on the command line (8.3, ".ICF" added), later the
  // file last loaded or saved; empty when none.
  char file_name[FILE_NAME_SIZE] = {};
  // Its folder: where it was loaded from or last saved to; drive 0 while
  // there is none.
  DirRecord file_dir = {};
  // The model code and revision the clone data files carry ("2078", "0001").
  char model_code[MODEL_TEXT_SIZE] = {};
  char model_revision[MODEL_TEXT_SIZE] = {};
  // Kind 0 while empty.
  ChannelClip clip = {};
};

const Document& document();
// Everything forgotten, the images too (the next images_allocate allocates
// them again).
void document_reset();
// Allocates the three images (main, reference, saved, in that order,
// zero-filled).
void images_allocate();

void document_set_modified(bool modified);
// The main image is what its file holds now: not modified, and the saved
// image a copy of it.
void document_mark_saved();
// The saved image becomes a copy of the main image; `modified` stays.
void document_remember_saved();

// The current file's name (cut to FILE_NAME_SIZE - 1 characters) and, unless
// null, its folder.
void document_set_file(const char* name, const DirRecord* dir);
// No file: empty name, no folder.
void document_forget_file();
void document_set_model(const char* code, const char* revision);
void document_set_clip(const ChannelClip& clip);
