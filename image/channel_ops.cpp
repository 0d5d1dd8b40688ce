/*
 * Edits memory channels by pane and row: copy and paste go through a clip held by the document,
 * and blank, insert and delete work on the image directly. Each operation first turns the row into
 * a channel index and leaves the image alone when the row holds no channel. Insert and delete
 * shift the channels up to the end of the list.
 */
#include "image/channel_ops.h"

#include "image/document.h"

namespace {

// The channel at a position, or false when the position holds none (no
// pane given, and rows past the last channel such as the high pane's last row).
bool channel_at(ChannelPane pane, int16_t row, ChannelKind& kind, int16_t& index) {
  channel_of_row(pane, row, kind, index);
  return kind == ChannelKind::memory && index >= 0 && index < CHANNEL_COUNT;
}

}  // namespace

int16_t clip_copy(CloneImage& image, ChannelPane pane, int16_t row) {
  ChannelKind kind;
  int16_t index;
  if (!channel_at(pane, row, kind, index)) return 0;
  ChannelClip clip{};
  channel_get(image, index, clip.view);
  clip.kind = kind;
  document_set_clip(clip);
  return 0;
}

int16_t clip_paste(CloneImage& image, ChannelPane pane, int16_t row) {
  ChannelKind kind;
  int16_t index;
  const bool is_channel = channel_at(pane, row, kind, index);
  const ChannelClip& clip = document().clip;
  if (clip.kind != kind || kind == ChannelKind::none || !is_channel) return 1;
  // A blank clip is refused for index 0, with the image unchanged.
  if (clip.view.blank != 0 && index == 0) return 1;
  ChannelView view = clip.view;
  channel_put(image, kind, index, view);
  return 0;
}

int16_t channel_make_blank(CloneImage& image, ChannelPane pane, int16_t row) {
  ChannelKind kind;
  int16_t index;
  if (!channel_at(pane, row, kind, index)) return 0;
  ChannelView view;
  channel_get(image, index, view);
  view.blank = 1;
  channel_put(image, kind, index, view);
  return 0;
}

int16_t channel_insert(CloneImage& image, ChannelPane pane, int16_t row) {
  ChannelKind kind;
  int16_t index;
  if (!channel_at(pane, row, kind, index)) return 0;
  ChannelView view;
  // Works from the end down so that each channel is read before it is overwritten; the last
  // channel's old content is lost.
  for (int16_t d = CHANNEL_COUNT - 1; d > index; --d) {
    channel_get(image, static_cast<int16_t>(d - 1), view);
    channel_put(image, kind, d, view);
  }
  channel_make_blank(image, pane, row);
  return 0;
}

int16_t channel_delete(CloneImage& image, ChannelPane pane, int16_t row) {
  ChannelKind kind;
  int16_t index;
  if (!channel_at(pane, row, kind, index)) return 0;
  ChannelView view;
  for (int16_t i = index; i < CHANNEL_COUNT - 1; ++i) {
    channel_get(image, static_cast<int16_t>(i + 1), view);
    channel_put(image, kind, i, view);
  }
  // The shift leaves the last two channels alike, so the last, given here as its row in the high
  // pane, is blanked.
  channel_make_blank(image, ChannelPane::high, CHANNEL_COUNT - 1 - LOW_PANE_CHANNELS);
  return 0;
}
