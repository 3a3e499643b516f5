// Tests of the undo ring and of アンドゥ as a whole: the ring's size and order, the message on an
// empty ring, motions walked back, and random editing sessions undone step by step back to the
// text, layout and cursor of every step.
#include <gtest/gtest.h>

#include <random>

#include "editor/edit_command_ids.h"
#include "editor/undo_ring.h"
#include "view_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::Lines;
using test_util::ViewTest;

// The message the prompt must show when no undo step is left. It states the same 1024-step limit
// that the ring test below checks.
const std::string kNoMoreUndo =
    "これ以上アンドゥできません。\n戻れるステップ数は 1024 件までです。\nまた、データ保存以前には戻れません。";

TEST(UndoRingTest, KeepsTheNewest1024RecordsAndGivesThemBackNewestFirst) {
  UndoRing ring;
  EXPECT_TRUE(ring.IsEmpty());
  EXPECT_EQ(ring.NewestIndex(), -1);
  // 1025 pushes go into 1024 slots. The last one wraps into slot 0 and overwrites record 1, so
  // Count stays 1024 and Pop returns records 1025 down to 2, newest first. Every slot that Push
  // returns has command 0, even one that is reused.
  for (int i = 1; i <= 1025; ++i) {
    UndoRecord& r = ring.Push();
    EXPECT_EQ(r.command, 0) << "a reused slot comes back cleared";
    r.command = i;
    r.text = std::to_string(i);
  }
  EXPECT_EQ(ring.Count(), 1024);
  EXPECT_EQ(ring.NewestIndex(), 0);  // the 1025th went into the first slot
  for (int i = 1025; i >= 2; --i) {
    const UndoRecord r = ring.Pop();
    EXPECT_EQ(r.command, i);
    EXPECT_EQ(r.text, std::to_string(i));
  }
  EXPECT_TRUE(ring.IsEmpty());
  // Clear also empties a ring that holds a record.
  ring.Push().command = 7;
  ring.Clear();
  EXPECT_TRUE(ring.IsEmpty());
}

TEST_F(ViewTest, UndoOnAnEmptyRingShowsTheMessage) {
  SetLines({"ab$"});
  Run(cmd::kUndo);
  EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{kNoMoreUndo});
}

TEST_F(ViewTest, UndoAfterSavingShowsTheMessageAtOnce) {
  SetLines({"ab$"});
  view->TypeText("x");
  // ClearUndo empties the ring, as saving does. The typed 'x' stays in the text, and undo reports
  // at once that nothing is left.
  view->ClearUndo();
  Run(cmd::kUndo);
  EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{kNoMoreUndo});
  EXPECT_EQ(Text(), (Lines{"xab$"}));
}

TEST_F(ViewTest, UndoWalksMotionsBackWithTheScreen) {
  Lines body;
  for (int i = 0; i < 20; ++i) body.push_back("abcdef$");
  SetLines(body);
  At(0, 3);
  Run(cmd::kPageDown);
  Run(cmd::kCursorDown);
  Run(cmd::kLineEnd);
  Run(cmd::kUndo);
  EXPECT_EQ(Pos(), (TextPos{6, 3}));
  Run(cmd::kUndo);
  EXPECT_EQ(Pos(), (TextPos{5, 3}));
  EXPECT_EQ(view->ScreenRow(), 0);
  Run(cmd::kUndo);
  EXPECT_EQ(Pos(), (TextPos{0, 3}));
  EXPECT_EQ(view->TopLine(), 0);
  // No message appears, because every undo found a record.
  EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(ViewTest, The1025thStepOverwritesTheFirst) {
  SetLines({"abc$", "def$"});
  Run(cmd::kCursorDown);  // the first step: its record is lost
  // The 1024 alternating moves right and left end at (1, 0). Their records fill the ring and the
  // 1025th overwrites cursor-down's record, so undoing them all stops at (1, 0). The next undo
  // finds the ring empty, shows the message and leaves the cursor where it is.
  for (int i = 0; i < 1024; ++i) Run(i % 2 == 0 ? cmd::kCursorRight : cmd::kCursorLeft);
  for (int i = 0; i < 1024; ++i) Run(cmd::kUndo);
  EXPECT_EQ(Pos(), (TextPos{1, 0}));
  EXPECT_TRUE(prompt.messages().empty());
  Run(cmd::kUndo);
  EXPECT_EQ(Pos(), (TextPos{1, 0}));
  EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{kNoMoreUndo});
}

TEST_F(ViewTest, UndoOfAWidthChangeLaysTheBodyOutAgain) {
  Load("abcdefghijklmnop\r\nxy");
  // At width 10 the 16-letter paragraph takes two lines. Narrowing to 5 breaks it into four, and
  // undo brings back the width-10 layout and the cursor at (1, 2).
  ASSERT_EQ(Text(), (Lines{"abcdefghij", "klmnop$", "xy"}));
  AtExactly(1, 2);
  ASSERT_TRUE(view->ChangeWidth(5));
  EXPECT_EQ(Text(), (Lines{"abcde", "fghij", "klmno", "p$", "xy"}));
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"abcdefghij", "klmnop$", "xy"}));
  EXPECT_EQ(Pos(), (TextPos{1, 2}));
}

TEST_F(ViewTest, ANewBodyOrLayoutFromElsewhereEmptiesTheRing) {
  SetLines({"abc$", "def$"});
  view->TypeText("x");
  Run(cmd::kSelectRight);
  // Changing the tab stop through the document, rather than through the view, empties the ring and
  // drops the selection.
  lines.SetTab(8, prompt);  // the document lays the body out for another tab stop
  EXPECT_TRUE(view->undo().IsEmpty());
  EXPECT_FALSE(view->selection().IsActive());
  view->TypeText("y");
  lines.RemoveAll();  // the document loads another record
  // Removing and loading lines directly also empties the ring, so the next undo only shows the
  // message and the new body stays.
  lines.LoadLines("new");
  EXPECT_TRUE(view->undo().IsEmpty());
  Run(cmd::kUndo);
  EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{kNoMoreUndo});
  EXPECT_EQ(lines.BodyText(), "new");
}

TEST_F(ViewTest, ReplaceTextIsOneUndoStepOfItsOwnNumber) {
  SetLines({"abcdefghij", "klm$"});
  ASSERT_TRUE(view->ReplaceText({0, 2}, {0, 5}, "XY"));
  EXPECT_EQ(Text(), (Lines{"abXYfghijk", "lm$"}));
  EXPECT_EQ(Pos(), (TextPos{0, 4}));
  // The whole replacement is a single record carrying kReplace. Undoing it brings back both lines
  // and the cursor as they stood before, at (0, 0).
  EXPECT_EQ(view->undo().Newest().command, cmd::kReplace);
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"abcdefghij", "klm$"}));
  EXPECT_EQ(Pos(), (TextPos{0, 0}));
}

TEST_F(ViewTest, EditInAParagraphTooLongToKeepIsUndoneFromItsText) {
  // 300 lines of one paragraph: undo lays the text out again instead of keeping its lines.
  Load(std::string(3000, 'a') + "\r\nb");
  // 3000 letters at width 10 make 300 lines, plus the line holding 'b'.
  ASSERT_EQ(lines.Count(), 301);
  AtExactly(150, 4);
  view->TypeText("XYZ");
  Run(cmd::kDeleteLine);
  Run(cmd::kUndo);
  Run(cmd::kUndo);
  EXPECT_EQ(lines.BodyText(), std::string(3000, 'a') + "\r\nb");
  EXPECT_EQ(lines.NodeAt(299)->text, "aaaaaaaaaa\r");
  // Two undos walk back both the line deletion and the typing, and the cursor returns to (150, 4).
  EXPECT_EQ(Pos(), (TextPos{150, 4}));
}

TEST_F(ViewTest, EveryCommandCopesWithABodyWithoutLines) {
  static const int kAll[] = {
      cmd::kCursorLeft, cmd::kCursorRight, cmd::kCursorUp, cmd::kCursorDown, cmd::kPageDown, cmd::kPageUp,
      cmd::kJumpToTop, cmd::kJumpToBottom, cmd::kScrollDown, cmd::kScrollUp, cmd::kScreenTop,
      cmd::kScreenBottom, cmd::kLineStart, cmd::kLineEnd, cmd::kWordRight, cmd::kWordLeft,
      cmd::kPreviousMark, cmd::kNextMark, cmd::kParagraphUp, cmd::kParagraphDown, cmd::kDeleteChar,
      cmd::kBackSpace, cmd::kDeleteLine, cmd::kDeleteRight, cmd::kDeleteLeft, cmd::kDeleteWord,
      cmd::kDeleteToLineEnd, cmd::kDeleteToPreviousLineEnd, cmd::kUndeleteLine, cmd::kUndeleteChar,
      cmd::kAlignRight, cmd::kAlignCenter, cmd::kAlignLeft, cmd::kToggleCaseKana, cmd::kAlignMargin,
      cmd::kToggleWidth, cmd::kSelectRight, cmd::kRectSelectDown, cmd::kSelectToLineStart,
      cmd::kSelectToLineEnd, cmd::kSelectAll, cmd::kClearSelection, cmd::kCopy, cmd::kCut,
      cmd::kDeleteSelection, cmd::kRectCopy, cmd::kRectCut, cmd::kRectExtract, cmd::kCopyAll,
      cmd::kSelectionToTitle, cmd::kBracketCorner, cmd::kToggleOverwrite, cmd::kToggleOverwrite,
      cmd::kSoftLineEnd, cmd::kInsertLine, cmd::kInsertTab, cmd::kPaste, cmd::kRectPaste, cmd::kUndo};
  // Every command runs on a body that RemoveAll has emptied, with text on the clipboard so that
  // the pastes have something to insert. Run asserts that the view accepted the command.
  for (int command : kAll) {
    lines.RemoveAll();
    view->BodyReplaced();
    clipboard.SetText("a\r\nb");
    Run(command);
    if (!lines.IsEmpty()) {
      // Wherever a command leaves lines, the current line node must be the node at the current
      // line index.
      EXPECT_EQ(lines.CurrentLine(), lines.NodeAt(lines.CurrentLineIndex())) << command;
    }
  }
  EXPECT_FALSE(view->RunEditCommand(302));  // not one of the view's commands
}

// --- Random sessions ---

// The body, marks, cursor and modified flag before one command, and the command.
struct Step {
  // The command number, or 'typing' followed by the typed text, used only in failure messages.
  std::string command;
  std::vector<std::string> lines;  // notation
  // Only each line's kLineMarked bit, from head to tail.
  std::vector<uint32_t> marks;
  TextPos cursor;
  // host.modified as it was before the command.
  bool modified = false;
};

// Puts each line in brackets on its own row, so trailing spaces show in failure output.
std::string Listing(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  [" + l + "]\n";
  return out;
}

class RandomUndoTest : public ViewTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  Step Snapshot(std::string command) const {
    Step s{std::move(command), test_util::LinesOf(lines), {}, Pos(), host.modified};
    // Keeps only the mark bit of each line, so the comparison after undo ignores selection and
    // other flags.
    for (const CUmeStringList::Node* n = lines.Head(); n; n = n->Next()) s.marks.push_back(n->flags & kLineMarked);
    return s;
  }
  // Every line's TABs have their fillers (a TAB at the line width only up to the width), line
  // ends stand only at the end, and the cursor is on neither a filler nor a trail byte.
  std::string LayoutFault() const {
    for (const CUmeStringList::Node* n = lines.Head(); n; n = n->Next()) {
      // text is the line's content without its line end, as ContentLength measures it.
      const size_t content = ContentLength(n->text);
      const std::string text = n->text.substr(0, content);
      std::string normalized = text;
      NormalizeTabs(normalized, lines.Tab());
      // A line whose content reaches the width may keep a TAB with fewer fillers. The normalized
      // form is therefore cut back to the content length before any difference is counted as a
      // filler fault.
      if (content < normalized.size() && content >= static_cast<size_t>(lines.Width())) normalized.resize(content);
      if (normalized != text) return "TAB fillers in [" + test_util::Notation(n->text) + "]";
      // A CR or LF inside the content means a line end stands in the middle of the line.
      if (text.find_first_of("\r\n") != std::string::npos) return "line end inside a line";
    }
    const std::string& text = lines.CurrentLine()->text;
    const auto column = static_cast<size_t>(lines.CursorColumn());
    // The cursor must not sit on a TAB filler or on the trail byte of a double-byte character.
    if (column < text.size() &&
        (text[column] == kFillerByte || platform::ByteKindAt(text, column) == platform::ByteKind::Trail)) {
      return "cursor inside a character";
    }
    // The current node and the current line index must agree.
    if (lines.CurrentLine() != lines.NodeAt(lines.CurrentLineIndex())) return "cursor line index";
    return {};
  }
};

TEST_P(RandomUndoTest, EveryStepIsUndoneExactly) {
  // Each seed drives its own generator and also picks width 7 or 10, tab 8 or 4, and the three
  // options, so the 40 seeds mix these settings.
  std::mt19937 rng(GetParam());
  SetWidth(GetParam() % 5 == 0 ? 7 : 10);
  lines.SetTab(GetParam() % 4 == 0 ? 8 : 4, prompt);
  lines.RemoveAll();
  lines.LoadLines(test_util::RandomBody(rng, 60));
  lines.SetCursor(lines.Head(), 0);
  view->BodyReplaced();
  // Six random lines get a mark (one line may be picked twice), so that every undo is checked for
  // keeping the marks.
  for (int i = 0; i < 6; ++i) lines.NodeAt(static_cast<int32_t>(rng() % lines.Count()))->flags |= kLineMarked;
  SetOptions([&](EditorOptions& o) {
    o.freeCursor = GetParam() % 3 == 0;
    o.autoIndent = GetParam() % 2 == 0;
    o.stdBlkDel = GetParam() % 4 != 1;
  });
  // The clipboard text holds a CR LF, an indent and a TAB, so the pastes exercise line breaking
  // and TAB fillers.
  clipboard.SetText(Cp("クリップ\r\n  ボード\tx"));
  static const std::vector<int> kCommands = {
      cmd::kCursorLeft, cmd::kCursorRight, cmd::kCursorUp, cmd::kCursorDown, cmd::kPageDown, cmd::kPageUp,
      cmd::kLineStart, cmd::kLineEnd, cmd::kWordRight, cmd::kWordLeft, cmd::kDeleteChar, cmd::kBackSpace,
      cmd::kDeleteLine, cmd::kDeleteRight, cmd::kDeleteLeft, cmd::kDeleteWord, cmd::kDeleteToLineEnd,
      cmd::kDeleteToPreviousLineEnd, cmd::kUndeleteLine, cmd::kUndeleteChar, cmd::kInsertLineEnd,
      cmd::kInsertTab, cmd::kSoftLineEnd, cmd::kInsertLineEndStay, cmd::kInsertLine, cmd::kAlignRight,
      cmd::kAlignCenter, cmd::kAlignLeft, cmd::kAlignMargin, cmd::kToggleCaseKana, cmd::kToggleWidth,
      cmd::kSelectRight, cmd::kSelectDown, cmd::kSelectUp, cmd::kRectSelectRight, cmd::kRectSelectDown,
      cmd::kCopy, cmd::kCut, cmd::kPaste, cmd::kDeleteSelection, cmd::kRectCopy, cmd::kRectCut,
      cmd::kRectExtract, cmd::kRectPaste, cmd::kBracketCorner, cmd::kSelectAll, cmd::kClearSelection};
  static const std::vector<std::string> kTyped = {"a", Cp("あ"), Cp("。"), Cp("「"), " ", "xyz"};
  std::vector<Step> steps;
  for (int i = 0; i < 300; ++i) {
    // About one step in seven first moves the cursor without a command. records is counted after
    // this move, so the move is never taken for a step.
    if (rng() % 7 == 0) At(static_cast<int32_t>(rng() % lines.Count()), static_cast<int32_t>(rng() % 12));
    const int32_t records = view->undo().Count();
    Step step;
    if (rng() % 5 == 0) {
      const std::string& typed = kTyped[rng() % kTyped.size()];
      step = Snapshot("typing " + test_util::Notation(typed));
      view->TypeText(typed);
    } else {
      const int command = kCommands[rng() % kCommands.size()];
      step = Snapshot(std::to_string(command));
      Run(command);
    }
    // The layout is checked after every step, before the step can be undone.
    const std::string fault = LayoutFault();
    ASSERT_EQ(fault, "") << "command " << step.command << " at " << ::testing::PrintToString(step.cursor)
                         << "\nbefore:\n" << Listing(step.lines) << "after:\n" << Listing(test_util::LinesOf(lines));
    // Only a step that added a record is kept, because a command that pushed nothing has nothing
    // to undo.
    if (view->undo().Count() > records) steps.push_back(std::move(step));
  }
  // Walks the kept steps newest first. Each undo must bring back exactly that step's lines and
  // cursor, its current node, its marks and its modified flag.
  for (size_t i = steps.size(); i-- > 0;) {
    const std::vector<std::string> after = test_util::LinesOf(lines);
    Run(cmd::kUndo);
    const Step& s = steps[i];
    ASSERT_TRUE(test_util::LinesOf(lines) == s.lines && Pos() == s.cursor)
        << "undo of command " << s.command << " at " << ::testing::PrintToString(s.cursor) << ", cursor now "
        << ::testing::PrintToString(Pos()) << "\nbefore:\n" << Listing(s.lines) << "after:\n" << Listing(after)
        << "undone:\n" << Listing(test_util::LinesOf(lines));
    ASSERT_EQ(lines.CurrentLine(), lines.NodeAt(s.cursor.line));
    ASSERT_EQ(Snapshot("").marks, s.marks) << "undo of command " << s.command;
    ASSERT_EQ(host.modified, s.modified) << "undo of command " << s.command;
  }
  // The ring ends empty, so the kept steps account for every record.
  EXPECT_TRUE(view->undo().IsEmpty());
}

// Seeds 1 to 40, because Range excludes its end.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomUndoTest, ::testing::Range(1u, 41u));

}  // namespace
}  // namespace kibako::editor
