#include "commands/cell_choices.h"

#include "image/document.h"
#include "sheets/choices.h"

int16_t choice_bit = 0;
int16_t choice_mode = 0;

void flag_choice_apply() {
  if (choice_kind == CHANNEL_KIND_NONE) return;
  if (choice_mode != static_cast<int16_t>(ChannelFlag::tskip) &&
      choice_mode != static_cast<int16_t>(ChannelFlag::tinh))
    return;
  channel_set_flag(*document().main, choice_index, static_cast<ChannelFlag>(choice_mode),
                   static_cast<uint8_t>(choice_value & 0xFF));
}
