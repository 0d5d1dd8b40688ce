#include "commands/screen_order.h"

#include <algorithm>
#include <iterator>

// Screen 0 is the channel list (sheet 7 with sheet 8 linked to its right),
// screen 1 the mode table. Sheet 15 is never defined, so the lookups skip it.
const int16_t default_screen_order[SCREEN_ORDER_SIZE] = {15, 7, SCREEN_END, 15, 9, SCREEN_END,
                                                         SCREEN_ORDER_END};

int16_t ScreenOrder[SCREEN_ORDER_SIZE] = {15, 7, SCREEN_END, 15, 9, SCREEN_END, SCREEN_ORDER_END};

void screen_order_reset() {
  std::copy(std::begin(default_screen_order), std::end(default_screen_order), ScreenOrder);
}
