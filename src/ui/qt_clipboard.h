// QtClipboard: the editor's clipboard over the system clipboard, which carries UTF-8 text with
// LF line ends while the program holds CP932 with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "editor/clipboard.h"

namespace kibako::ui {

class QtClipboard final : public editor::Clipboard {
 public:
  // Places the text as Unicode, CR LF (and a lone CR) becoming LF.
  editor::ClipboardStatus SetText(std::string_view cp932) override;
  // The system clipboard's text as CP932 with CR LF line ends. Characters CP932 cannot hold
  // become '?': pasting text from other programs must still work, and the replacement is
  // visible in what was pasted. NoText when the clipboard holds no text.
  editor::ClipboardStatus GetText(std::string* cp932) override;
};

}  // namespace kibako::ui
