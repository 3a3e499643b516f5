// The extended search expressions: the compiler of the node table and the backtracking matcher.
#include "editor/extended_expression.h"

#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {

// Reads an expression token by token into the node table. Each Compile* function handles one
// token kind and returns the error it found, or None.
struct ExpressionCompiler {
  // What the last token was, for the rules about where operators may stand.
  enum class Last { Start, Item, Anchor, Alternative, Repetition };

  explicit ExpressionCompiler(std::string_view source) : src(source) {}

  std::string_view src;
  size_t pos = 0;
  std::vector<ExpressionNode> nodes;
  Last last = Last::Start;
  bool literalOpen = false;  // the last node is a literal run that the next character extends

  void Install(CompiledExpression* expression) { expression->nodes_ = std::move(nodes); }

  bool AtSingle(size_t at, char c) const { return at < src.size() && src[at] == c; }

  // One character of the source at pos (1 or 2 bytes), as bytes and code.
  void TakeChar(std::string* bytes, uint16_t* code) {
    size_t n = 0;
    *code = CharCodeAt(src, pos, &n);
    bytes->assign(src.substr(pos, n));
    pos += n;
  }

  // A character that may be escaped. escape := '\' ( n | N | r | R | t | T | any ) | '\' <end>
  void TakeEscapable(std::string* bytes, uint16_t* code) {
    if (src[pos] != '\\') {
      TakeChar(bytes, code);
      return;
    }
    ++pos;
    if (pos >= src.size()) {  // a backslash at the very end stands for itself
      *bytes = "\\";
      *code = '\\';
      return;
    }
    const char c = src[pos];
    if (c == 'n' || c == 'N' || c == 'r' || c == 'R') {
      ++pos;
      *bytes = std::string(1, kCrByte);
      *code = kLineEndCode;
    } else if (c == 't' || c == 'T') {
      ++pos;
      *bytes = std::string(1, kTabByte);
      *code = 0x09;
    } else {
      TakeChar(bytes, code);
    }
  }

  ExpressionError Push(ExpressionNode node) {
    if (nodes.size() >= CompiledExpression::kMaxNodes) return ExpressionError::TooManyItems;
    nodes.push_back(std::move(node));
    return ExpressionError::None;
  }

  // literal := character, joined to the open literal run
  ExpressionError CompileLiteralChar() {
    std::string bytes;
    uint16_t code = 0;
    TakeEscapable(&bytes, &code);
    last = Last::Item;
    if (literalOpen) {
      nodes.back().content += bytes;
      nodes.back().codes.push_back(code);
      return ExpressionError::None;
    }
    ExpressionNode node;
    node.type = ExpressionNodeType::Literal;
    node.content = bytes;
    node.codes.push_back(code);
    literalOpen = true;
    return Push(std::move(node));
  }

  // simple := '^' | '$' | '.' | '|'
  ExpressionError CompileSimple(ExpressionNodeType type) {
    ++pos;
    literalOpen = false;
    if (type == ExpressionNodeType::Alternative) {
      if (last == Last::Start) return ExpressionError::OperatorAtStart;
      if (last == Last::Alternative) return ExpressionError::OperatorsInRow;
      last = Last::Alternative;
    } else if (type == ExpressionNodeType::AnyChar) {
      last = Last::Item;
    } else {
      last = Last::Anchor;
    }
    ExpressionNode node;
    node.type = type;
    node.content = std::string(1, src[pos - 1]);
    return Push(std::move(node));
  }

  // repetition := item ( '*' | '+' | '?' )
  ExpressionError CompileRepetition() {
    const char op = src[pos++];
    if (last == Last::Start) return ExpressionError::OperatorAtStart;
    if (last == Last::Alternative || last == Last::Repetition) {
      return ExpressionError::OperatorsInRow;
    }
    if (last == Last::Anchor) return ExpressionError::RepeatedAnchor;
    ExpressionNode* target = &nodes.back();
    if (target->type == ExpressionNodeType::Literal && target->codes.size() > 1) {
      // The repetition takes the run's last character only.
      ExpressionNode tail;
      tail.type = ExpressionNodeType::Literal;
      tail.codes.push_back(target->codes.back());
      const size_t lastBytes = target->codes.back() > 0xFF ? 2 : 1;
      tail.content = target->content.substr(target->content.size() - lastBytes);
      target->codes.pop_back();
      target->content.resize(target->content.size() - lastBytes);
      if (ExpressionError e = Push(std::move(tail)); e != ExpressionError::None) return e;
      target = &nodes.back();
    }
    target->minRepeat = op == '+' ? 1 : 0;
    target->maxRepeat = op == '?' ? 1 : CompiledExpression::kMaxRepeat;
    literalOpen = false;
    last = Last::Repetition;
    return ExpressionError::None;
  }

  // class := '[' [ '^' ] member { member } ']'
  // member := char [ '-' char ]      (a '-' first, or right before ']', is a member itself)
  ExpressionError CompileClass() {
    const size_t open = pos++;
    ExpressionNode node;
    node.type = ExpressionNodeType::Class;
    if (AtSingle(pos, '^')) {
      node.type = ExpressionNodeType::NegatedClass;
      ++pos;
    }
    for (;;) {
      if (pos >= src.size()) return ExpressionError::UnclosedClass;
      if (src[pos] == ']') {
        ++pos;
        break;
      }
      std::string bytes;
      uint16_t low = 0;
      TakeEscapable(&bytes, &low);
      if (AtSingle(pos, '-') && pos + 1 < src.size() && src[pos + 1] != ']') {
        ++pos;
        uint16_t high = 0;
        TakeEscapable(&bytes, &high);
        if ((low > 0xFF) != (high > 0xFF)) return ExpressionError::MalformedClass;
        if (high < low) std::swap(low, high);
        node.ranges.push_back({low, high});
        if (AtSingle(pos, '-') && pos + 1 < src.size() && src[pos + 1] != ']') {
          return ExpressionError::MalformedClass;  // a-b-c: which range is meant?
        }
      } else {
        node.ranges.push_back({low, low});
      }
    }
    if (node.ranges.empty()) return ExpressionError::MalformedClass;
    node.content.assign(src.substr(open, pos - open));
    literalOpen = false;
    last = Last::Item;
    return Push(std::move(node));
  }

  // group := '(' char { char } ')'
  ExpressionError CompileGroup() {
    ++pos;
    ExpressionNode node;
    node.type = ExpressionNodeType::Group;
    for (;;) {
      if (pos >= src.size()) return ExpressionError::UnclosedGroup;
      if (src[pos] == ')') {
        ++pos;
        break;
      }
      std::string bytes;
      uint16_t code = 0;
      TakeEscapable(&bytes, &code);
      node.content += bytes;
      node.codes.push_back(code);
    }
    if (node.codes.empty()) return ExpressionError::EmptyGroup;
    literalOpen = false;
    last = Last::Item;
    return Push(std::move(node));
  }

  // expression := token { token }
  ExpressionError Compile() {
    while (pos < src.size()) {
      ExpressionError e = ExpressionError::None;
      // A lead byte starts a double-byte character, whatever its trail byte looks like.
      if (platform::IsLeadByte(src[pos])) {
        e = CompileLiteralChar();
      } else {
        switch (src[pos]) {
          case '^': e = CompileSimple(ExpressionNodeType::ParagraphStart); break;
          case '$': e = CompileSimple(ExpressionNodeType::ParagraphEnd); break;
          case '.': e = CompileSimple(ExpressionNodeType::AnyChar); break;
          case '|': e = CompileSimple(ExpressionNodeType::Alternative); break;
          case '*':
          case '+':
          case '?': e = CompileRepetition(); break;
          case '[': e = CompileClass(); break;
          case '(': e = CompileGroup(); break;
          case ']': e = ExpressionError::UnopenedClass; break;
          case ')': e = ExpressionError::UnopenedGroup; break;
          default: e = CompileLiteralChar(); break;
        }
      }
      if (e != ExpressionError::None) return e;
    }
    if (nodes.empty()) return ExpressionError::Empty;
    if (last == Last::Alternative) return ExpressionError::AlternativeAtEnd;
    if (nodes.size() == 1 && (nodes[0].type == ExpressionNodeType::ParagraphStart ||
                              nodes[0].type == ExpressionNodeType::ParagraphEnd)) {
      return ExpressionError::OnlyAnchor;
    }
    return ExpressionError::None;
  }
};

ExpressionCompileResult CompileExpression(std::string_view cp932) {
  ExpressionCompiler compiler(cp932);
  ExpressionCompileResult result;
  result.error = compiler.Compile();
  if (result.ok()) compiler.Install(&result.expression);
  return result;
}

namespace {

// A single attempt that took this many steps switches the matcher to remembering failures.
constexpr uint64_t kStepsBeforeMemo = 4096;

bool IsLineEndCode(uint16_t code) { return code == 0x0D || code == 0x0A; }

}  // namespace

ExpressionMatcher::ExpressionMatcher(const CompiledExpression& expression, bool ignoreCase)
    : ignoreCase_(ignoreCase), nodes_(expression.Nodes()) {
  scratch_.resize(nodes_.size());
  if (ignoreCase_) {
    for (ExpressionNode& node : nodes_) {
      for (uint16_t& c : node.codes) c = UpperCharCode(c);
    }
  }
  size_t begin = 0;
  for (size_t i = 0; i <= nodes_.size(); ++i) {
    if (i == nodes_.size() || nodes_[i].type == ExpressionNodeType::Alternative) {
      alternatives_.push_back({begin, i});
      begin = i + 1;
    }
  }
  // The bytes a match can start with: those of each alternative's items up to the first one
  // that must occur. An alternative that must start at a paragraph's start adds none: the
  // drivers try every line's column 0 instead.
  for (Alternative& alt : alternatives_) {
    size_t i = alt.begin;
    for (; i < alt.end; ++i) {
      const ExpressionNodeType t = nodes_[i].type;
      if (t == ExpressionNodeType::ParagraphStart) {
        alt.atParagraphStart = true;
      } else if (t != ExpressionNodeType::ParagraphEnd) {
        break;
      }
    }
    if (i < alt.end && nodes_[i].minRepeat > 0) alt.firstNode = i;
    if (alt.atParagraphStart) {
      triesLineStarts_ = true;
      if (i == alt.end) mayBeEmpty_ = true;
      continue;
    }
    bool required = false;
    for (; i < alt.end && !required; ++i) {
      const ExpressionNode& node = nodes_[i];
      switch (node.type) {
        case ExpressionNodeType::ParagraphStart:
        case ExpressionNodeType::ParagraphEnd:
        case ExpressionNodeType::Alternative:
          continue;
        case ExpressionNodeType::Literal:
        case ExpressionNodeType::Group:
          AddFirstBytesOf(node.codes.front(), ignoreCase_, &firstBytes_);
          break;
        case ExpressionNodeType::Class:
          for (const CodeRange& r : node.ranges) {
            if (r.high <= 0xFF) {
              for (unsigned b = r.low; b <= r.high; ++b) {
                AddFirstBytesOf(static_cast<uint16_t>(b), ignoreCase_, &firstBytes_);
              }
            } else {
              for (unsigned lead = r.low >> 8; lead <= (r.high >> 8u); ++lead) {
                firstBytes_[lead] = true;
              }
              if (ignoreCase_) firstBytes_[0x82] = true;
            }
          }
          break;
        case ExpressionNodeType::AnyChar:
        case ExpressionNodeType::NegatedClass:
          firstBytes_.fill(true);
          break;
      }
      required = node.minRepeat > 0;
    }
    if (!required) {
      firstBytes_.fill(true);
      mayBeEmpty_ = true;
    }
  }
  // With one alternative, compared as written, a literal that must occur at least once is text
  // every match contains; one without line ends or TABs lies within a paragraph and lets the
  // drivers skip every paragraph without it (an expression that starts with "." could start
  // anywhere otherwise). The longest such literal filters best.
  if (alternatives_.size() == 1 && !ignoreCase_) {
    bool crossesLines = false;
    for (const ExpressionNode& node : nodes_) {
      if (node.content.find_first_of("\r\n\t") != std::string::npos) crossesLines = true;
    }
    if (!crossesLines) {
      for (const ExpressionNode& node : nodes_) {
        const bool literal =
            node.type == ExpressionNodeType::Literal || node.type == ExpressionNodeType::Group;
        if (literal && node.minRepeat >= 1 && node.content.size() > requiredText_.size()) {
          requiredText_ = node.content;
        }
      }
    }
  }
}

void ExpressionMatcher::Reset() {
  if (!failed_.empty()) failed_.clear();
  remember_ = false;
}

bool ExpressionMatcher::MatchAt(const BodyPosition& start, BodyPosition* end) {
  steps_ = 0;
  // The character at the start decides most places at once, without entering the matcher.
  const std::string& text = start.line->text;
  const auto column = static_cast<size_t>(start.column);
  uint16_t code = 0xFFFF;  // no character: the end of the body
  if (column < text.size()) {
    size_t n = 0;
    code = CharCodeAt(text, column, &n);
  }
  for (const Alternative& alt : alternatives_) {
    if (alt.atParagraphStart && !BodyReader::AtParagraphStart(start)) continue;
    if (alt.firstNode != kNoNode &&
        (code == 0xFFFF || !CanMatchChar(nodes_[alt.firstNode], code))) {
      continue;
    }
    if (MatchFrom(alt.begin, alt.end, start, end)) return true;
  }
  return false;
}

bool ExpressionMatcher::CanMatchChar(const ExpressionNode& node, uint16_t code) const {
  switch (node.type) {
    case ExpressionNodeType::Literal:
    case ExpressionNodeType::Group: {
      const uint16_t want = node.codes.front();
      if (want == kLineEndCode || want == 0x0A) return IsLineEndCode(code);
      return (ignoreCase_ ? UpperCharCode(code) : code) == want;
    }
    case ExpressionNodeType::AnyChar:
      return !IsLineEndCode(code);
    case ExpressionNodeType::Class:
    case ExpressionNodeType::NegatedClass:
      return !IsLineEndCode(code) &&
             ClassHas(node, code) == (node.type == ExpressionNodeType::Class);
    default:
      return true;
  }
}

uint64_t ExpressionMatcher::MemoKey(size_t node, const BodyPosition& pos) const {
  return (static_cast<uint64_t>(node) << 58) |
         (static_cast<uint64_t>(static_cast<uint32_t>(pos.lineIndex) & 0x3FFFFFF) << 32) |
         static_cast<uint32_t>(pos.column);
}

bool ExpressionMatcher::MatchFrom(size_t i, size_t end, BodyPosition pos, BodyPosition* out) {
  // Anchors and items that match exactly once give nothing back: they are walked in a loop, and
  // only a repetition branches.
  for (; i < end; ++i) {
    const ExpressionNode& node = nodes_[i];
    if (node.type == ExpressionNodeType::ParagraphStart) {
      if (!BodyReader::AtParagraphStart(pos)) return false;
    } else if (node.type == ExpressionNodeType::ParagraphEnd) {
      if (!BodyReader::AtParagraphEnd(pos)) return false;
    } else if (node.minRepeat == 1 && node.maxRepeat == 1) {
      if (!MatchOnce(node, &pos)) return false;
    } else {
      break;
    }
  }
  if (i == end) {
    *out = pos;
    return true;
  }
  if (++steps_ > kStepsBeforeMemo) remember_ = true;
  // Whether the rest of an alternative matches at a place depends on nothing else, so a failure
  // holds for every later attempt of this search.
  const bool keyed = remember_;
  const uint64_t key = keyed ? MemoKey(i, pos) : 0;
  if (keyed && failed_.count(key) != 0) return false;
  // Greedy: take as many repetitions as there are (at most maxRepeat), then give them back one
  // at a time. No inner frame uses this node's scratch list: nodes only go forward.
  const ExpressionNode& node = nodes_[i];
  std::vector<BodyPosition>& places = scratch_[i];
  places.clear();
  places.push_back(pos);
  BodyPosition p = pos;
  while (places.size() <= static_cast<size_t>(node.maxRepeat) && MatchOnce(node, &p)) {
    places.push_back(p);
  }
  for (size_t k = places.size(); k-- > static_cast<size_t>(node.minRepeat);) {
    if (MatchFrom(i + 1, end, places[k], out)) return true;
  }
  if (keyed) failed_.insert(key);
  return false;
}

bool ExpressionMatcher::MatchOnce(const ExpressionNode& node, BodyPosition* pos) const {
  switch (node.type) {
    case ExpressionNodeType::Literal:
    case ExpressionNodeType::Group:
      return MatchCodesAt(node.codes, ignoreCase_, pos);
    case ExpressionNodeType::AnyChar: {
      uint16_t code = 0;
      return BodyReader::Read(pos, &code) && !IsLineEndCode(code);
    }
    case ExpressionNodeType::Class:
    case ExpressionNodeType::NegatedClass: {
      uint16_t code = 0;
      if (!BodyReader::Read(pos, &code) || IsLineEndCode(code)) return false;
      return ClassHas(node, code) == (node.type == ExpressionNodeType::Class);
    }
    default:
      return false;
  }
}

bool ExpressionMatcher::ClassHas(const ExpressionNode& node, uint16_t code) const {
  auto has = [&node](uint16_t c) {
    for (const CodeRange& r : node.ranges) {
      if (c >= r.low && c <= r.high) return true;
    }
    return false;
  };
  if (has(code)) return true;
  return ignoreCase_ && (has(UpperCharCode(code)) || has(LowerCharCode(code)));
}

}  // namespace kibako::editor
