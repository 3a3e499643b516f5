// Key codes of the command table: virtual-key codes with the Shift, Alt and Ctrl bits, the
// virtual-key codes the program knows, and the names under which keys are shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kibako::app {

// A key code: the virtual-key code in the low byte, plus kShiftBit, kAltBit and kCtrlBit for the
// modifiers held (Shift+Ctrl = 0xA000). 0 means no key. Codes read from the profile may hold any
// 16-bit value; every function below accepts them.
using KeyCode = uint32_t;

inline constexpr KeyCode kShiftBit = 0x8000;
inline constexpr KeyCode kAltBit = 0x4000;
inline constexpr KeyCode kCtrlBit = 0x2000;
inline constexpr KeyCode kModifierBits = kShiftBit | kAltBit | kCtrlBit;

constexpr KeyCode Shift(KeyCode k) { return k | kShiftBit; }
constexpr KeyCode Alt(KeyCode k) { return k | kAltBit; }
constexpr KeyCode Ctrl(KeyCode k) { return k | kCtrlBit; }
constexpr uint32_t VirtualKeyOf(KeyCode k) { return k & 0xFF; }

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').
inline constexpr uint32_t kVkBack = 0x08;
inline constexpr uint32_t kVkTab = 0x09;
inline constexpr uint32_t kVkClear = 0x0C;  // keypad 5 without Num Lock
inline constexpr uint32_t kVkReturn = 0x0D;
inline constexpr uint32_t kVkShift = 0x10;
inline constexpr uint32_t kVkControl = 0x11;
inline constexpr uint32_t kVkMenu = 0x12;  // Alt
inline constexpr uint32_t kVkPause = 0x13;
inline constexpr uint32_t kVkCapital = 0x14;
inline constexpr uint32_t kVkKana = 0x15;
inline constexpr uint32_t kVkKanji = 0x19;
inline constexpr uint32_t kVkEscape = 0x1B;
inline constexpr uint32_t kVkConvert = 0x1C;
inline constexpr uint32_t kVkNonConvert = 0x1D;
inline constexpr uint32_t kVkSpace = 0x20;
inline constexpr uint32_t kVkPrior = 0x21;  // Page Up
inline constexpr uint32_t kVkNext = 0x22;   // Page Down
inline constexpr uint32_t kVkEnd = 0x23;
inline constexpr uint32_t kVkHome = 0x24;
inline constexpr uint32_t kVkLeft = 0x25;
inline constexpr uint32_t kVkUp = 0x26;
inline constexpr uint32_t kVkRight = 0x27;
inline constexpr uint32_t kVkDown = 0x28;
inline constexpr uint32_t kVkSnapshot = 0x2C;  // Print Screen
inline constexpr uint32_t kVkInsert = 0x2D;
inline constexpr uint32_t kVkDelete = 0x2E;
inline constexpr uint32_t kVkNumpad0 = 0x60;  // .. kVkNumpad0 + 9
inline constexpr uint32_t kVkMultiply = 0x6A;
inline constexpr uint32_t kVkAdd = 0x6B;
inline constexpr uint32_t kVkSubtract = 0x6D;
inline constexpr uint32_t kVkDecimal = 0x6E;
inline constexpr uint32_t kVkDivide = 0x6F;
inline constexpr uint32_t kVkF1 = 0x70;  // .. kVkF1 + 23 for F24
inline constexpr uint32_t kVkF3 = kVkF1 + 2;
inline constexpr uint32_t kVkF5 = kVkF1 + 4;
inline constexpr uint32_t kVkF6 = kVkF1 + 5;
inline constexpr uint32_t kVkF7 = kVkF1 + 6;
inline constexpr uint32_t kVkF12 = kVkF1 + 11;
inline constexpr uint32_t kVkNumLock = 0x90;
inline constexpr uint32_t kVkScroll = 0x91;
// The punctuation keys, named by what they carry on the Japanese (JIS) keyboard.
inline constexpr uint32_t kVkOem1 = 0xBA;       // : *
inline constexpr uint32_t kVkOemPlus = 0xBB;    // ; +
inline constexpr uint32_t kVkOemComma = 0xBC;   // , <
inline constexpr uint32_t kVkOemMinus = 0xBD;   // - =
inline constexpr uint32_t kVkOemPeriod = 0xBE;  // . >
inline constexpr uint32_t kVkOem2 = 0xBF;       // / ?
inline constexpr uint32_t kVkOem3 = 0xC0;       // @ `
inline constexpr uint32_t kVkOem4 = 0xDB;       // [ {
inline constexpr uint32_t kVkOem5 = 0xDC;       // the yen key
inline constexpr uint32_t kVkOem6 = 0xDD;       // ] }
inline constexpr uint32_t kVkOem7 = 0xDE;       // ^ ~
inline constexpr uint32_t kVkOem102 = 0xE2;     // the backslash (ro) key of the JIS keyboard

// True for the Shift, Ctrl and Alt keys themselves: pressed alone they are no key stroke.
constexpr bool IsModifierKey(KeyCode k) {
  const uint32_t vk = VirtualKeyOf(k);
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu;
}

// The system's name of a virtual key as the platform's key-name call gives it for the key's scan
// code: the navigation keys share their scan codes with the numeric keypad, so they come out as
// "Num 4", "Num Del" and so on. An unknown code gives "VK" and two hexadecimal digits.
std::string SystemKeyName(uint32_t virtualKey);

// The replacement of a numeric-keypad name: "Num 0" and "Num Ins" → "Insert", "Num 1" and
// "Num End" → "End", "Num 2" → "↓", "Num 3" and "Num PgDn" → "Page Down", "Num 4" → "←",
// "Num 6" → "→", "Num 7" and "Num Home" → "Home", "Num 8" → "↑", "Num 9" and "Num PgUp" →
// "Page Up", "Num ." and "Num Del" → "Delete"; any other name stays as it is.
std::string_view RenameKeypadKey(std::string_view systemName);

// The name of a key code: "Shift+", "Ctrl+" and "Alt+" (in that order, each when its bit is set)
// followed by the renamed system name of the key. "" for 0.
std::string KeyName(KeyCode code);

}  // namespace kibako::app
