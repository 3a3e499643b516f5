// Searching the display lines of a body: places in the body, reading it as one stream of
// characters (fillers skipped, soft wraps joined), case folding, and the plain string search.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/string_list.h"

namespace kibako::editor {

using LineNode = CUmeStringList::Node;

// A place in the body: a line, its 0-based index and a byte column in it. The line must belong
// to the body being searched; lineIndex must be its true index (searches carry it along so that
// no caller has to count lines back to the head).
struct BodyPosition {
  const LineNode* line = nullptr;
  int32_t lineIndex = 0;
  int32_t column = 0;

  bool operator==(const BodyPosition& o) const {
    return line == o.line && column == o.column;
  }
};

// A found text: from `start` (a character start) up to `end` (exclusive). The end lies on a
// later line when the text ran across a soft wrap or a line end; the end of a text that stops at
// the end of a line is given on that line (column = the line's length, or the column after its
// last character), not at the start of the next. start == end for a text of no characters.
struct TextMatch {
  BodyPosition start;
  BodyPosition end;
};

// Character codes: a byte for a single-byte character, lead << 8 | trail for a double-byte one.
inline constexpr uint16_t kLineEndCode = 0x0D;  // a pattern's line end: matches CR or LF

// Upper case of a character: ASCII a-z and full-width ａ-ｚ (0x8281..0x829A); others unchanged.
uint16_t UpperCharCode(uint16_t code);
// Lower case: the reverse of UpperCharCode.
uint16_t LowerCharCode(uint16_t code);
// The characters of a CP932 string as codes (a lead byte at the very end counts as one byte).
std::vector<uint16_t> CharCodesOf(std::string_view cp932);

// Reading the body as one stream of characters. A position is settled when it stands on a
// character: never on a filler, never past the end of a line that another line follows (a
// soft-wrapped line runs on into the next line; a closed line's line end is a character of its
// own, read as CR or LF, after which the next line starts).
class BodyReader {
 public:
  // Moves `pos` onto the next character at or after it. Returns false at the end of the body
  // (pos then stays at the end of the last line).
  static bool Settle(BodyPosition* pos);
  // Reads the character at or after `pos` and moves past it: the new position is right after
  // the character on the same line (fillers after it skipped), not yet settled. Returns false
  // at the end of the body.
  static bool Read(BodyPosition* pos, uint16_t* code) {
    // The common case inline: a character right at the position, no filler after it.
    const std::string& text = pos->line->text;
    const auto column = static_cast<size_t>(pos->column);
    if (column + 2 < text.size() && text[column] != '\x01') {
      const auto lead = static_cast<uint8_t>(text[column]);
      if ((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0) {
        *code = static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(text[column + 1]));
        if (text[column + 2] == '\x01') return ReadSlow(pos, code);
        pos->column += 2;
      } else {
        *code = lead;
        if (text[column + 1] == '\x01') return ReadSlow(pos, code);
        pos->column += 1;
      }
      return true;
    }
    return ReadSlow(pos, code);
  }
  // True at the start of a paragraph: column 0 of the first line or of a line after a closed
  // line.
  static bool AtParagraphStart(const BodyPosition& pos);
  // True before a line end (CR or LF) and at the end of the body.
  static bool AtParagraphEnd(const BodyPosition& pos);

 private:
  static bool ReadSlow(BodyPosition* pos, uint16_t* code);
};

// A matcher of texts that start at a given place, for the search drivers below.
class PositionMatcher {
 public:
  virtual ~PositionMatcher() = default;
  // firstBytes[b] is false when no match can start with a character whose first byte is b
  // (a quick test before MatchAt).
  virtual const std::array<bool, 256>& FirstBytes() const = 0;
  // True when a match may consist of no characters (it may then start at the end of the body).
  virtual bool MayBeEmpty() const = 0;
  // True when matches may also start at column 0 of any line, whatever FirstBytes says (a match
  // that must start at a paragraph's start).
  virtual bool TriesLineStarts() const { return false; }
  // Whether a match starts exactly at `start` (a character start, not a filler); its end in
  // *end.
  virtual bool MatchAt(const BodyPosition& start, BodyPosition* end) = 0;
  // Bytes that every match contains, without line ends or TABs, so that a match lies within one
  // paragraph's text; empty when there are none. The drivers skip paragraphs that lack them.
  virtual const std::string& RequiredText() const {
    static const std::string none;
    return none;
  }
};

// The first match that starts at or after `from` (after it, when !includeFrom) in text order,
// on from's line or any later line. Requires: from.line is in the body.
std::optional<TextMatch> FindForward(const BodyPosition& from, bool includeFrom,
                                     PositionMatcher& matcher);
// The last match that starts before `before` (on its line before its column, or on any earlier
// line). Requires: before.line is in the body.
std::optional<TextMatch> FindBackward(const BodyPosition& before, PositionMatcher& matcher);
// Whether a match starts in `line` (it may run on into later lines).
bool LineHasMatch(const LineNode* line, int32_t lineIndex, PositionMatcher& matcher);

// The plain search: a string of CP932 characters compared character by character, never from
// a trail byte; the string may run across soft wraps; tab fillers in the text are skipped; a CR
// or LF in the string matches the line end. With ignoreCase both sides compare in upper case
// (UpperCharCode).
class PlainMatcher final : public PositionMatcher {
 public:
  PlainMatcher(std::string_view cp932, bool ignoreCase);

  bool IsEmpty() const { return codes_.empty(); }
  const std::array<bool, 256>& FirstBytes() const override { return firstBytes_; }
  bool MayBeEmpty() const override { return codes_.empty(); }
  bool MatchAt(const BodyPosition& start, BodyPosition* end) override;

 private:
  std::vector<uint16_t> codes_;  // upper case when ignoreCase_
  bool ignoreCase_;
  std::array<bool, 256> firstBytes_{};
};

// Matches the characters `codes` at `*pos` and moves past them; pos is left anywhere on
// failure. A kLineEndCode matches CR or LF; with ignoreCase the codes must be upper case
// already and the text is compared in upper case.
bool MatchCodesAt(const std::vector<uint16_t>& codes, bool ignoreCase, BodyPosition* pos);

// Adds to `table` the first bytes of the characters that match `code` (with its other case when
// ignoreCase; CR and LF for kLineEndCode).
void AddFirstBytesOf(uint16_t code, bool ignoreCase, std::array<bool, 256>* table);

}  // namespace kibako::editor
