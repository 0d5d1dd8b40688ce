/*
 * Clears what came from the old image: unpacked channel, then screen order.
 */
#include "commands/image_events.h"

#include "commands/dispatcher.h"
#include "sheets/screen_order.h"

void after_image_replaced() {
  dispatcher_forget_channel();
  screen_order_reset();
}
