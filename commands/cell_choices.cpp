/*
 * Stores the row picked in a choice list straight into the document's main image, ignoring
 * requests without a channel or known flag.
 */
#include "commands/cell_choices.h"

#include "image/document.h"

void flag_choice_apply(const ChoiceRequest& request, int16_t chosen) {
  if (request.channel_kind == ChannelKind::none) return;
  if (request.flag != ChannelFlag::tskip && request.flag != ChannelFlag::tinh) return;
  channel_set_flag(*document().main, request.channel_index, request.flag,
                   static_cast<uint8_t>(chosen & 0xFF));
}
