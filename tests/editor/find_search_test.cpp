// Tests of searching the body: the plain string search (trail bytes, soft wraps, line ends, case,
// tab fillers, direction), the extended expressions (a table of matches and a table of compile
// errors, the repetition bound) and the choice between the two.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/dlist.h"
#include "editor/extended_expression.h"
#include "editor/plain_search.h"
#include "editor/text_search.h"
#include "editor_test_util.h"
#include "support/scripted_prompt.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::LinesOf;

// A place as (line, column) for readable expectations.
struct Place {
  // Columns count bytes within a display line, so a double-byte character takes two.
  int32_t line;
  int32_t column;
  bool operator==(const Place&) const = default;
};

// end is one past the last byte, as in "アxA", where "A" spans 3 to 4.
struct Span {
  Place start;
  Place end;
  bool operator==(const Span&) const = default;
};

// gtest calls this to print spans in failure messages.
void PrintTo(const Span& s, std::ostream* os) {
  *os << "(" << s.start.line << "," << s.start.column << ")-(" << s.end.line << ","
      << s.end.column << ")";
}

// A body loaded at a width; places are given as (line, column).
class Body {
 public:
  // Width and tab are set before loading so the lines are laid out with them; width 200 keeps each
  // short paragraph on one display line.
  explicit Body(std::string_view utf8, int width = 200, int tab = 4) {
    kibako::testing::ScriptedPrompt prompt;
    list_.Relayout(width, prompt);
    list_.SetTab(tab, prompt);
    list_.LoadLines(Cp(utf8));
  }
  // The index is passed along with its node, so a search can report both.
  BodyPosition At(Place p) const {
    return {list_.NodeAt(p.line), p.line, p.column};
  }
  // Each call builds a fresh TextSearch; extended decides whether a leading dot turns the string
  // into an expression.
  std::optional<Span> Find(std::string_view utf8, bool ignoreCase, bool extended, Place from,
                           SearchDirection dir = SearchDirection::Down, bool repeat = false) {
    TextSearch search(Cp(utf8), ignoreCase, extended);
    return ToSpan(search.Find(At(from), dir, repeat));
  }
  std::optional<Span> ToSpan(const std::optional<TextMatch>& m) const {
    if (!m) return std::nullopt;
    // A match carries both a node and its index. These checks keep the two in agreement before the
    // span keeps only the index.
    EXPECT_EQ(m->start.line, list_.NodeAt(m->start.lineIndex));
    EXPECT_EQ(m->end.line, list_.NodeAt(m->end.lineIndex));
    return Span{{m->start.lineIndex, m->start.column}, {m->end.lineIndex, m->end.column}};
  }
  CUmeDList& list() { return list_; }

 private:
  CUmeDList list_;
};

// ---------------------------------------------------------------------------------------------
// Plain search

struct PlainCase {
  const char* name;
  std::string body;  // UTF-8
  int width;
  std::string search;  // UTF-8
  bool ignoreCase;
  Place from;
  SearchDirection dir;
  // With repeat set, the search continues from a match, so the start place itself is skipped.
  bool repeat;
  std::optional<Span> expected;
};

class PlainSearchTest : public ::testing::TestWithParam<PlainCase> {};

// Each case loads its body at its own width and runs a plain search; on failure the display lines
// are printed.
TEST_P(PlainSearchTest, FindsExpectedSpan) {
  const PlainCase& c = GetParam();
  Body body(c.body, c.width);
  EXPECT_EQ(body.Find(c.search, c.ignoreCase, false, c.from, c.dir, c.repeat), c.expected)
      << c.name << " lines: " << ::testing::PrintToString(LinesOf(body.list()));
}

constexpr auto kDown = SearchDirection::Down;
constexpr auto kUp = SearchDirection::Up;

// With tab 4, "a\tb" lays out as "a", the tab, two filler bytes and "b" at column 4; the search
// steps over the fillers and ends at 5. RepeatFindsOverlap in "aaa" starts one place past 0 and
// finds 1 to 3. AcrossTwoSoftWraps at width 10 runs from (0,9) through the whole second line to
// (2,1).
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainSearchTest,
    ::testing::Values(
        // "ア" is 0x83 0x41: its trail byte has the value of "A".
        PlainCase{"TrailByteIsNoStart", "ア", 200, "A", false, {0, 0}, kDown, false, std::nullopt},
        PlainCase{"AfterDoubleByte", "アxA", 200, "A", false, {0, 0}, kDown, false,
                  Span{{0, 3}, {0, 4}}},
        // "ャ" is 0x83 0x61: folding its trail byte would turn it into "ア".
        PlainCase{"FoldingLeavesTrailBytes", "ャ", 200, "ア", true, {0, 0}, kDown, false,
                  std::nullopt},
        PlainCase{"FoldedTrailIsNoStart", "ャ", 200, "a", true, {0, 0}, kDown, false, std::nullopt},
        PlainCase{"IgnoreCaseAscii", "xxABc", 200, "abC", true, {0, 0}, kDown, false,
                  Span{{0, 2}, {0, 5}}},
        PlainCase{"CaseMattersByDefault", "xxABc", 200, "abC", false, {0, 0}, kDown, false,
                  std::nullopt},
        PlainCase{"IgnoreCaseFullWidth", "ＡｂＣ", 200, "ａＢｃ", true, {0, 0}, kDown, false,
                  Span{{0, 0}, {0, 6}}},
        // Width 10: "0123456789" wraps before "abc".
        PlainCase{"AcrossSoftWrap", "0123456789abc", 10, "89ab", false, {0, 0}, kDown, false,
                  Span{{0, 8}, {1, 2}}},
        PlainCase{"AcrossTwoSoftWraps", "0123456789abcdefghijKLM", 10, "9abcdefghijK", false,
                  {0, 0}, kDown, false, Span{{0, 9}, {2, 1}}},
        PlainCase{"EndsAtWrap", "0123456789abc", 10, "789", false, {0, 0}, kDown, false,
                  Span{{0, 7}, {0, 10}}},
        PlainCase{"NotAcrossHardLineEnd", "abc\r\ndef", 200, "cd", false, {0, 0}, kDown, false,
                  std::nullopt},
        PlainCase{"TabFillersSkipped", "a\tb", 200, "a\tb", false, {0, 0}, kDown, false,
                  Span{{0, 0}, {0, 5}}},
        PlainCase{"DownIncludesCursor", "abab", 200, "ab", false, {0, 2}, kDown, false,
                  Span{{0, 2}, {0, 4}}},
        PlainCase{"RepeatSkipsCursor", "abab", 200, "ab", false, {0, 0}, kDown, true,
                  Span{{0, 2}, {0, 4}}},
        PlainCase{"RepeatFindsOverlap", "aaa", 200, "aa", false, {0, 0}, kDown, true,
                  Span{{0, 1}, {0, 3}}},
        PlainCase{"DownGoesToLaterLines", "ab\r\nxab", 200, "ab", false, {0, 1}, kDown, false,
                  Span{{1, 1}, {1, 3}}},
        PlainCase{"DownNotFound", "ab\r\nx", 200, "ab", false, {0, 1}, kDown, false, std::nullopt},
        PlainCase{"UpExcludesCursor", "abab", 200, "ab", false, {0, 2}, kUp, false,
                  Span{{0, 0}, {0, 2}}},
        PlainCase{"UpTakesLastInLine", "ab\r\nabab\r\nx", 200, "ab", false, {2, 0}, kUp, false,
                  Span{{1, 2}, {1, 4}}},
        PlainCase{"UpNotFound", "xab", 200, "ab", false, {0, 1}, kUp, false, std::nullopt},
        PlainCase{"DoubleByteString", "本日は晴天なり", 200, "晴天", false, {0, 0}, kDown, false,
                  Span{{0, 6}, {0, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainSearchTest, MatchAcrossWrapIsFoundFromTheLineItStartsIn) {
  // Searching up from the second line's start finds the text that begins on the first line.
  Body body("0123456789abc", 10);
  EXPECT_EQ(body.Find("9a", false, false, {1, 0}, kUp), (Span{{0, 9}, {1, 1}}));
}

// ---------------------------------------------------------------------------------------------
// Extended expressions: what they match

struct ExpressionCase {
  const char* name;
  std::string expression;  // UTF-8, without the leading dot
  std::string body;        // UTF-8
  std::optional<Span> expected;
  // Most cases use the defaults: case matters and width 200.
  bool ignoreCase = false;
  int width = 200;
};

class ExpressionMatchTest : public ::testing::TestWithParam<ExpressionCase> {};

// Each expression gets the leading dot that marks it, must compile, and is then searched down from
// (0,0).
TEST_P(ExpressionMatchTest, FindsExpectedSpan) {
  const ExpressionCase& c = GetParam();
  Body body(c.body, c.width);
  TextSearch search(Cp("." + c.expression), c.ignoreCase, true);
  ASSERT_EQ(search.Error(), ExpressionError::None) << c.name;
  EXPECT_EQ(body.ToSpan(search.Find(body.At({0, 0}), kDown, false)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionMatchTest,
    ::testing::Values(
        ExpressionCase{"Literal", "abc", "xxabcxx", Span{{0, 2}, {0, 5}}},
        ExpressionCase{"AnyChar", "a.c", "abc", Span{{0, 0}, {0, 3}}},
        ExpressionCase{"AnyDoubleByte", "a.c", "xa漢c", Span{{0, 1}, {0, 5}}},
        ExpressionCase{"AnyIsNoLineEnd", "a.c", "a\r\nc", std::nullopt},
        ExpressionCase{"ParagraphStart", "^ab", "cab\r\nab", Span{{1, 0}, {1, 2}}},
        ExpressionCase{"WrapIsNoParagraphStart", "^ab", "0123456789ab", std::nullopt, false, 10},
        ExpressionCase{"ParagraphEnd", "ab$", "abab\r\nx", Span{{0, 2}, {0, 4}}},
        ExpressionCase{"BodyEndIsParagraphEnd", "ab$", "xab", Span{{0, 1}, {0, 3}}},
        ExpressionCase{"EmptyLine", "^$", "ab\r\n\r\ncd", Span{{1, 0}, {1, 0}}},
        ExpressionCase{"ClassRangeDoubleByte", "[あ-お]", "かいう", Span{{0, 2}, {0, 4}}},
        ExpressionCase{"ClassRangeEitherOrder", "[お-あ]", "かいう", Span{{0, 2}, {0, 4}}},
        ExpressionCase{"NegatedDigits", "[^0-9]", "123x", Span{{0, 3}, {0, 4}}},
        ExpressionCase{"NegatedDigitsDoubleByte", "[^0-9]", "12あ", Span{{0, 2}, {0, 4}}},
        ExpressionCase{"NegatedClassNoLineEnd", "[^a]", "a\r\nb", Span{{1, 0}, {1, 1}}},
        ExpressionCase{"ClassMembers", "[xyz]+", "abzyxc", Span{{0, 2}, {0, 5}}},
        ExpressionCase{"ClassDashLiteral", "[-a]+", "x-a-y", Span{{0, 1}, {0, 4}}},
        ExpressionCase{"ClassEscapedBracket", "[\\]]", "a]b", Span{{0, 1}, {0, 2}}},
        ExpressionCase{"GroupRepeated", "(ab)+", "xababx", Span{{0, 1}, {0, 5}}},
        ExpressionCase{"GroupIsLiteral", "(a*b)", "aab a*b", Span{{0, 4}, {0, 7}}},
        ExpressionCase{"PlusOnLastChar", "ab+", "abbbc", Span{{0, 0}, {0, 4}}},
        ExpressionCase{"StarOnLastChar", "ab*c", "xac", Span{{0, 1}, {0, 3}}},
        ExpressionCase{"Optional", "colou?r", "the color", Span{{0, 4}, {0, 9}}},
        ExpressionCase{"StarBacktracks", "a.*c", "abcbcd", Span{{0, 0}, {0, 5}}},
        ExpressionCase{"DotStarStopsAtLineEnd", ".+", "abc\r\nd", Span{{0, 0}, {0, 3}}},
        ExpressionCase{"Alternative", "a|b", "xxb", Span{{0, 2}, {0, 3}}},
        ExpressionCase{"ThreeAlternatives", "abc|bcd|cde", "xcde", Span{{0, 1}, {0, 4}}},
        ExpressionCase{"FirstAlternativeWins", "ab|abc", "abc", Span{{0, 0}, {0, 2}}},
        ExpressionCase{"EarliestPlaceWins", "c|ab", "abc", Span{{0, 0}, {0, 2}}},
        ExpressionCase{"AlternativeAfterRepetition", "a*|b", "xb", Span{{0, 0}, {0, 0}}},
        ExpressionCase{"LineEndEscape", "c\\nd", "abc\r\ndef", Span{{0, 2}, {1, 1}}},
        ExpressionCase{"LineEndEscapeUpper", "c\\Rd", "abc\r\ndef", Span{{0, 2}, {1, 1}}},
        ExpressionCase{"TabEscapeSkipsFillers", "a\\tb", "xa\tb", Span{{0, 1}, {0, 5}}},
        ExpressionCase{"Backslash", "a\\\\b", "a\\b", Span{{0, 0}, {0, 3}}},
        ExpressionCase{"EscapedDot", "a\\.b", "axb a.b", Span{{0, 4}, {0, 7}}},
        ExpressionCase{"EscapedStar", "a\\*", "aa*", Span{{0, 1}, {0, 3}}},
        ExpressionCase{"TrailingBackslash", "a\\", "xa\\", Span{{0, 1}, {0, 3}}},
        // "ー" is 0x81 0x5B and "表" 0x95 0x5C: trail bytes with the values of "[" and "\".
        ExpressionCase{"TrailBracketIsLiteral", "ー", "xー", Span{{0, 1}, {0, 3}}},
        ExpressionCase{"TrailBackslashIsLiteral", "表n", "x表n", Span{{0, 1}, {0, 4}}},
        ExpressionCase{"ClassOfTrailBracket", "[ーa]+", "xーaー", Span{{0, 1}, {0, 6}}},
        ExpressionCase{"AcrossSoftWrap", "89[a-z]+", "0123456789abc", Span{{0, 8}, {1, 3}},
                       false, 10},
        ExpressionCase{"IgnoreCaseLiteral", "ABC", "xabc", Span{{0, 1}, {0, 4}}, true},
        ExpressionCase{"IgnoreCaseClass", "[a-c]+", "xABCd", Span{{0, 1}, {0, 4}}, true},
        ExpressionCase{"CaseMatters", "[a-c]+", "xABCd", std::nullopt},
        ExpressionCase{"EmptyMatchAtStart", "x*", "abc", Span{{0, 0}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The search starts after the first place when the search repeats, also for empty matches.
TEST(ExpressionMatchTest, RepeatedEmptyMatchMovesOn) {
  // ".x*" is the expression "x*", which matches empty everywhere.
  Body body("ab");
  TextSearch search(Cp(".x*"), false, true);
  // With repeat on, the empty match at the start place is skipped, so each call advances one
  // place: from 0 it finds 1, from 1 it finds 2.
  EXPECT_EQ(body.ToSpan(search.Find(body.At({0, 0}), kDown, true)), (Span{{0, 1}, {0, 1}}));
  EXPECT_EQ(body.ToSpan(search.Find(body.At({0, 1}), kDown, true)), (Span{{0, 2}, {0, 2}}));
  // At the body end there is no further place.
  EXPECT_EQ(search.Find(body.At({0, 2}), kDown, true), std::nullopt);
}

TEST(ExpressionMatchTest, SearchesUpward) {
  // The digits sit at column 2 and at columns 6 and 7.
  Body body("ab1 cd22 e");
  TextSearch search(Cp(".[0-9]+"), false, true);
  // The nearest start before the cursor comes first, even inside a longer match.
  EXPECT_EQ(body.ToSpan(search.Find(body.At({0, 9}), kUp, false)), (Span{{0, 7}, {0, 8}}));
  // From 7 the nearest start before it is 6, giving the whole "22".
  EXPECT_EQ(body.ToSpan(search.Find(body.At({0, 7}), kUp, false)), (Span{{0, 6}, {0, 8}}));
  // From 6 the search goes back past "cd" to the "1" at column 2.
  EXPECT_EQ(body.ToSpan(search.Find(body.At({0, 6}), kUp, false)), (Span{{0, 2}, {0, 3}}));
}

// "*" and "+" stop after 256 repetitions.
TEST(ExpressionMatchTest, RepetitionStopsAt256) {
  // Width 1000 keeps all 301 bytes on one display line.
  Body body(std::string(300, 'a') + "b", 1000);
  TextSearch plus(Cp(".a+"), false, true);
  // From column 0, 256 repetitions end at 256, though the run goes on to 300.
  EXPECT_EQ(body.ToSpan(plus.Find(body.At({0, 0}), kDown, false)), (Span{{0, 0}, {0, 256}}));
  TextSearch star(Cp(".a*"), false, true);
  // "*" is bounded the same way.
  EXPECT_EQ(body.ToSpan(star.Find(body.At({0, 0}), kDown, false)), (Span{{0, 0}, {0, 256}}));
  // "a+b" needs the b within 256 repetitions: the first place that reaches it is 300 - 256.
  TextSearch toB(Cp(".a+b"), false, true);
  EXPECT_EQ(body.ToSpan(toB.Find(body.At({0, 0}), kDown, false)), (Span{{0, 44}, {0, 301}}));
  std::string groups;
  // 300 pairs make 600 bytes.
  for (int i = 0; i < 300; ++i) groups += "ab";
  Body pairs(groups, 1000);
  TextSearch group(Cp(".(ab)+"), false, true);
  // 256 repetitions of the two-byte group end at 512.
  EXPECT_EQ(pairs.ToSpan(group.Find(pairs.At({0, 0}), kDown, false)), (Span{{0, 0}, {0, 512}}));
}

// Many repetitions in a row cannot make the matcher take exponential time: failures are
// remembered. The body holds no "x", so every place fails.
TEST(ExpressionMatchTest, NestedRepetitionsStayPolynomial) {
  std::string text;
  // Forty lines of 150 "a"s, each ending in CR LF.
  for (int i = 0; i < 40; ++i) text += std::string(150, 'a') + "\r\n";
  Body body(text, 200);
  TextSearch search(Cp(".a*a*a*a*a*a*a*a*a*a*x"), false, true);
  ASSERT_EQ(search.Error(), ExpressionError::None);
  // Every place is tried and none matches.
  EXPECT_EQ(search.Find(body.At({0, 0}), kDown, false), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Extended expressions: compile errors

struct ErrorCase {
  const char* name;
  std::string expression;  // UTF-8, without the leading dot
  ExpressionError error;
};

class ExpressionErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// A refused expression fails in the compiler and in TextSearch alike: CanSearch is false and Find
// returns nothing.
TEST_P(ExpressionErrorTest, IsRefused) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(CompileExpression(Cp(c.expression)).error, c.error) << c.name;
  TextSearch search(Cp("." + c.expression), false, true);
  EXPECT_FALSE(search.CanSearch());
  // The body holds each special character as plain text, so a fallback to a plain search could
  // find something here; the check expects nothing.
  Body body("^$[]()|*+?abc");
  EXPECT_EQ(search.Find(body.At({0, 0}), kDown, false), std::nullopt);
}

// Concatenates n copies of s, used to build long expressions.
std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Items49 is 49 classes, one past the 48 that the next test accepts. SplitRunPasses48 has 47
// classes plus "ab*", whose run splits into "a" and a repeated "b"; those two items make 49.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionErrorTest,
    ::testing::Values(ErrorCase{"OnlyStart", "^", ExpressionError::OnlyAnchor},
                      ErrorCase{"OnlyEnd", "$", ExpressionError::OnlyAnchor},
                      ErrorCase{"UnclosedClass", "[abc", ExpressionError::UnclosedClass},
                      ErrorCase{"BracketAlone", "[", ExpressionError::UnclosedClass},
                      ErrorCase{"UnclosedGroup", "(abc", ExpressionError::UnclosedGroup},
                      ErrorCase{"ClassCloseAlone", "abc]", ExpressionError::UnopenedClass},
                      ErrorCase{"GroupCloseAlone", "abc)", ExpressionError::UnopenedGroup},
                      ErrorCase{"StarFirst", "*a", ExpressionError::OperatorAtStart},
                      ErrorCase{"PlusFirst", "+a", ExpressionError::OperatorAtStart},
                      ErrorCase{"QuestionFirst", "?a", ExpressionError::OperatorAtStart},
                      ErrorCase{"BarFirst", "|a", ExpressionError::OperatorAtStart},
                      ErrorCase{"TwoBars", "a||b", ExpressionError::OperatorsInRow},
                      ErrorCase{"StarAfterBar", "a|*b", ExpressionError::OperatorsInRow},
                      ErrorCase{"TwoStars", "a**", ExpressionError::OperatorsInRow},
                      ErrorCase{"PlusQuestion", "a+?", ExpressionError::OperatorsInRow},
                      ErrorCase{"BarLast", "a|", ExpressionError::AlternativeAtEnd},
                      ErrorCase{"RepeatedStart", "^*a", ExpressionError::RepeatedAnchor},
                      ErrorCase{"EmptyClass", "[]", ExpressionError::MalformedClass},
                      ErrorCase{"EmptyNegatedClass", "[^]", ExpressionError::MalformedClass},
                      ErrorCase{"MixedRange", "[a-あ]", ExpressionError::MalformedClass},
                      ErrorCase{"ChainedRange", "[a-c-e]", ExpressionError::MalformedClass},
                      ErrorCase{"EmptyGroup", "()", ExpressionError::EmptyGroup},
                      ErrorCase{"Items49", Repeat("[a]", 49), ExpressionError::TooManyItems},
                      ErrorCase{"SplitRunPasses48", Repeat("[a]", 47) + "ab*",
                                ExpressionError::TooManyItems}),
    [](const auto& info) { return std::string(info.param.name); });

// 48 class items are still accepted.
TEST(ExpressionErrorTest, FortyEightItemsCompile) {
  EXPECT_TRUE(CompileExpression(Repeat("[a]", 48)).ok());
  // The run "ab" splits because "+" applies only to "b"; the alternative, the class and the group
  // take one node each, five in all.
  const ExpressionCompileResult r = CompileExpression(Cp("ab+|[あ-お](x)"));
  ASSERT_TRUE(r.ok());
  const std::vector<ExpressionNode>& nodes = r.expression.Nodes();
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].type, ExpressionNodeType::Literal);
  EXPECT_EQ(nodes[0].content, "a");
  EXPECT_EQ(nodes[1].content, "b");
  EXPECT_EQ(nodes[1].minRepeat, 1);
  // "+" means one to 256 repetitions.
  EXPECT_EQ(nodes[1].maxRepeat, 256);
  EXPECT_EQ(nodes[2].type, ExpressionNodeType::Alternative);
  EXPECT_EQ(nodes[3].type, ExpressionNodeType::Class);
  EXPECT_EQ(nodes[4].type, ExpressionNodeType::Group);
}

// ---------------------------------------------------------------------------------------------
// Plain or extended

TEST(TextSearchTest, DotStringIsPlainUnlessExtendedModeIsOn) {
  // The body holds "abc" at column 0 and ".abc" at column 4.
  Body body("abc .abc");
  // Off: the four characters.
  EXPECT_EQ(body.Find(".abc", false, false, {0, 0}), (Span{{0, 4}, {0, 8}}));
  // On: the expression "abc".
  EXPECT_EQ(body.Find(".abc", false, true, {0, 0}), (Span{{0, 0}, {0, 3}}));
  // A single dot is always a plain search.
  EXPECT_EQ(body.Find(".", false, true, {0, 0}), (Span{{0, 4}, {0, 5}}));
  // IsExtended reports which way the string was taken; a lone dot is not an expression.
  TextSearch single(".", false, true);
  EXPECT_FALSE(single.IsExtended());
  // After the dot, "[" is a refused expression in extended mode but plain text otherwise.
  TextSearch bad(".[", false, true);
  EXPECT_TRUE(bad.IsExtended());
  EXPECT_EQ(bad.Error(), ExpressionError::UnclosedClass);
  TextSearch plainBracket(".[", false, false);
  EXPECT_TRUE(plainBracket.CanSearch());
}

// ---------------------------------------------------------------------------------------------
// Skipping paragraphs that lack an expression's required text

// Forwards to a matcher but offers no required text, so the driver tries every place.
class UnfilteredMatcher final : public PositionMatcher {
 public:
  // Every member forwards to inner except the required-text one, which stays at the base's
  // version, so the driver tries every place.
  explicit UnfilteredMatcher(PositionMatcher& inner) : inner_(inner) {}
  const std::array<bool, 256>& FirstBytes() const override { return inner_.FirstBytes(); }
  bool MayBeEmpty() const override { return inner_.MayBeEmpty(); }
  bool TriesLineStarts() const override { return inner_.TriesLineStarts(); }
  bool MatchAt(const BodyPosition& start, BodyPosition* end) override { return inner_.MatchAt(start, end); }

 private:
  PositionMatcher& inner_;
};

TEST(RequiredTextTest, SkippingParagraphsFindsWhatTryingEveryPlaceFinds) {
  // Narrow lines so that matches run across soft wraps; the literal sits in the second
  // paragraph, split over a wrap, and again at the very end.
  Body body("ここには何もない行です。\r\n前置きあいうえおかきくけこ後\r\nまた何もない\r\n最後にあいうえおかきくけこ", 10);
  // For each expression and each starting line, a search that skips paragraphs lacking the
  // required text must return what a search of every place returns.
  for (const char* expression : {"..あいうえおかきくけこ", ".あいうえお", "[^x]+かきく", "(ない)行", "..ない"}) {
    const ExpressionCompileResult compiled = CompileExpression(Cp(expression));
    ASSERT_TRUE(compiled.ok()) << expression;
    // Two matchers come from one compiled expression: one offers its required text, and the other
    // is wrapped to hide it.
    ExpressionMatcher filtered(compiled.expression, false);
    // Each expression here has required text; without it the comparison would test nothing.
    EXPECT_FALSE(filtered.RequiredText().empty()) << expression;
    ExpressionMatcher plain(compiled.expression, false);
    UnfilteredMatcher unfiltered(plain);
    // Every display line is a starting place, including lines inside a wrapped paragraph.
    for (int line = 0; line < body.list().Count(); ++line) {
      const BodyPosition from = body.At({line, 0});
      EXPECT_EQ(body.ToSpan(FindForward(from, true, filtered)), body.ToSpan(FindForward(from, true, unfiltered)))
          << expression << " from line " << line;
    }
  }
  // Alternatives, case folding and line ends give no required text.
  for (const char* expression : {"abc|def", "a\\nb"}) {
    const ExpressionCompileResult compiled = CompileExpression(Cp(expression));
    ASSERT_TRUE(compiled.ok()) << expression;
    EXPECT_TRUE(ExpressionMatcher(compiled.expression, false).RequiredText().empty()) << expression;
  }
  // With the second argument true, even the literal "abc" gives no required text.
  EXPECT_TRUE(ExpressionMatcher(CompileExpression("..abc").expression, true).RequiredText().empty());
}

}  // namespace
}  // namespace kibako::editor
