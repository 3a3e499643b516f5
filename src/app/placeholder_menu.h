// What the right mouse button and Alt+P offer while the body is a placeholder: the password for
// a locked encrypted record, the binary-data commands for binary data.
#pragma once

#include <string>
#include <vector>

#include "app/command_executor.h"
#include "app/document.h"
#include "app/key_code.h"

namespace kibako::app {

enum class PlaceholderKind {
  None,       // the body is text
  Encrypted,  // a locked encrypted record: データの暗号化/解除 asks for the password
  Binary,     // binary data: the binary-data menu
};

PlaceholderKind PlaceholderKindOf(const CUmeDoc& doc);

// The key the placeholder names beside the right mouse button.
inline constexpr KeyCode kPlaceholderKey = Alt('P');

struct PlaceholderMenuItem {
  int commandId;
  std::string label;  // the command's name, UTF-8
  bool enabled;       // the executor has a handler for it and its state check allows it now
};

// The binary-data commands in menu order (ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み, ﾊﾞｲﾅﾘﾃﾞｰﾀ書き出し).
std::vector<PlaceholderMenuItem> BinaryDataMenu(const CommandExecutor& executor);

}  // namespace kibako::app
