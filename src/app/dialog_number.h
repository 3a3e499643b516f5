// Reading the number typed into a dialog's numeric field.
#pragma once

#include <optional>
#include <string_view>

namespace kibako::app {

// The integer in a field's text (UTF-8): blanks (ASCII or ideographic) around it, an optional
// sign, then decimal digits, which may be full-width as the input method types them. nullopt for
// anything else, including an empty field and a number beyond the int range.
std::optional<int> ParseFieldNumber(std::string_view text);

}  // namespace kibako::app
