// Which table sheets form the screens: sheet numbers, -1 ends a screen,
// -2 ends the list.
#pragma once
#include <cstdint>

constexpr int SCREEN_ORDER_SIZE = 24;
constexpr int16_t SCREEN_END = -1;
constexpr int16_t SCREEN_ORDER_END = -2;

extern int16_t ScreenOrder[SCREEN_ORDER_SIZE];
extern const int16_t default_screen_order[SCREEN_ORDER_SIZE];

void screen_order_reset();
