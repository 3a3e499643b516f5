// The character conversions of the editor: upper and lower case with katakana and hiragana, and
// full-width with half-width forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kibako::editor {

// The counterpart of one character (one or two CP932 bytes) between upper and lower case (ASCII
// and full-width letters) and between katakana and hiragana (ぁ..み with ァ..ミ, む with ム, め..ん
// with メ..ン, position by position). Any other character, ヴ, ヵ, ヶ, ー and the voiced marks among
// them, comes back unchanged.
std::string ToggleCaseKana(std::string_view character);

// The full-width or half-width counterpart of the character at the start of `text` (CP932):
// full-width letters, digits and marks with ASCII ones, full-width katakana and punctuation with
// half-width katakana. A half-width katakana followed by a voiced or semi-voiced mark is taken
// with it and becomes the one voiced full-width katakana when there is one; a voiced full-width
// katakana becomes the half-width one and its mark. *consumed gets the bytes taken from `text`
// (0 for empty text). A character without a counterpart comes back unchanged.
std::string ToggleWidth(std::string_view text, size_t* consumed);

}  // namespace kibako::editor
