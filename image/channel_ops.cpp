#include "image/channel_ops.h"

ChannelClip channel_clip = {};

namespace {

// The channel at a position, or false when the position holds none (other
// sheets, and rows past the last channel such as the right pane's last row).
bool channel_at(int16_t pane, int16_t row, int16_t& kind, int16_t& index) {
  channel_of_row(pane, row, kind, index);
  return kind == CHANNEL_KIND_MEMORY && index >= 0 && index < CHANNEL_COUNT;
}

}  // namespace

int16_t clip_copy(int16_t pane, int16_t row) {
  int16_t kind, index;
  if (!channel_at(pane, row, kind, index)) return 0;
  channel_get(kind, index, channel_clip.view);
  channel_clip.kind = kind;
  return 0;
}

int16_t clip_paste(int16_t pane, int16_t row) {
  int16_t kind, index;
  const bool is_channel = channel_at(pane, row, kind, index);
  if (channel_clip.kind != kind || kind == CHANNEL_KIND_NONE || !is_channel) return 1;
  if (channel_clip.view.blank != 0 && index == 0) return 1;
  ChannelView view = channel_clip.view;
  channel_put(kind, index, view);
  return 0;
}

int16_t channel_make_blank(int16_t pane, int16_t row) {
  int16_t kind, index;
  if (!channel_at(pane, row, kind, index)) return 0;
  ChannelView view;
  channel_get(kind, index, view);
  view.blank = 1;
  channel_put(kind, index, view);
  return 0;
}

int16_t channel_insert(int16_t pane, int16_t row) {
  int16_t kind, index;
  if (!channel_at(pane, row, kind, index)) return 0;
  ChannelView view;
  for (int16_t d = CHANNEL_COUNT - 1; d > index; --d) {
    channel_get(kind, static_cast<int16_t>(d - 1), view);
    channel_put(kind, d, view);
  }
  channel_make_blank(pane, row);
  return 0;
}

int16_t channel_delete(int16_t pane, int16_t row) {
  int16_t kind, index;
  if (!channel_at(pane, row, kind, index)) return 0;
  ChannelView view;
  for (int16_t i = index; i < CHANNEL_COUNT - 1; ++i) {
    channel_get(kind, static_cast<int16_t>(i + 1), view);
    channel_put(kind, i, view);
  }
  channel_make_blank(CHANNEL_PANE_HIGH, CHANNEL_COUNT - 1 - 10);
  return 0;
}
