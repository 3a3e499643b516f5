// One search over the body as the user asked for it: a plain string, or an extended expression
// when the extended mode is on and the string begins with a dot.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/extended_expression.h"
#include "editor/plain_search.h"

namespace kibako::editor {

// The direction of a search; the values are those of the setting `Dir`.
enum class SearchDirection { Up = 0, Down = 1 };

class TextSearch {
 public:
  // The search for `cp932` (the string as typed). It is an extended expression when
  // extendedMode (the setting `RegExp`) is on and the string has at least two bytes and begins
  // with '.'; the text after the dot is then compiled, and Error() tells whether it compiled.
  // Otherwise the whole string, a leading dot included, is searched as it stands.
  TextSearch(std::string_view cp932, bool ignoreCase, bool extendedMode);

  const std::string& Text() const { return text_; }
  bool IgnoreCase() const { return ignoreCase_; }
  bool IsExtended() const { return extended_; }
  // None unless the extended expression failed to compile (then nothing is ever found).
  ExpressionError Error() const { return error_; }
  bool IsEmpty() const { return text_.empty(); }
  // True when Find can be asked: not empty and no compile error.
  bool CanSearch() const { return !text_.empty() && error_ == ExpressionError::None; }

  // Down: the first match that starts at `from` or after it (after it when repeat: the match at
  // the cursor was found before). Up: the last match that starts before `from`. Requires:
  // from.line is in the body and from.lineIndex its index.
  std::optional<TextMatch> Find(const BodyPosition& from, SearchDirection direction, bool repeat);
  // Whether a match starts in `line`.
  bool LineHasMatch(const LineNode* line, int32_t lineIndex);
  // The match that starts exactly at `start` (a character start), if any: the one Find would
  // give for that place.
  std::optional<TextMatch> MatchAt(const BodyPosition& start);

 private:
  std::string text_;
  bool ignoreCase_;
  bool extended_ = false;
  ExpressionError error_ = ExpressionError::None;
  PositionMatcher* Matcher();

  std::unique_ptr<PlainMatcher> plain_;
  std::unique_ptr<ExpressionMatcher> expression_;
};

}  // namespace kibako::editor
