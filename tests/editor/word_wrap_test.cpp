// Tests of paragraph word wrap: paragraph continuation, justification, formatting paragraphs.
#include "editor/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_util.h"
#include "support/scripted_prompt.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::FromNotation;
using test_util::LinesOf;
using test_util::Notation;
using test_util::ReferenceLayout;
using Lines = std::vector<std::string>;

TEST(ContinuesParagraphTest, WhichLinesContinue) {
  struct Case {
    const char* previous;
    const char* line;
    bool continues;
  };
  // '$' and '%' end a line hard, and a line without either ends at a soft break. After a soft
  // break even an empty line continues. After a hard end the line continues unless it is empty, is
  // only a line end, starts with a space or TAB, or holds a control byte. Nothing continues after
  // an empty line.
  const Case cases[] = {
      {"abc", " indented after a soft line", true},
      {"abc", "", true},
      {"abc$", "def$", true},
      {"abc%", "def", true},
      {"abc$", "あいう", true},
      {"abc$", "a>~~~b", true},
      {"abc$", "", false},
      {"abc$", "$", false},
      {"abc$", "%", false},
      {"abc$", " indented", false},
      {"abc$", ">~~~tabbed", false},
      {"abc$", "with\002control", false},
      {"$", "text after an empty line", false},
  };
  for (const Case& c : cases) {
    // Standalone nodes outside any list hold the two texts.
    CUmeStringList::Node previous;
    CUmeStringList::Node line;
    previous.text = FromNotation(c.previous);
    line.text = FromNotation(c.line);
    EXPECT_EQ(ContinuesParagraph(previous, line), c.continues) << c.previous << " / " << c.line;
  }
}

TEST(JustifyLineTest, SpacesGoWhereTheRulesSay) {
  struct Case {
    const char* line;
    int32_t width;
    const char* justified;
  };
  // Example: 'Hi. You, me? ok' is 15 columns, so reaching 19 leaves four spaces to share over
  // three gaps. Two go after the period, one after the comma and one after the question mark.
  const Case cases[] = {
      {"abc", 10, "abc"},  // one word: nothing
      {"a b", 3, "a b"},   // already full
      {"a b", 5, "a   b"},
      {"a b c", 7, "a  b  c"},                         // tie: the last gap first, then the shortest
      {"Hi. You, me? ok", 19, "Hi.   You,  me?  ok"},  // ".", ",", "?", then the gap rule
      {"a b ", 6, "a   b "},                           // the spaces at the end are no gap
      {"a b$", 5, "a   b$"},                           // the line end takes no column
      {"  a b", 7, "  a   b"},                         // the indentation is no gap
      {"あ い", 7, "あ   い"},
      {"dog and keeps ", 20, "dog    and    keeps "},
      {"a,b c", 7, "a,b   c"},  // "," without a space after is no place
  };
  for (const Case& c : cases) {
    std::string line = FromNotation(c.line);
    // No case holds a TAB, so the tab stop of 8 plays no part here.
    JustifyLine(line, c.width, 8);
    EXPECT_EQ(Notation(line), c.justified) << c.line;
    // Justifying never makes the content longer than the width, or longer than the line already
    // was if it started out longer.
    EXPECT_LE(ContentLength(line),
              std::max<size_t>(static_cast<size_t>(c.width), ContentLength(FromNotation(c.line))));
  }
}

TEST(JustifyLineTest, TabsNeverPushTheLinePastTheWidth) {
  // A space before the TAB would give it three fillers: nine columns, more than eight.
  std::string line = FromNotation("a b>c");
  // At width 8, adding one space would put the TAB at column 4, where it needs three fillers, and
  // the line would reach 9 columns. So nothing is added.
  JustifyLine(line, 8, 4);
  EXPECT_EQ(Notation(line), "a b>c");
  line = FromNotation("a b>c");
  // At width 10, four spaces fit: the TAB then sits at column 7, needs no filler, and the line
  // takes 9 columns. A fifth space would push the TAB to column 8 and the line to 13.
  JustifyLine(line, 10, 4);
  EXPECT_LE(line.size(), 10u);
  EXPECT_EQ(Notation(line), "a     b>c");
}

class WordWrapTest : public ::testing::Test {
 protected:
  void Load(const std::string& utf8, int32_t width) {
    // The width is set before loading, so LoadLines breaks the text at it.
    list_.Relayout(width, prompt_);
    list_.LoadLines(Cp(utf8));
  }

  CUmeDList list_;
  kibako::testing::ScriptedPrompt prompt_;
};

TEST_F(WordWrapTest, WordsAreNotSplitAndTheTextStays) {
  const std::string text =
      "The quick brown fox jumps over the lazy dog and keeps running far away\r\n";
  Load(text, 20);
  EXPECT_TRUE(WordWrapParagraph(list_, false));  // the cursor goes to the paragraph's last line
  EXPECT_EQ(LinesOf(list_), (Lines{"The quick brown fox ", "jumps over the lazy ", "dog and keeps ",
                                   "running far away$"}));
  // BodyText joins the lines back into exactly the loaded text: wrapping only moves the breaks.
  EXPECT_EQ(list_.BodyText(), text);
  EXPECT_EQ(list_.CurrentLine(), list_.Tail());
  EXPECT_FALSE(WordWrapParagraph(list_, false));  // from there nothing follows: it stays
  EXPECT_EQ(list_.BodyText(), text);
}

TEST_F(WordWrapTest, JustificationFillsAllButTheLastLine) {
  Load("The quick brown fox jumps over the lazy dog and keeps running far away\r\n", 20);
  WordWrapParagraph(list_, true);
  EXPECT_EQ(LinesOf(list_), (Lines{"The quick brown fox ", "jumps over the lazy ",
                                   "dog    and    keeps ", "running far away$"}));
}

TEST_F(WordWrapTest, HardBrokenLinesJoinAndBlankLinesSeparate) {
  Load("alpha beta\r\ngamma delta\r\n\r\nnext para\r\n  indented one\r\nand more", 30);
  list_.SetCursor(list_.Head(), 3);
  // With the cursor in the first paragraph, its two hard lines join with a space. The blank line
  // ends the paragraph, and the cursor goes to the line after it, (1, 0).
  EXPECT_TRUE(WordWrapParagraph(list_, false));
  EXPECT_EQ(LinesOf(list_),
            (Lines{"alpha beta gamma delta$", "$", "next para$", "  indented one$", "and more"}));
  EXPECT_EQ(list_.CurrentLineIndex(), 1);
  EXPECT_EQ(list_.CursorColumn(), 0);
  test_util::MirrorWatcher watcher(list_);
  list_.SetWatcher(&watcher);
  WordWrapBody(list_, false);
  watcher.Refresh();
  list_.SetWatcher(nullptr);
  // Across the whole body, the indented line starts a paragraph of its own, and 'and more' joins
  // it because it continues after a hard end. The cursor ends on the last line.
  EXPECT_EQ(LinesOf(list_),
            (Lines{"alpha beta gamma delta$", "$", "next para$", "  indented one and more"}));
  EXPECT_EQ(list_.CurrentLine(), list_.Tail());
  EXPECT_EQ(list_.CurrentLineIndex(), list_.Count() - 1);
}

TEST_F(WordWrapTest, AWordWiderThanTheLineIsCut) {
  Load("abcdefghijklmnopqrstuvwxyz end", 10);
  WordWrapParagraph(list_, true);
  // The 26-letter word is cut every 10 columns, and ' end' fits after the remaining 'uvwxyz'.
  EXPECT_EQ(LinesOf(list_), (Lines{"abcdefghij", "klmnopqrst", "uvwxyz end"}));
}

TEST_F(WordWrapTest, TextWithoutSpacesKeepsTheKinsokuLayout) {
  const std::string text =
      Cp("あいうえおかきくけこさしすせそ。たちつてと「なにぬねの」はひふへほ\r\n");
  list_.Relayout(10, prompt_);
  list_.LoadLines(text);
  const Lines before = LinesOf(list_);
  // Without spaces there is no word break point, so the lines from loading, kinsoku breaks
  // included, stay as they are and the text is unchanged.
  WordWrapParagraph(list_, true);
  EXPECT_EQ(LinesOf(list_), before);
  EXPECT_EQ(list_.BodyText(), text);
}

TEST_F(WordWrapTest, FormattingFromTheMiddleLeavesTheLinesAbove) {
  Load("one two three four five six seven eight nine ten\r\n  next", 12);
  const Lines loaded = LinesOf(list_);
  list_.SetCursor(list_.NodeAt(2), 0);
  WordWrapParagraph(list_, false);
  const Lines after = LinesOf(list_);
  EXPECT_EQ(after[0], loaded[0]);
  EXPECT_EQ(after[1], loaded[1]);
  EXPECT_EQ(list_.BodyText(), "one two three four five six seven eight nine ten\r\n  next");
  EXPECT_EQ(list_.CurrentLine(), list_.Tail());
}

TEST_F(WordWrapTest, MarksStayWithTheParagraph) {
  Load("aa bb cc dd ee ff gg hh", 5);
  ASSERT_GT(list_.Count(), 3);
  // The mark on the last width-5 line follows the text through the relayout to 40, back to 5, and
  // through the wrap.
  list_.Tail()->flags = kLineMarked;
  list_.Relayout(40, prompt_);  // now one line: the mark comes along
  list_.Relayout(5, prompt_);
  list_.SetCursor(list_.Head(), 0);
  WordWrapParagraph(list_, false);
  uint32_t all = 0;
  for (auto* n = list_.Head(); n; n = n->Next()) all |= n->flags;
  // The OR of all flags is exactly kLineMarked: the mark survives on some line, and no other flag
  // appears.
  EXPECT_EQ(all, kLineMarked);
  for (auto* n = list_.Head(); n; n = n->Next()) EXPECT_LE(ContentLength(n->text), 5u);
}

}  // namespace
}  // namespace kibako::editor
