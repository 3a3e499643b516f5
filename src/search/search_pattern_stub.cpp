// Pattern mode without the editor's extended expressions: no pattern compiles, none matches.
#include "search/search_pattern.h"

namespace kibako::search {

struct SearchPattern::Impl {};

SearchPattern::SearchPattern(std::string_view) {}
SearchPattern::~SearchPattern() = default;
bool SearchPattern::ok() const { return false; }
bool SearchPattern::MatchesIn(std::string_view) { return false; }
bool SearchPattern::Available() { return false; }

}  // namespace kibako::search
