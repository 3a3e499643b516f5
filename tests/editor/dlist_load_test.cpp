// Tests of loading a body into display lines, writing it back, and laying it out again for
// another width or tab interval.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/dlist.h"
#include "editor/editor_messages.h"
#include "editor_test_util.h"
#include "support/scripted_prompt.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::LinesOf;
using test_util::Notation;
using test_util::RandomBody;
using test_util::ReferenceLayout;
using test_util::StoredForm;
using Lines = std::vector<std::string>;

struct LoadCase {
  const char* name;
  std::string body;
  int32_t width;
  Lines lines;  // notation
};

class LoadLinesTest : public ::testing::TestWithParam<LoadCase> {};

// Relayout runs before LoadLines so the loader cuts at the case's width; the load must report
// itself complete, and linesAdded counts display lines, soft-wrapped ones included, so "SoftWrap"
// gives 3 from one paragraph.
TEST_P(LoadLinesTest, LaysOutTheBytes) {
  const LoadCase& c = GetParam();
  CUmeDList list;
  kibako::testing::ScriptedPrompt prompt;
  ASSERT_TRUE(list.Relayout(c.width, prompt));
  const LoadResult result = list.LoadLines(c.body);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(LinesOf(list), c.lines);
  EXPECT_EQ(result.linesAdded, static_cast<int32_t>(c.lines.size()));
}

// Reading the table: every kind of line end becomes a CR that its line keeps; NUL, a stray 0x01
// and a lead byte that a line end or the end follows become 0x02; 0x1A ends the text. A TAB is
// padded to the next multiple of 4 columns, so "\tx" gives ">~~~x" and "1234567\ty" needs no
// filler. At width 10, "あ" after nine bytes moves whole to the next line, "。" hangs past the
// width, and "「" is pushed down to start the next line.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadLinesTest,
    ::testing::Values(
        LoadCase{"Empty", "", 10, {}}, LoadCase{"CrLfLines", "abc\r\ndef", 10, {"abc$", "def"}},
        LoadCase{"EveryKindOfLineEnd", "abc\rdef\nghi\r\n", 10, {"abc$", "def$", "ghi$"}},
        LoadCase{"EmptyLines", "\r\n\n\r", 10, {"$", "$", "$"}},
        LoadCase{"NulBecomesMark", std::string("a\0b", 3), 10, {"a\002b"}},
        LoadCase{"StrayFillerBecomesMark", "a\001b", 10, {"a\002b"}},
        LoadCase{"EofMarkEndsTheText", "ab\r\ncd\032ef\r\n", 10, {"ab$", "cd"}},
        LoadCase{"EofMarkFirst", "\032abc", 10, {}},
        LoadCase{"LeadByteBeforeLineEnd", "\x82\r\nx", 10, {"\x02$", "x"}},
        LoadCase{"LeadByteAtTheEnd", "ab\x82", 10, {"ab\x02"}},
        LoadCase{"FullLineKeepsItsCr", "abcdefghij\r\nk", 10, {"abcdefghij$", "k"}},
        LoadCase{"HangingStopKeepsTheCr", Cp("あいうえお。\r\n"), 10, {"あいうえお。$"}},
        LoadCase{"SoftWrap", "abcdefghijklmnopqrstuvw", 10, {"abcdefghij", "klmnopqrst", "uvw"}},
        LoadCase{"DoubleByteMovesWhole", Cp("abcdefghiあい"), 10, {"abcdefghi", "あい"}},
        LoadCase{"HangAndPush",
                 Cp("あいうえお。かきくけ「こさ"),
                 10,
                 {"あいうえお。", "かきくけ", "「こさ"}},
        LoadCase{"TabFillers", "\tx\r\n1234567\ty", 10, {">~~~x$", "1234567>y"}},
        LoadCase{"TabStraddlingTheWidth", "abcdefghi\tXYZ", 10, {"abcdefghi>", "XYZ"}},
        LoadCase{"TabAtTheEndOfAFullLine", "abcdefghi\t\r\n", 10, {"abcdefghi>$"}},
        LoadCase{"TabAtTheEndOfTheText", "abcdefghi\t", 10, {"abcdefghi>"}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// Bodies that take every path of the layout; each must come back as stored.
std::vector<std::string> RoundTripBodies() {
  // Fixed bodies that reach each branch of the loader: empty, each kind of line end, NUL, text
  // after 0x1A, TABs at many columns, long Japanese paragraphs with kinsoku characters, half-width
  // kana, a trailing lone lead byte and a body of only a line end.
  std::vector<std::string> bodies = {
      "",
      "no line end",
      "one line\r\n",
      "lf only\nlines\n",
      "cr only\rlines\r",
      "mixed\r\nends\nhere\rand\r\n\r\n\r\nthere",
      std::string("nul\0inside\r\n", 13),
      "cut here\032never seen",
      "\ttab\tat\tmany\tcolumns\t\r\n\t\t\tx",
      Cp("長い段落です。日本語の文章が行の幅を超えて続き、ソフト改行で折り返されます。"
         "「括弧」や（丸括弧）、句読点。が折り返し位置に来ても、文字は失われません。"),
      Cp("あいうえお。かきくけこ、さしすせそ「たちつてと」なにぬねの！はひふへほ？\r\n") +
          std::string(300, 'x') + "\r\n" + Cp(std::string(120, 'a') + "「") + "b",
      Cp("ｱｲｳｴｵｶｷｸｹｺﾞｻｼｽｾｿﾟ｢ﾀﾁﾂﾃﾄ｣ﾅﾆﾇﾈﾉ"),
      "ends with a lone lead \x82",
      "\r\n",
  };
  // A fixed seed keeps the 40 random bodies the same on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 40; ++i) bodies.push_back(RandomBody(rng, 80));
  return bodies;
}

// Layout may change where lines are cut but never the bytes written back: for each width, tab
// interval and kinsoku setting, BodyText must equal StoredForm of the body.
TEST(RoundTripTest, WritingBackGivesTheStoredBytes) {
  for (int32_t width : {5, 10, 33, 76}) {
    for (int32_t tab : {1, 4, 8}) {
      for (bool kinsoku : {true, false}) {
        for (const std::string& body : RoundTripBodies()) {
          CUmeDList list;
          kibako::testing::ScriptedPrompt prompt;
          // Kinsoku and tab are set before Relayout and LoadLines, since the loader cuts with
          // whatever settings are in force when it runs.
          list.SetKinsoku(kinsoku);
          list.SetTab(tab, prompt);
          list.Relayout(width, prompt);
          list.LoadLines(body);
          const std::string expected = StoredForm(body);
          ASSERT_EQ(list.BodyText(), expected) << "width " << width << " tab " << tab << "\n"
                                               << Notation(body);
          // BodySize must agree with the written-back bytes, e.g. "one line\r\n" gives 10.
          EXPECT_EQ(list.BodySize(), expected.size());
        }
      }
    }
  }
}

// Widths down to 1 and 2 are narrower than many pieces of RandomBody, such as a double-byte
// character or "0123456789".
TEST(RoundTripTest, LoadingCutsExactlyAsRepeatedBreaking) {
  // The loader cuts in one pass; its lines must be those of BreakLine applied again and again.
  for (int32_t width : {1, 2, 5, 7, 10, 20, 76}) {
    for (int32_t tab : {1, 4, 8, 16}) {
      for (bool kinsoku : {true, false}) {
        for (const std::string& body : RoundTripBodies()) {
          CUmeDList list;
          kibako::testing::ScriptedPrompt prompt;
          list.SetKinsoku(kinsoku);
          list.SetTab(tab, prompt);
          list.Relayout(width, prompt);
          list.LoadLines(body);
          std::vector<std::string> expected;
          // The reference is cut with the list's own Width, Tab and active kinsoku sets rather
          // than the requested values, so clamping cannot make the two layouts differ.
          for (const std::string& line :
               ReferenceLayout(StoredForm(body), list.Width(), list.Tab(), list.ActiveKinLeft(),
                               list.ActiveKinRight())) {
            // Both sides are in notation so a mismatch prints readable lines.
            expected.push_back(Notation(line));
          }
          ASSERT_EQ(LinesOf(list), expected)
              << "width " << width << " tab " << tab << " kinsoku " << kinsoku << "\n"
              << Notation(body);
        }
      }
    }
  }
}

// kMaxLines + 5 numbered lines: the load stops at kMaxLines, reports itself incomplete, and keeps
// no part of any line past the limit.
TEST(LoadLinesLimitTest, StopsAtTheLineLimit) {
  std::string body;
  for (int i = 0; i < CUmeDList::kMaxLines + 5; ++i) body += std::to_string(i) + "\r\n";
  CUmeDList list;
  const LoadResult result = list.LoadLines(body);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(list.Count(), CUmeDList::kMaxLines);
  // Lines are numbered from 0, so the last kept line holds kMaxLines - 1, with its CR kept and its
  // LF dropped.
  EXPECT_EQ(list.Tail()->text, std::to_string(CUmeDList::kMaxLines - 1) + "\r");
}

// A final CR LF adds no empty line, so exactly kMaxLines lines fill the list without leaving
// anything over and the load is complete.
TEST(LoadLinesLimitTest, ExactlyTheLimitIsComplete) {
  std::string body;
  for (int i = 0; i < CUmeDList::kMaxLines; ++i) body += "x\r\n";
  CUmeDList list;
  EXPECT_TRUE(list.LoadLines(body).complete);
  EXPECT_EQ(list.Count(), CUmeDList::kMaxLines);
}

// A second LoadLines appends after the tail instead of replacing: the open last line "b" and the
// new "c" stay separate lines, and the cursor goes to the head at column 0.
TEST(LoadLinesTest, AppendsAtTheTailAndPutsTheCursorOnTheFirstLine) {
  CUmeDList list;
  list.LoadLines("a\r\nb");
  list.LoadLines("c");
  EXPECT_EQ(LinesOf(list), (Lines{"a$", "b", "c"}));
  EXPECT_EQ(list.CurrentLine(), list.Head());
  EXPECT_EQ(list.CursorColumn(), 0);
}

// Keeps one list, the prompt that collects messages, and body_, the text as written back after
// Load, which the relayout checks compare against.
class RelayoutTest : public ::testing::Test {
 protected:
  void Load(const std::string& body) {
    list_.LoadLines(body);
    // body_ is taken from BodyText, not the argument, so comparisons see line ends already in
    // their stored CR LF form.
    body_ = list_.BodyText();
  }
  // Lays out body_ from scratch in a new list at the given width and tab, the standard that an
  // in-place Relayout must match.
  Lines FreshLayout(int32_t width, int32_t tab) {
    CUmeDList fresh;
    fresh.SetTab(tab, prompt_);
    fresh.Relayout(width, prompt_);
    fresh.LoadLines(body_);
    return LinesOf(fresh);
  }

  CUmeDList list_;
  kibako::testing::ScriptedPrompt prompt_;
  std::string body_;
};

// In-place relayouts through several widths must keep the text and match a fresh load each time;
// the last width, 76, must give back the lines first loaded, and no message may be shown.
TEST_F(RelayoutTest, OtherWidthsKeepTheTextAndMatchAFreshLoad) {
  std::mt19937 rng(3);
  Load(RandomBody(rng, 400));
  const Lines original = LinesOf(list_);
  for (int32_t width : {30, 5, 255, 1, 76}) {
    ASSERT_TRUE(list_.Relayout(width, prompt_));
    EXPECT_EQ(list_.Width(), width);
    EXPECT_EQ(list_.BodyText(), body_) << width;
    EXPECT_EQ(LinesOf(list_), FreshLayout(width, list_.Tab())) << width;
  }
  EXPECT_EQ(LinesOf(list_), original);
  EXPECT_TRUE(prompt_.messages().empty());
}

// The watcher rebuilds its copy from notices alone, so each Refresh fails if a load, relayout or
// line operation changed a line without reporting it.
TEST_F(RelayoutTest, ViewsHearOfLoadsRelayoutsAndLineOperations) {
  test_util::MirrorWatcher watcher(list_);
  list_.SetWatcher(&watcher);
  list_.LoadLines("first\r\n" + std::string(50, 'x'));
  watcher.Refresh();
  ASSERT_TRUE(list_.Relayout(7, prompt_));
  watcher.Refresh();
  list_.InsertAfter(list_.Head(), "after head\r");
  list_.InsertBefore(list_.Tail(), "before tail\r");
  list_.AddTail("tail");
  list_.Remove(list_.NodeAt(2));
  // RemoveHead returns the removed line's bytes, its CR included.
  EXPECT_EQ(list_.RemoveHead(), "first\r");
  list_.SetLineText(list_.Head(), "changed");
  watcher.Refresh();
  list_.RemoveAll();
  watcher.Refresh();
  // The watcher is a local that dies before the fixture's list, so it is detached while it still
  // exists.
  list_.SetWatcher(nullptr);
}

// Out-of-range widths are clamped rather than refused: 0 becomes kMinWidth and 100000 becomes
// kMaxWidth.
TEST_F(RelayoutTest, WidthIsClamped) {
  Load("abc");
  list_.Relayout(0, prompt_);
  EXPECT_EQ(list_.Width(), CUmeDList::kMinWidth);
  list_.Relayout(100000, prompt_);
  EXPECT_EQ(list_.Width(), CUmeDList::kMaxWidth);
}

TEST_F(RelayoutTest, MarksAndCursorStayWithTheirText) {
  Load(std::string(30, 'a') + "\r\n" + std::string(30, 'b') + "\r\n" + std::string(30, 'c'));
  CUmeDList::Node* b = list_.Head()->Next();
  b->flags |= kLineMarked;
  list_.SetCursor(list_.Tail(), 7);
  ASSERT_TRUE(list_.Relayout(10, prompt_));
  // Every old line became three lines; the mark and the cursor are on the first of each.
  ASSERT_EQ(list_.Count(), 9);
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(list_.NodeAt(i)->flags, i == 3 ? kLineMarked : 0u) << i;
  }
  EXPECT_EQ(list_.CurrentLine(), list_.NodeAt(6));
  EXPECT_EQ(list_.CurrentLineIndex(), 6);
  EXPECT_EQ(list_.CursorColumn(), 0);
}

// A line ending in a bare LF ('%') is turned into a CR line end by Relayout and is written back as
// CR LF.
TEST_F(RelayoutTest, SoftCrLineEndsBecomeCr) {
  list_.AddTail("x\n");
  list_.AddTail("y");
  ASSERT_TRUE(list_.Relayout(20, prompt_));
  EXPECT_EQ(LinesOf(list_), (Lines{"x$", "y"}));
  EXPECT_EQ(list_.BodyText(), "x\r\ny");
}

// At width 20 each 60-byte line needs three display lines, 60000 in all, past the line limit, so
// Relayout returns false and leaves width, count, head node and text as they were.
TEST_F(RelayoutTest, ALayoutPastTheLineLimitIsRefusedAndChangesNothing) {
  std::string body;
  for (int i = 0; i < 20000; ++i) body += std::string(60, 'x') + "\r\n";
  Load(body);
  const int32_t before = list_.Count();
  CUmeDList::Node* head = list_.Head();
  EXPECT_FALSE(list_.Relayout(20, prompt_));
  // Exactly one message, the too-large notice.
  EXPECT_EQ(prompt_.message_texts(), (std::vector<std::string>{std::string(kMsgTooLargeToEdit)}));
  EXPECT_EQ(list_.Width(), CUmeDList::kInitialWidth);
  EXPECT_EQ(list_.Count(), before);
  EXPECT_EQ(list_.Head(), head);
  EXPECT_EQ(list_.BodyText(), body_);
}

// Changing the tab interval re-pads every TAB: "a\tb" has two fillers at 4 and six at 8; 0 is
// clamped to 1, where a TAB has no filler, and 40 is clamped to 16, all without changing the text.
TEST_F(RelayoutTest, NewTabIntervalRenormalisesAndIsClamped) {
  Load("a\tb\r\n\tc");
  EXPECT_EQ(LinesOf(list_), (Lines{"a>~~b$", ">~~~c"}));
  ASSERT_TRUE(list_.SetTab(8, prompt_));
  EXPECT_EQ(LinesOf(list_), (Lines{"a>~~~~~~b$", ">~~~~~~~c"}));
  list_.SetTab(0, prompt_);
  EXPECT_EQ(list_.Tab(), 1);
  EXPECT_EQ(LinesOf(list_), (Lines{"a>b$", ">c"}));
  list_.SetTab(40, prompt_);
  EXPECT_EQ(list_.Tab(), 16);
  EXPECT_EQ(list_.BodyText(), body_);
}

}  // namespace
}  // namespace kibako::editor
