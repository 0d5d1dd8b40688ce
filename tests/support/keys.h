// Key words only the tests use, beside those of screen/keys.h: whole BIOS
// words (scan code and character) as the keyboard buffer holds them, and
// keys the editor itself never names. Written out here rather than built
// from the editor's tables, so that the tests check those tables.
#pragma once
#include <cstdint>

#include "screen/keys.h"

constexpr uint16_t KEY_F2 = 0x3C00;

// Keys with a character, with their scan codes.
constexpr uint16_t KEY_ESC_WORD = 0x011B;
constexpr uint16_t KEY_ENTER_WORD = 0x1C0D;
constexpr uint16_t KEY_SPACE_WORD = 0x3920;
constexpr uint16_t KEY_LETTER_A = 0x1E61;  // 'a'
constexpr uint16_t KEY_LETTER_B = 0x3062;
constexpr uint16_t KEY_LETTER_C = 0x2E63;
constexpr uint16_t KEY_LETTER_X = 0x2D78;
constexpr uint16_t KEY_CTRL_D_WORD = 0x2004;
constexpr uint16_t KEY_CTRL_E_WORD = 0x1205;
constexpr uint16_t KEY_CTRL_F_WORD = 0x2106;
constexpr uint16_t KEY_CTRL_P_WORD = 0x1910;
constexpr uint16_t KEY_CTRL_Q_WORD = 0x1011;
constexpr uint16_t KEY_CTRL_R_WORD = 0x1312;
constexpr uint16_t KEY_CTRL_S_WORD = 0x1F13;
constexpr uint16_t KEY_CTRL_T_WORD = 0x1414;
constexpr uint16_t KEY_CTRL_X_WORD = 0x2D18;

// Alt+letter and Alt+digit: a scan code without a character.
constexpr uint16_t KEY_ALT_A = 0x1E00;
constexpr uint16_t KEY_ALT_B = 0x3000;
constexpr uint16_t KEY_ALT_F = 0x2100;
constexpr uint16_t KEY_ALT_S = 0x1F00;
constexpr uint16_t KEY_ALT_V = 0x2F00;
constexpr uint16_t KEY_ALT_Z = 0x2C00;
constexpr uint16_t KEY_ALT_1 = 0x7800;
constexpr uint16_t KEY_ALT_2 = 0x7900;
constexpr uint16_t KEY_ALT_9 = 0x8000;
constexpr uint16_t KEY_ALT_0 = 0x8100;
