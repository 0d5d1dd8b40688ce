// The link to the radio through the clone driver program and the exchange file.
#pragma once
#include <cstdint>

#include "files/clone_file.h"

inline constexpr char CLONE_DRIVER[] = "KP5730CL";
inline constexpr char EXCHANGE_FILE[] = "KP5730.ICT";

extern int32_t driver_timing;
extern int16_t spawn_error;
extern int16_t write_confirmed;

int16_t clone_transfer(int16_t type, int16_t& confirmed, CloneInfo& info);
int32_t driver_probe();
int run_driver(const char* const argv[]);
void uart_fifo_off(int16_t port);
void driver_error_message(int16_t code);
int16_t read_radio();
void read_radio_command();
void write_radio();
void write_radio_command();
