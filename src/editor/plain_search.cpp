// Places in the body, reading it as one stream of characters, case folding, and the search
// drivers with the plain string matcher.
#include "editor/plain_search.h"

#include <climits>

#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {
namespace {

// A lead byte counts as two bytes only when a trail byte follows it in the line, so a lead byte
// that is the last byte steps by one and the scan never runs past the text.
inline size_t CharLength(const std::string& text, size_t pos) {
  return platform::IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

// Tries the empty match at the very end of the body, where no character starts.
bool TryBodyEnd(const LineNode* line, int32_t index, int32_t minColumn, PositionMatcher& matcher,
                TextMatch* found) {
  // Only the last line of the body has this place, and only a matcher that may match nothing can
  // match there.
  if (line->Next() != nullptr || !matcher.MayBeEmpty()) return false;
  const auto end = static_cast<int32_t>(line->text.size());
  // When the search must start past this line's end, the end of the body lies outside the searched
  // range.
  if (end < minColumn) return false;
  BodyPosition start{line, index, end};
  BodyPosition stop;
  if (!matcher.MatchAt(start, &stop)) return false;
  *found = {start, stop};
  return true;
}

}  // namespace

// Folds by fixed offsets: 'a' (0x61) becomes 'A' (0x41), and full-width 0x8281 becomes 0x8260;
// every other code is returned as is.
uint16_t UpperCharCode(uint16_t code) {
  if (code >= 'a' && code <= 'z') return static_cast<uint16_t>(code - 0x20);
  if (code >= 0x8281 && code <= 0x829A) return static_cast<uint16_t>(code - 0x21);
  return code;
}

// The inverse offsets of UpperCharCode, so LowerCharCode(UpperCharCode(c)) == c for both folded
// ranges.
uint16_t LowerCharCode(uint16_t code) {
  if (code >= 'A' && code <= 'Z') return static_cast<uint16_t>(code + 0x20);
  if (code >= 0x8260 && code <= 0x8279) return static_cast<uint16_t>(code + 0x21);
  return code;
}

std::vector<uint16_t> CharCodesOf(std::string_view cp932) {
  std::vector<uint16_t> codes;
  // One code per byte is the most a string can yield.
  codes.reserve(cp932.size());
  for (size_t i = 0; i < cp932.size();) {
    size_t n = 0;
    // CharCodeAt reports through n how many bytes the character took; i moves on by that many.
    codes.push_back(CharCodeAt(cp932, i, &n));
    i += n;
  }
  return codes;
}

bool BodyReader::Settle(BodyPosition* pos) {
  for (;;) {
    const std::string& text = pos->line->text;
    // A negative column is taken as column 0.
    size_t column = static_cast<size_t>(pos->column < 0 ? 0 : pos->column);
    while (column < text.size() && text[column] == kFillerByte) ++column;
    if (column < text.size()) {
      pos->column = static_cast<int32_t>(column);
      return true;
    }
    const LineNode* next = pos->line->Next();
    if (next == nullptr) {
      // At the body's end the position is left at the last line's length, which TryBodyEnd also
      // uses as the body-end column.
      pos->column = static_cast<int32_t>(text.size());
      return false;
    }
    pos->line = next;
    // lineIndex follows line, as BodyPosition requires.
    ++pos->lineIndex;
    pos->column = 0;
  }
}

bool BodyReader::ReadSlow(BodyPosition* pos, uint16_t* code) {
  // Settling first makes a position past a soft-wrapped line's end read the next line's first
  // character.
  if (!Settle(pos)) return false;
  const std::string& text = pos->line->text;
  size_t column = static_cast<size_t>(pos->column);
  size_t n = 0;
  *code = CharCodeAt(text, column, &n);
  column += n;
  // The fillers of a TAB belong to it: the place after a TAB is after its fillers.
  while (column < text.size() && text[column] == kFillerByte) ++column;
  pos->column = static_cast<int32_t>(column);
  return true;
}

bool BodyReader::AtParagraphStart(const BodyPosition& pos) {
  BodyPosition p = pos;
  // Settling moves a place at the end of a soft-wrapped line onto the next line, whose column 0
  // starts a paragraph only when the line before it is closed.
  Settle(&p);
  if (p.column != 0) return false;
  const LineNode* prev = p.line->Prev();
  return prev == nullptr || IsClosedLine(prev->text);
}

bool BodyReader::AtParagraphEnd(const BodyPosition& pos) {
  BodyPosition p = pos;
  // The end of the body counts as a paragraph end.
  if (!Settle(&p)) return true;
  return IsLineEndByte(p.line->text[static_cast<size_t>(p.column)]);
}

namespace {
// A line whose text ends a paragraph (its last byte a CR or LF).
bool EndsClosed(const std::string& text) {
  return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}
}  // namespace

std::optional<TextMatch> FindForward(const BodyPosition& from, bool includeFrom,
                                     PositionMatcher& matcher) {
  const std::array<bool, 256>& firstBytes = matcher.FirstBytes();
  const bool lineStarts = matcher.TriesLineStarts();
  const LineNode* line = from.line;
  int32_t index = from.lineIndex;
  // A negative from.column starts at 0 even without includeFrom. Example: from.column 4,
  // includeFrom false gives minColumn 5; if a double-byte character starts at 4, byte 5 is its
  // trail, so the first start tried is 6.
  int32_t minColumn = from.column < 0 ? 0 : from.column + (includeFrom ? 0 : 1);
  const std::string& required = matcher.RequiredText();
  std::string paragraph;
  // The check runs for the first paragraph reached, which starts at from.line, and again only
  // after a closed line, so each paragraph's text is joined once.
  bool checkParagraph = !required.empty();
  while (line != nullptr) {
    if (checkParagraph) {
      // No match can start in the rest of a paragraph whose text lacks the required bytes.
      const LineNode* last = line;
      paragraph.clear();
      // Joins lines until one ends closed or the body ends; last is the paragraph's final line.
      for (const LineNode* l = line; l != nullptr; l = l->Next()) {
        paragraph += l->text;
        last = l;
        if (EndsClosed(l->text)) break;
      }
      checkParagraph = false;
      if (paragraph.find(required) == std::string::npos) {
        // Steps over every line of the failed paragraph, keeping index in step; the next paragraph
        // is then checked in turn.
        while (line != last) {
          line = line->Next();
          ++index;
        }
        line = line->Next();
        ++index;
        minColumn = 0;
        checkParagraph = true;
        continue;
      }
    }
    const std::string& text = line->text;
    const size_t n = text.size();
    // Every character start is visited from the line's start, so that a trail byte is never
    // taken for the start of a match.
    for (size_t i = 0; i < n;) {
      const auto b = static_cast<uint8_t>(text[i]);
      const size_t len = CharLength(text, i);
      if ((firstBytes[b] || (i == 0 && lineStarts)) && static_cast<int32_t>(i) >= minColumn &&
          text[i] != kFillerByte) {
        BodyPosition start{line, index, static_cast<int32_t>(i)};
        BodyPosition end;
        if (matcher.MatchAt(start, &end)) return TextMatch{start, end};
      }
      i += len;
    }
    TextMatch atEnd;
    // The empty match at the body's end is tried only after every character start of the last line
    // failed.
    if (TryBodyEnd(line, index, minColumn, matcher, &atEnd)) return atEnd;
    // The next line begins a paragraph, so its check is armed again.
    if (!required.empty() && EndsClosed(text)) checkParagraph = true;
    line = line->Next();
    ++index;
    minColumn = 0;
  }
  return std::nullopt;
}

std::optional<TextMatch> FindBackward(const BodyPosition& before, PositionMatcher& matcher) {
  const std::array<bool, 256>& firstBytes = matcher.FirstBytes();
  const bool lineStarts = matcher.TriesLineStarts();
  const LineNode* line = before.line;
  int32_t index = before.lineIndex;
  // limit applies to the first line only; earlier lines are scanned whole (INT_MAX).
  int32_t limit = before.column;
  while (line != nullptr) {
    const std::string& text = line->text;
    const size_t n = text.size();
    std::optional<TextMatch> last;
    // Each line is scanned forward from column 0 so that only true character starts are tried, and
    // the last match found before limit is kept.
    for (size_t i = 0; i < n && static_cast<int32_t>(i) < limit;) {
      const auto b = static_cast<uint8_t>(text[i]);
      const size_t len = CharLength(text, i);
      if ((firstBytes[b] || (i == 0 && lineStarts)) && text[i] != kFillerByte) {
        BodyPosition start{line, index, static_cast<int32_t>(i)};
        BodyPosition end;
        if (matcher.MatchAt(start, &end)) last = TextMatch{start, end};
      }
      i += len;
    }
    // The body-end place, column n, counts only when it lies before limit and no character start
    // matched.
    if (!last && static_cast<int32_t>(n) < limit) {
      TextMatch atEnd;
      if (TryBodyEnd(line, index, 0, matcher, &atEnd)) last = atEnd;
    }
    // The nearest line with any match wins; lines before it are not visited.
    if (last) return last;
    line = line->Prev();
    --index;
    limit = INT_MAX;
  }
  return std::nullopt;
}

// The same start test as FindForward, but with no column floor and no paragraph check.
bool LineHasMatch(const LineNode* line, int32_t lineIndex, PositionMatcher& matcher) {
  const std::array<bool, 256>& firstBytes = matcher.FirstBytes();
  const bool lineStarts = matcher.TriesLineStarts();
  const std::string& text = line->text;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    const size_t len = CharLength(text, i);
    if ((firstBytes[b] || (i == 0 && lineStarts)) && text[i] != kFillerByte) {
      BodyPosition end;
      if (matcher.MatchAt({line, lineIndex, static_cast<int32_t>(i)}, &end)) return true;
    }
    i += len;
  }
  TextMatch atEnd;
  return TryBodyEnd(line, lineIndex, 0, matcher, &atEnd);
}

// Stops at the first character that differs. With ignoreCase only the text side is folded here, so
// the pattern's codes must already be upper case.
bool MatchCodesAt(const std::vector<uint16_t>& codes, bool ignoreCase, BodyPosition* pos) {
  for (const uint16_t want : codes) {
    uint16_t got = 0;
    if (!BodyReader::Read(pos, &got)) return false;
    // A CR or LF in the pattern accepts either byte as the line end, since a closed line's line
    // end is read as a character of its own.
    if (want == kLineEndCode || want == 0x0A) {
      if (got != 0x0D && got != 0x0A) return false;
      continue;
    }
    if (ignoreCase) got = UpperCharCode(got);
    if (got != want) return false;
  }
  return true;
}

void AddFirstBytesOf(uint16_t code, bool ignoreCase, std::array<bool, 256>* table) {
  // A double-byte code marks its lead byte and a single-byte code marks itself: 0x8281 marks 0x82,
  // 'a' marks 0x61.
  auto add = [table](uint16_t c) { (*table)[c > 0xFF ? c >> 8 : c] = true; };
  if (code == kLineEndCode || code == 0x0A) {
    (*table)[0x0D] = (*table)[0x0A] = true;
    return;
  }
  add(code);
  if (ignoreCase) {
    // Both cases are marked because the text's character may be in either case.
    add(UpperCharCode(code));
    add(LowerCharCode(code));
  }
}

PlainMatcher::PlainMatcher(std::string_view cp932, bool ignoreCase)
    : codes_(CharCodesOf(cp932)), ignoreCase_(ignoreCase) {
  if (codes_.empty()) {
    // An empty pattern matches anywhere: every byte may start it, and MayBeEmpty makes the drivers
    // also try the body's end.
    firstBytes_.fill(true);
    return;
  }
  if (ignoreCase_) {
    // Folded once here, so MatchCodesAt compares against upper case only.
    for (uint16_t& c : codes_) c = UpperCharCode(c);
  }
  // Only the first character narrows where a match can start; its lower case is added too when
  // ignoreCase.
  AddFirstBytesOf(codes_.front(), ignoreCase_, &firstBytes_);
}

bool PlainMatcher::MatchAt(const BodyPosition& start, BodyPosition* end) {
  BodyPosition pos = start;
  // *end is written only on success; the moved pos is dropped on failure.
  if (!MatchCodesAt(codes_, ignoreCase_, &pos)) return false;
  *end = pos;
  return true;
}

}  // namespace kibako::editor
