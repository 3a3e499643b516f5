// Where the word motions and the word deletion stop: the class rule between two characters and
// the two character lists that add stops.
#pragma once

#include <string>
#include <string_view>

#include "editor/kinsoku.h"

namespace kibako::editor {

// The defaults of `StopAt` ("@&#$") and `StopNext` (Japanese punctuation, brackets, the
// particles てにをは and ASCII brackets and marks), as CP932.
std::string DefaultStopAtChars();
std::string DefaultStopNextChars();

// Between two adjacent characters of classes `before` and `after` (CharClass values) there is a
// word boundary unless the classes are equal, or the second is a blank or "、。，．", or the pair
// is お/ご + kanji, katakana + hiragana, hiragana + お/ご, or kanji or お/ご + hiragana. A class of
// -1 on either side is always a boundary.
bool IsClassBoundary(int before, int after);

class WordStops {
 public:
  // Both lists are CP932 characters; control bytes in them are ignored.
  WordStops(std::string_view stopAt, std::string_view stopNext);

  // Whether the place between `before` and `after` is a stop. Each is one character (one or two
  // bytes; a TAB or a line end as its one byte), empty at the start or the end of the text. The
  // tests in order: `after` is in StopAt; `before` is in StopNext; the class rule.
  bool IsStop(std::string_view before, std::string_view after) const;

 private:
  KinsokuSet stopAt_;
  KinsokuSet stopNext_;
};

}  // namespace kibako::editor
