// Word stops.
#include "editor/word_stops.h"

#include "editor/char_class.h"
#include "platform/cp932.h"

namespace kibako::editor {

std::string DefaultStopAtChars() { return "@&#$"; }

std::string DefaultStopNextChars() {
  return platform::Cp932Literal("、。．？！（）〔〕［］｛｝「」『』【】，てにをは({[｢,.'\"");
}

// The order of the tests matters: kClassNotAChar is checked first, so two such classes still make
// a boundary though they are equal, and a blank or punctuation after any other class never does.
bool IsClassBoundary(int before, int after) {
  if (before == kClassNotAChar || after == kClassNotAChar) return true;
  if (before == after) return false;
  if (after == kClassBlank || after == kClassPunctuation) return false;
  if (before == kClassHonorific && after == kClassKanji) return false;
  if (before == kClassKatakana && after == kClassHiragana) return false;
  if (before == kClassHiragana && after == kClassHonorific) return false;
  if ((before == kClassKanji || before == kClassHonorific) && after == kClassHiragana) return false;
  return true;
}

WordStops::WordStops(std::string_view stopAt, std::string_view stopNext)
    : stopAt_(stopAt), stopNext_(stopNext) {}

// The lists win over the class rule: a character in StopAt or StopNext makes a stop even between
// two characters of the same class.
bool WordStops::IsStop(std::string_view before, std::string_view after) const {
  if (!after.empty() && stopAt_.Contains(after)) return true;
  if (!before.empty() && stopNext_.Contains(before)) return true;
  return IsClassBoundary(CharClass(before), CharClass(after));
}

}  // namespace kibako::editor
