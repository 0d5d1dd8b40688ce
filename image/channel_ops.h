// Copy, paste, insert, delete and blanking of memory channels, by the
// (pane, row) of the channel list. These change the image only; the
// commands around them redraw the screen and ask the questions.
#pragma once
#include <cstdint>

#include "image/clone_image.h"

// Kind 0 while empty; lives for the whole run.
extern ChannelClip channel_clip;

int16_t clip_copy(int16_t pane, int16_t row);
// 0 pasted, 1 refused (empty or other kind of clipboard, no channel there,
// or a blank channel onto memory channel 1).
int16_t clip_paste(int16_t pane, int16_t row);
int16_t channel_make_blank(int16_t pane, int16_t row);
// Channels from the position on move one place down (the last one is
// lost); the position keeps its values and becomes blank.
int16_t channel_insert(int16_t pane, int16_t row);
// Later channels move one place up; the last one keeps its values and
// becomes blank.
int16_t channel_delete(int16_t pane, int16_t row);
