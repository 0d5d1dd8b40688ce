// The link to the radio through the clone driver program and the exchange file.
#pragma once
#include <cstdint>

#include "files/clone_file.h"

inline constexpr char CLONE_DRIVER[] = "KP5730CL";
inline constexpr char EXCHANGE_FILE[] = "KP5730.ICT";

// Transfer types.
constexpr int16_t TRANSFER_IDENTIFY = 0;
constexpr int16_t TRANSFER_READ = 1;
constexpr int16_t TRANSFER_WRITE = 2;

// clone_transfer results.
constexpr int16_t TRANSFER_OK = 0;
constexpr int16_t TRANSFER_FAILED = 1;
constexpr int16_t TRANSFER_NEEDS_ROUNDING = 2;

// Bit 0 of write_confirmed: the user agreed to off-raster frequencies
// being rounded down for this radio.
constexpr int16_t WRITE_ROUNDING_AGREED = 1;

// The driver's answer to a completed write, as a report code (CloneInfo).
constexpr int16_t LINK_WRITTEN = 183;

// Kilobytes of free memory the clone driver needs (text key "clmem").
extern int32_t clone_memory;
// The probe's answer; 0 = not probed yet (the next transfer probes).
extern int32_t driver_timing;
// The DOS error number of the last child program that did not start, else 0.
extern int16_t spawn_error;
extern int16_t write_confirmed;

int16_t clone_transfer(int16_t type, int16_t& confirmed, CloneInfo& info);
// The timing value, 0 on failure (the failure has been shown).
int32_t driver_probe();
// Runs the driver from the current directory, no path search; argv ends
// with nullptr. The exit status, or -1 when it did not start (spawn_error
// tells why).
int run_driver(const char* const argv[]);
// Turns the FIFOs of COM1 (0) or COM2 (1) off; any other port is left alone.
void uart_fifo_off(int16_t port);
// The message line text and the alert of a driver result code.
void driver_error_message(int16_t code);
int16_t read_radio();
void read_radio_command();
void write_radio();
void write_radio_command();
// The Clone menu's radio information: the radio's identity and comment in a box.
void radio_info_command();
