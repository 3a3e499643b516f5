// The patterns of a data search in pattern mode: the editor's extended expressions matched
// against a title, a keyword or a record's text.
#pragma once

#include <memory>
#include <string_view>

namespace kibako::search {

class SearchPattern {
 public:
  // Compiles `cp932` (without its leading dot). A pattern that does not compile matches nothing.
  explicit SearchPattern(std::string_view cp932);
  ~SearchPattern();
  SearchPattern(const SearchPattern&) = delete;
  SearchPattern& operator=(const SearchPattern&) = delete;

  bool ok() const;
  // Whether the pattern matches anywhere in `text`. Line ends (CR LF, CR or LF) end paragraphs.
  bool MatchesIn(std::string_view text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kibako::search
