// Fixed message texts of the text buffer (UTF-8).
#pragma once

#include <string_view>

namespace kibako::editor {

// An edit that would make the body longer than the line limit allows.
inline constexpr std::string_view kMsgTooLargeToEdit = "これ以上大きなデータは編集できません";

}  // namespace kibako::editor
