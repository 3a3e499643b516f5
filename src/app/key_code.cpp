// Names of virtual keys and of key codes.
#include "app/key_code.h"

#include <utility>

#include "platform/text_format.h"

namespace kibako::app {

namespace {

// Names of the keys that are neither letters, digits, function keys nor keypad digits. The
// navigation keys carry the keypad names because their scan codes, taken without the extended
// flag, are those of the keypad; the renaming below turns them back into readable names.
constexpr std::pair<uint32_t, std::string_view> kNamedKeys[] = {
    {kVkBack, "Backspace"},   {kVkTab, "Tab"},          {kVkClear, "Num 5"},
    {kVkReturn, "Enter"},     {kVkShift, "Shift"},      {kVkControl, "Ctrl"},
    {kVkMenu, "Alt"},         {kVkPause, "Pause"},      {kVkCapital, "Caps Lock"},
    {kVkKana, "カタカナ"},    {kVkKanji, "漢字"},       {kVkEscape, "Esc"},
    {kVkConvert, "変換"},     {kVkNonConvert, "無変換"}, {kVkSpace, "Space"},
    {kVkPrior, "Num 9"},      {kVkNext, "Num 3"},       {kVkEnd, "Num 1"},
    {kVkHome, "Num 7"},       {kVkLeft, "Num 4"},       {kVkUp, "Num 8"},
    {kVkRight, "Num 6"},      {kVkDown, "Num 2"},       {kVkSnapshot, "Print Screen"},
    {kVkInsert, "Num 0"},     {kVkDelete, "Num Del"},   {kVkMultiply, "Num *"},
    {kVkAdd, "Num +"},        {kVkSubtract, "Num -"},   {kVkDecimal, "Num Del"},
    {kVkDivide, "Num /"},     {kVkNumLock, "Num Lock"}, {kVkScroll, "Scroll Lock"},
    {kVkOem1, ":"},           {kVkOemPlus, ";"},        {kVkOemComma, ","},
    {kVkOemMinus, "-"},       {kVkOemPeriod, "."},      {kVkOem2, "/"},
    {kVkOem3, "@"},           {kVkOem4, "["},           {kVkOem5, "￥"},
    {kVkOem6, "]"},           {kVkOem7, "^"},           {kVkOem102, "＼"},
};

// Maps the keypad names that SystemKeyName yields to the names shown to the user. Several system
// spellings, such as "Num 0" and "Num Ins", lead to one name. Names without an entry, such as "Num
// 5" or "Num *", pass through unchanged.
constexpr std::pair<std::string_view, std::string_view> kKeypadRenames[] = {
    {"Num 0", "Insert"},    {"Num Ins", "Insert"},    {"Num 1", "End"},
    {"Num End", "End"},     {"Num 2", "↓"},           {"Num 3", "Page Down"},
    {"Num PgDn", "Page Down"}, {"Num 4", "←"},        {"Num 6", "→"},
    {"Num 7", "Home"},      {"Num Home", "Home"},     {"Num 8", "↑"},
    {"Num 9", "Page Up"},   {"Num PgUp", "Page Up"},  {"Num .", "Delete"},
    {"Num Del", "Delete"},
};

}  // namespace

// Tries the cases in order: letters and digits as their own character, 0x60..0x69 as "Num n",
// 0x70..0x87 as "F1".."F24", then the named table. For example, 0x7B gives "F12".
std::string SystemKeyName(uint32_t virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    return std::string(1, static_cast<char>(virtualKey));
  }
  if (virtualKey >= kVkNumpad0 && virtualKey <= kVkNumpad0 + 9) {
    return "Num " + std::to_string(virtualKey - kVkNumpad0);
  }
  if (virtualKey >= kVkF1 && virtualKey <= kVkF1 + 23) {
    return "F" + std::to_string(virtualKey - kVkF1 + 1);
  }
  // A linear scan of the named table, in which the first matching entry wins.
  for (const auto& [vk, name] : kNamedKeys) {
    if (vk == virtualKey) return std::string(name);
  }
  // Only the low byte is printed, so any unnamed code gives "VK" and exactly two digits; for
  // example, 0x1A5 gives "VKA5".
  return platform::Printf("VK%02X", virtualKey & 0xFF);
}

// The result points either into the static table or into the argument's storage, so it must be
// used before that string is gone.
std::string_view RenameKeypadKey(std::string_view systemName) {
  for (const auto& [from, to] : kKeypadRenames) {
    if (from == systemName) return to;
  }
  return systemName;
}

std::string KeyName(KeyCode code) {
  if (code == 0) return {};
  std::string name;
  if (code & kShiftBit) name += "Shift+";
  if (code & kCtrlBit) name += "Ctrl+";
  if (code & kAltBit) name += "Alt+";
  // The temporary from SystemKeyName lives until the end of this statement, which keeps the view
  // from RenameKeypadKey valid while it is appended. Example: Shift(Ctrl(kVkLeft)) = 0xA025 gives
  // "Shift+Ctrl+" followed by "Num 4" renamed to "←".
  name += RenameKeypadKey(SystemKeyName(VirtualKeyOf(code)));
  return name;
}

}  // namespace kibako::app
