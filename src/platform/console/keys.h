// Key codes.
//
// Every key that reaches the program is one 16-bit value: a character key gives its character
// code 1-255 with the high byte 0 (Enter 13, Tab 9, Backspace 8, Esc 27, Ctrl+letter 1-26,
// Ctrl+Enter 10); any other key gives its PC keyboard scan code in the high byte and 0 in the
// low byte. 0 is an empty key word and is ignored by every caller. Character codes 0xF5-0xFE
// double as macro pseudo-keys.

#ifndef OV_PLATFORM_CONSOLE_KEYS_H_
#define OV_PLATFORM_CONSOLE_KEYS_H_

#include <cstdint>

namespace ov::console {

using KeyCode = std::uint16_t;

constexpr KeyCode kKeyNone = 0;
constexpr KeyCode kKeyBackspace = 8;
constexpr KeyCode kKeyTab = 9;
constexpr KeyCode kKeyCtrlEnter = 10;
constexpr KeyCode kKeyEnter = 13;
constexpr KeyCode kKeyEsc = 27;

constexpr KeyCode kKeyF1 = 0x3B00;  // F1 ... F10 = 0x3B00 ... 0x4400
constexpr KeyCode kKeyF10 = 0x4400;
constexpr KeyCode kKeyShiftF1 = 0x5400;  // ... 0x5D00
constexpr KeyCode kKeyCtrlF1 = 0x5E00;   // ... 0x6700
constexpr KeyCode kKeyAltF1 = 0x6800;    // ... 0x7100
constexpr KeyCode kKeyF11 = 0x8500;
constexpr KeyCode kKeyF12 = 0x8600;
constexpr KeyCode kKeyShiftF11 = 0x8700;
constexpr KeyCode kKeyShiftF12 = 0x8800;
constexpr KeyCode kKeyCtrlF11 = 0x8900;
constexpr KeyCode kKeyCtrlF12 = 0x8A00;
constexpr KeyCode kKeyAltF11 = 0x8B00;
constexpr KeyCode kKeyAltF12 = 0x8C00;

constexpr KeyCode kKeyShiftTab = 0x0F00;
constexpr KeyCode kKeyHome = 0x4700;
constexpr KeyCode kKeyUp = 0x4800;
constexpr KeyCode kKeyPgUp = 0x4900;
constexpr KeyCode kKeyLeft = 0x4B00;
constexpr KeyCode kKeyRight = 0x4D00;
constexpr KeyCode kKeyEnd = 0x4F00;
constexpr KeyCode kKeyDown = 0x5000;
constexpr KeyCode kKeyPgDn = 0x5100;
constexpr KeyCode kKeyIns = 0x5200;
constexpr KeyCode kKeyDel = 0x5300;
constexpr KeyCode kKeyCtrlPrint = 0x7200;
constexpr KeyCode kKeyCtrlLeft = 0x7300;
constexpr KeyCode kKeyCtrlRight = 0x7400;
constexpr KeyCode kKeyCtrlEnd = 0x7500;
constexpr KeyCode kKeyCtrlPgDn = 0x7600;
constexpr KeyCode kKeyCtrlHome = 0x7700;
constexpr KeyCode kKeyCtrlPgUp = 0x8400;
constexpr KeyCode kKeyAlt1 = 0x7800;  // ALT1 ... ALT9 = 0x7800 ... 0x8000
constexpr KeyCode kKeyAlt0 = 0x8100;
constexpr KeyCode kKeyAltMinus = 0x8200;
constexpr KeyCode kKeyAltEqual = 0x8300;

// Macro pseudo-keys (low byte, high byte 0).
constexpr KeyCode kKeyMacroChar = 0xF5;
constexpr KeyCode kKeyMacroWait = 0xF6;
constexpr KeyCode kKeyMacroRep = 0xF7;
constexpr KeyCode kKeyMacroTime = 0xF8;
constexpr KeyCode kKeyMacroDate = 0xF9;
constexpr KeyCode kKeyMacroBegDef = 0xFA;
constexpr KeyCode kKeyMacroEndDef = 0xFB;
constexpr KeyCode kKeyMacroTitle = 0xFC;
constexpr KeyCode kKeyMacroVfld = 0xFD;
constexpr KeyCode kKeyMacroVfldEnd = 0xFE;

// F1 ... F10 by number 1-10.
constexpr KeyCode FunctionKey(int n) { return static_cast<KeyCode>((n + 0x3A) << 8); }
// Ctrl+F1 ... Ctrl+F10 and Alt+F1 ... Alt+F10 by number 1-10.
constexpr KeyCode CtrlFunctionKey(int n) {
  return static_cast<KeyCode>(kKeyCtrlF1 + ((n - 1) << 8));
}
constexpr KeyCode AltFunctionKey(int n) { return static_cast<KeyCode>(kKeyAltF1 + ((n - 1) << 8)); }

// The index 0-9 of F1 ... F10; -1 for every other code.
constexpr int FunctionKeyIndex(KeyCode code) {
  return code >= kKeyF1 && code <= kKeyF10 && (code & 0xFF) == 0 ? (code >> 8) - 0x3B : -1;
}

// Shift+F1 ... Shift+F10 form a group: 0x5400 <= code <= 0x5DFF; the key index is 0-9.
constexpr bool IsShiftFunctionKey(KeyCode code) { return code >= 0x5400 && code <= 0x5DFF; }
constexpr int ShiftFunctionKeyIndex(KeyCode code) { return (code >> 8) - 0x54; }

// Whether a key answers Yes to a question: Y in either case.
constexpr bool IsYes(KeyCode key) { return key == 'Y' || key == 'y'; }

// The Alt code of a letter 'A'-'Z' (upper or lower case): its scan code in keyboard-row
// order; 0 for anything else.
KeyCode AltLetterKey(char letter);

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_KEYS_H_
