// The table of Qt keys and virtual-key codes.
#include "ui/key_mapping.h"

namespace kibako::ui {

namespace {

// One row of the lookup tables: a Qt key and the virtual-key code it maps to.
struct KeyPair {
  int qtKey;
  uint32_t vk;
};

// Navigation, editing and function keys.
constexpr KeyPair kSpecialKeys[] = {
    {Qt::Key_Backspace, app::kVkBack},     {Qt::Key_Tab, app::kVkTab},
    {Qt::Key_Backtab, app::kVkTab},        {Qt::Key_Clear, app::kVkClear},
    {Qt::Key_Return, app::kVkReturn},      {Qt::Key_Enter, app::kVkReturn},
    {Qt::Key_Shift, app::kVkShift},        {Qt::Key_Control, app::kVkControl},
    {Qt::Key_Alt, app::kVkMenu},           {Qt::Key_Pause, app::kVkPause},
    {Qt::Key_CapsLock, app::kVkCapital},   {Qt::Key_Kana_Shift, app::kVkKana},
    {Qt::Key_Hiragana_Katakana, app::kVkKana}, {Qt::Key_Kanji, app::kVkKanji},
    {Qt::Key_Zenkaku_Hankaku, app::kVkKanji},  {Qt::Key_Escape, app::kVkEscape},
    {Qt::Key_Henkan, app::kVkConvert},     {Qt::Key_Muhenkan, app::kVkNonConvert},
    {Qt::Key_Space, app::kVkSpace},        {Qt::Key_PageUp, app::kVkPrior},
    {Qt::Key_PageDown, app::kVkNext},      {Qt::Key_End, app::kVkEnd},
    {Qt::Key_Home, app::kVkHome},          {Qt::Key_Left, app::kVkLeft},
    {Qt::Key_Up, app::kVkUp},              {Qt::Key_Right, app::kVkRight},
    {Qt::Key_Down, app::kVkDown},          {Qt::Key_Print, app::kVkSnapshot},
    {Qt::Key_Insert, app::kVkInsert},      {Qt::Key_Delete, app::kVkDelete},
    {Qt::Key_NumLock, app::kVkNumLock},    {Qt::Key_ScrollLock, app::kVkScroll},
};

// Punctuation by the character a key gives: the JIS keyboard's key that carries it.
constexpr KeyPair kPunctuation[] = {
    {Qt::Key_Colon, app::kVkOem1},        {Qt::Key_Asterisk, app::kVkOem1},
    {Qt::Key_Semicolon, app::kVkOemPlus}, {Qt::Key_Plus, app::kVkOemPlus},
    {Qt::Key_Comma, app::kVkOemComma},    {Qt::Key_Less, app::kVkOemComma},
    {Qt::Key_Minus, app::kVkOemMinus},    {Qt::Key_Equal, app::kVkOemMinus},
    {Qt::Key_Period, app::kVkOemPeriod},  {Qt::Key_Greater, app::kVkOemPeriod},
    {Qt::Key_Slash, app::kVkOem2},        {Qt::Key_Question, app::kVkOem2},
    {Qt::Key_At, app::kVkOem3},           {Qt::Key_QuoteLeft, app::kVkOem3},
    {Qt::Key_BracketLeft, app::kVkOem4},  {Qt::Key_BraceLeft, app::kVkOem4},
    {Qt::Key_yen, app::kVkOem5},          {Qt::Key_Bar, app::kVkOem5},
    {Qt::Key_BracketRight, app::kVkOem6}, {Qt::Key_BraceRight, app::kVkOem6},
    {Qt::Key_AsciiCircum, app::kVkOem7},  {Qt::Key_AsciiTilde, app::kVkOem7},
    {Qt::Key_Backslash, app::kVkOem102},  {Qt::Key_Underscore, app::kVkOem102},
};

// Shifted digits of the JIS keyboard give their digit's key.
constexpr KeyPair kShiftedDigits[] = {
    {Qt::Key_Exclam, '1'},     {Qt::Key_QuoteDbl, '2'}, {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},  {Qt::Key_Ampersand, '6'},
    {Qt::Key_Apostrophe, '7'}, {Qt::Key_ParenLeft, '8'}, {Qt::Key_ParenRight, '9'},
};

}  // namespace

// The order of checks decides the result. Keypad keys are tried first: keypad Key_5 gives
// kVkNumpad0 + 5, while the same key without the keypad flag gives '5'. Other keypad keys fall
// through, so keypad Enter maps to kVkReturn through the special table. Letters, digits and F-keys
// use contiguous ranges: Key_C gives 'A' + 2 = 'C', and Key_F5 gives kVkF1 + 4. The three tables
// are then searched in order, and the first match wins. A key found nowhere returns 0.
uint32_t VirtualKeyOf(int qtKey, bool keypad) {
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return app::kVkNumpad0 + static_cast<uint32_t>(qtKey - Qt::Key_0);
    switch (qtKey) {
      case Qt::Key_Asterisk: return app::kVkMultiply;
      case Qt::Key_Plus: return app::kVkAdd;
      case Qt::Key_Minus: return app::kVkSubtract;
      case Qt::Key_Period: return app::kVkDecimal;
      case Qt::Key_Slash: return app::kVkDivide;
      default: break;
    }
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint32_t>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<uint32_t>('0' + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return app::kVkF1 + static_cast<uint32_t>(qtKey - Qt::Key_F1);
  for (const KeyPair& p : kSpecialKeys) {
    if (p.qtKey == qtKey) return p.vk;
  }
  for (const KeyPair& p : kPunctuation) {
    if (p.qtKey == qtKey) return p.vk;
  }
  for (const KeyPair& p : kShiftedDigits) {
    if (p.qtKey == qtKey) return p.vk;
  }
  return 0;
}

app::KeyCode KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The keypad flag only selects the virtual key; it adds no bit to the code.
  const uint32_t vk = VirtualKeyOf(qtKey, modifiers.testFlag(Qt::KeypadModifier));
  // Unmapped keys give 0 even with modifiers held, so no code carries modifier bits without a key.
  if (vk == 0) return 0;
  app::KeyCode code = vk;
  if (modifiers.testFlag(Qt::ShiftModifier)) code |= app::kShiftBit;
  if (modifiers.testFlag(Qt::AltModifier)) code |= app::kAltBit;
  if (modifiers.testFlag(Qt::ControlModifier)) code |= app::kCtrlBit;
  return code;
}

}  // namespace kibako::ui
