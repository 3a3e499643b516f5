// One search over the body: choosing between the plain string and the extended expression.
#include "editor/text_search.h"

namespace kibako::editor {

TextSearch::TextSearch(std::string_view cp932, bool ignoreCase, bool extendedMode)
    : text_(cp932), ignoreCase_(ignoreCase) {
  // A single dot is always a plain search: there is no expression after it.
  if (extendedMode && cp932.size() >= 2 && cp932.front() == '.') {
    extended_ = true;
    ExpressionCompileResult compiled = CompileExpression(cp932.substr(1));
    error_ = compiled.error;
    if (compiled.ok()) {
      expression_ = std::make_unique<ExpressionMatcher>(compiled.expression, ignoreCase);
    }
    return;
  }
  plain_ = std::make_unique<PlainMatcher>(cp932, ignoreCase);
}

PositionMatcher* TextSearch::Matcher() {
  // Remembered failures name places by line and column, which an edit since the last call may
  // have moved.
  if (expression_) {
    expression_->Reset();
    return expression_.get();
  }
  return plain_.get();
}

std::optional<TextMatch> TextSearch::Find(const BodyPosition& from, SearchDirection direction,
                                          bool repeat) {
  if (!CanSearch()) return std::nullopt;
  PositionMatcher& matcher = *Matcher();
  if (direction == SearchDirection::Down) return FindForward(from, !repeat, matcher);
  return FindBackward(from, matcher);
}

bool TextSearch::LineHasMatch(const LineNode* line, int32_t lineIndex) {
  if (!CanSearch()) return false;
  return editor::LineHasMatch(line, lineIndex, *Matcher());
}

std::optional<TextMatch> TextSearch::MatchAt(const BodyPosition& start) {
  if (!CanSearch()) return std::nullopt;
  BodyPosition end;
  if (!Matcher()->MatchAt(start, &end)) return std::nullopt;
  return TextMatch{start, end};
}

}  // namespace kibako::editor
