// Copy, paste, insert, delete and blanking of memory channels, by the
// (pane, row) of the channel list. These change the image only; the
// commands around them redraw the screen and ask the questions. The
// clipboard is the document's.
#pragma once
#include <cstdint>

#include "image/clone_image.h"

int16_t clip_copy(CloneImage& image, ChannelPane pane, int16_t row);
// 0 pasted, 1 refused (empty or other kind of clipboard, no channel there,
// or a blank channel onto memory channel 1).
int16_t clip_paste(CloneImage& image, ChannelPane pane, int16_t row);
int16_t channel_make_blank(CloneImage& image, ChannelPane pane, int16_t row);
// Channels from the position on move one place down (the last one is
// lost); the position keeps its values and becomes blank.
int16_t channel_insert(CloneImage& image, ChannelPane pane, int16_t row);
// Later channels move one place up; the last one keeps its values and
// becomes blank.
int16_t channel_delete(CloneImage& image, ChannelPane pane, int16_t row);
