// The differences between two images: every channel field and setting
// whose shown value differs, in the order the screens show them, each
// with both values as the editor shows them, as plain text (no attribute
// codes) that a text box or a stream can take alike. Used by the File
// menu's comparison, the read-back check after a radio write and the undo
// message.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/clone_image.h"

constexpr int DIFF_TEXT_SIZE = 24;
// 19 channels of 4 fields, the comment, 7 settings, 4 band edges, the
// default frequency and the bytes no field shows.
constexpr int DIFF_MAX = CHANNEL_COUNT * 4 + 1 + SETTINGS_COUNT + BAND_EDGE_COUNT + 2;

enum class DiffField {
  frequency,
  name,
  inhibit,
  skip,
  comment,
  setting,
  band_edge,
  default_frequency,
  other_bytes,  // radio memory that differs where no field above shows it
};

struct Difference {
  int16_t channel;    // 1..19; 0 for a field of no channel
  DiffField field;
  uint16_t address;   // the field's first radio memory address
  char field_name[DIFF_TEXT_SIZE];
  char ours[DIFF_TEXT_SIZE];
  char theirs[DIFF_TEXT_SIZE];
};

struct ImageDiff {
  Difference items[DIFF_MAX];
  int16_t count;
};

// How values are shown: the raster of the frequency codec, and channel
// frequencies as airband designators.
struct DiffStyle {
  int16_t flag_833;
  bool designators;
};

// Every difference of `ours` from `theirs` (radio memory only; the header
// is the files' business). A blank channel shows the same word in each of
// its four fields, as its cells show filler: what it holds hidden counts
// among the other bytes. Returns the count; 0 means the radio memories are
// equal byte for byte.
int16_t image_diff(const CloneImage& ours, const CloneImage& theirs, const DiffStyle& style,
                   ImageDiff& out);

// Which two images the list's value columns name.
enum class DiffColumns {
  image_and_file,    // the image and a file compared with it
  written_and_read,  // what was written to the radio and what it reads back
};

// The list's heading line and the line of one difference, in fixed
// columns, without a line end; both return the length written.
size_t diff_heading(char* out, size_t size, DiffColumns columns = DiffColumns::image_and_file);
size_t diff_line(const Difference& d, char* out, size_t size);
