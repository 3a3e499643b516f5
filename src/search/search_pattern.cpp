// Pattern mode through the editor's extended expressions: the text becomes a line list whose
// lines end in CR, as the editor holds a body, and the expression is sought forward from its start.
#include "search/search_pattern.h"

#include <optional>
#include <string>

#include "editor/extended_expression.h"
#include "editor/plain_search.h"
#include "editor/string_list.h"

namespace kibako::search {

struct SearchPattern::Impl {
  std::optional<editor::ExpressionMatcher> matcher;
  editor::CUmeStringList lines{64};
};

SearchPattern::SearchPattern(std::string_view cp932) : impl_(std::make_unique<Impl>()) {
  editor::ExpressionCompileResult r = editor::CompileExpression(cp932);
  // Keys and text are already in one case when case is not distinguished.
  if (r.ok()) impl_->matcher.emplace(r.expression, false);
}

SearchPattern::~SearchPattern() = default;


bool SearchPattern::ok() const { return impl_->matcher.has_value(); }

bool SearchPattern::MatchesIn(std::string_view text) {
  if (!impl_->matcher) return false;
  editor::CUmeStringList& lines = impl_->lines;
  lines.RemoveAll();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.AddTail(std::string(text.substr(start)));
      start = text.size();
      break;
    }
    std::string line(text.substr(start, end - start));
    line += '\r';
    lines.AddTail(std::move(line));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  if (lines.IsEmpty()) lines.AddTail(std::string());
  impl_->matcher->Reset();
  editor::BodyPosition from{lines.Head(), 0, 0};
  return editor::FindForward(from, true, *impl_->matcher).has_value();
}

}  // namespace kibako::search
