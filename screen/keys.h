// The key words the editor compares with: BIOS words, scan code << 8 |
// character. A key with a character is compared by its character alone
// (read_key keeps only the low byte), a key without one by its scan code.
#pragma once
#include <cstdint>

// Keys with a character.
constexpr uint16_t KEY_CTRL_D = 0x04;   // Ctrl+D, Ctrl+E, Ctrl+S, Ctrl+X: the
constexpr uint16_t KEY_CTRL_E = 0x05;   // cursor keys of the left hand
constexpr uint16_t KEY_BACKSPACE = 0x08;
constexpr uint16_t KEY_ENTER = 0x0D;
constexpr uint16_t KEY_CTRL_S = 0x13;
constexpr uint16_t KEY_CTRL_X = 0x18;
constexpr uint16_t KEY_CTRL_Y = 0x19;
constexpr uint16_t KEY_CTRL_Z = 0x1A;
constexpr uint16_t KEY_ESC = 0x1B;
constexpr uint16_t KEY_SPACE = 0x20;

// Keys without one.
constexpr uint16_t KEY_ALT_BACKSPACE = 0x0E00;
constexpr uint16_t KEY_ALT_X = 0x2D00;
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F8 = 0x4200;
constexpr uint16_t KEY_F9 = 0x4300;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INS = 0x5200;
constexpr uint16_t KEY_DEL = 0x5300;
constexpr uint16_t KEY_ALT_F4 = 0x6B00;
constexpr uint16_t KEY_CTRL_PGDN = 0x7600;
constexpr uint16_t KEY_CTRL_PGUP = 0x8400;

// The scan codes of the letter keys, A to Z: Alt+letter is its scan code
// without a character.
constexpr uint8_t LETTER_SCANS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Alt+1 to Alt+9 are the scan codes from this one on, Alt+0 the one after.
constexpr uint8_t SCAN_ALT_1 = 0x78;
constexpr uint8_t SCAN_ALT_0 = 0x81;

constexpr uint8_t scan_of(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t char_of(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
