// The extended search expressions: compiling an expression into its table of at most 48 nodes,
// and matching the table against the body.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "editor/plain_search.h"

namespace kibako::editor {

// The language, read token by token from the text after the leading dot of a search string:
//   ^         the start of a paragraph (column 0 of the first line or of a line after a line end)
//   $         a paragraph's end: before its line end, or at the end of the body
//   .         any one character except a line end
//   [...]     a character class: characters and ranges a-b (either order; both ends single-byte
//             or both double-byte); [^...] negated; a class never matches a line end
//   (...)     a group: its content is taken literally, the operators mean nothing inside
//   |         separates alternatives of the whole expression (any number; the first alternative
//             that matches at a place wins)
//   * + ?     zero or more, one or more, zero or one of the item before; * and + stop after 256
//             repetitions; after a run of plain characters they apply to its last character
//   \n \N \r \R   the line end;  \t \T  TAB;  \\  a backslash;  \x  the character x taken
//             literally (also inside classes and groups); a backslash at the very end is a
//             backslash
//   anything else: literal characters (double-byte characters are always literal; a trail byte
//             is never read as an operator)
// Operators count only where a token begins: inside a class or a group they are characters.
// Tab fillers of the text are skipped while matching; matches may run across soft wraps, and
// across line ends through \n.

enum class ExpressionNodeType : uint8_t {
  Literal,       // content: the characters
  Group,         // content: the characters (repeated as a whole)
  AnyChar,       // .
  Class,         // [...]: content as written, ranges in `ranges`
  NegatedClass,  // [^...]
  ParagraphStart,  // ^
  ParagraphEnd,    // $
  Alternative,   // |: ends one alternative
};

struct CodeRange {
  uint16_t low;
  uint16_t high;
};

struct ExpressionNode {
  ExpressionNodeType type = ExpressionNodeType::Literal;
  std::string content;            // CP932; a line end is CR
  std::vector<uint16_t> codes;    // Literal and Group: the content's characters
  std::vector<CodeRange> ranges;  // classes: single characters are ranges of one
  int minRepeat = 1;
  int maxRepeat = 1;
};

// Why an expression does not compile; every one is reported as kMsgBadExpression.
enum class ExpressionError {
  None,
  Empty,                  // nothing after the dot
  OnlyAnchor,             // the expression is only ^ or only $
  UnclosedClass,          // [ without ]
  UnclosedGroup,          // ( without )
  UnopenedClass,          // ] without [
  UnopenedGroup,          // ) without (
  OperatorAtStart,        // | * + ? at the start (of the expression)
  OperatorsInRow,         // | or a repetition right after | * + ?  (such as ||, |*, **, +?)
  AlternativeAtEnd,       // | at the end: an empty alternative would match everywhere
  RepeatedAnchor,         // a repetition after ^ or $
  MalformedClass,         // [] [^] a range of mixed widths, a - after a range
  EmptyGroup,             // ()
  TooManyItems,           // more than 48 nodes
};

class CompiledExpression {
 public:
  static constexpr size_t kMaxNodes = 48;
  static constexpr int kMaxRepeat = 256;

  const std::vector<ExpressionNode>& Nodes() const { return nodes_; }

 private:
  friend struct ExpressionCompiler;
  std::vector<ExpressionNode> nodes_;
};

struct ExpressionCompileResult {
  ExpressionError error = ExpressionError::None;
  CompiledExpression expression;  // valid when error is None
  bool ok() const { return error == ExpressionError::None; }
};

// Compiles the expression text (CP932, without the leading dot).
ExpressionCompileResult CompileExpression(std::string_view cp932);

// Matches a compiled expression at places of the body, by backtracking: greedy repetitions give
// back one repetition at a time. Failures are remembered per node and place once a search gets
// long, so that no expression costs more than (nodes x places x 256) steps.
// One matcher serves one search over an unchanging body; make a new one (or call Reset) after
// the body changed.
class ExpressionMatcher final : public PositionMatcher {
 public:
  // The matcher keeps its own copy of the nodes.
  ExpressionMatcher(const CompiledExpression& expression, bool ignoreCase);

  const std::array<bool, 256>& FirstBytes() const override { return firstBytes_; }
  bool MayBeEmpty() const override { return mayBeEmpty_; }
  bool TriesLineStarts() const override { return triesLineStarts_; }
  bool MatchAt(const BodyPosition& start, BodyPosition* end) override;
  const std::string& RequiredText() const override { return requiredText_; }
  // Forgets the remembered failures (the body changed).
  void Reset();

 private:
  static constexpr size_t kNoNode = static_cast<size_t>(-1);

  struct Alternative {
    size_t begin;
    size_t end;
    bool atParagraphStart = false;  // a ^ before its first character: matches only there
    size_t firstNode = kNoNode;     // the item that must match the first character, if any
  };

  bool MatchFrom(size_t node, size_t end, BodyPosition pos, BodyPosition* out);
  bool MatchOnce(const ExpressionNode& node, BodyPosition* pos) const;
  // Whether `node` can match the character `code` (a quick test before matching).
  bool CanMatchChar(const ExpressionNode& node, uint16_t code) const;
  bool ClassHas(const ExpressionNode& node, uint16_t code) const;
  uint64_t MemoKey(size_t node, const BodyPosition& pos) const;

  bool ignoreCase_;
  std::vector<ExpressionNode> nodes_;  // copies with upper-case codes when ignoreCase_
  std::vector<Alternative> alternatives_;
  std::array<bool, 256> firstBytes_{};
  std::string requiredText_;
  bool mayBeEmpty_ = false;
  bool triesLineStarts_ = false;
  std::vector<std::vector<BodyPosition>> scratch_;  // per node: the places after each repetition
  uint64_t steps_ = 0;
  bool remember_ = false;
  std::unordered_set<uint64_t> failed_;
};

}  // namespace kibako::editor
