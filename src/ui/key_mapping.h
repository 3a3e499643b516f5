// Qt key events to the key codes of the command table (virtual-key code plus the Shift, Alt and
// Ctrl bits).
#pragma once

#include <Qt>

#include "app/key_code.h"

namespace kibako::ui {

// The virtual-key code of a Qt key, 0 when it has none. Letters and digits map to their
// upper-case ASCII codes; the punctuation keys to the JIS keyboard's OEM codes by the character
// they carry unshifted or shifted. `keypad` marks keys of the numeric keypad.
uint32_t VirtualKeyOf(int qtKey, bool keypad);

// The key code of a key-down: the virtual key plus kShiftBit, kAltBit and kCtrlBit (the Meta
// key is ignored). 0 when the key has no virtual-key code.
app::KeyCode KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace kibako::ui
