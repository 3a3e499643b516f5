// Tests of line marks (moving with their lines through edits, search marks, the nearest marked
// line, the mark list, writing marked lines to a file) and of the outline jump.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/dlist.h"
#include "editor/marks.h"
#include "editor/outline_jump.h"
#include "editor/text_search.h"
#include "editor_test_util.h"
#include "platform/file.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using Node = CUmeStringList::Node;

class MarksTest : public ::testing::Test {
 protected:
  void Load(std::string_view utf8, int width = 20) {
    list_.RemoveAll();
    list_.Relayout(width, prompt_);
    list_.LoadLines(Cp(utf8));
  }
  void Mark(int32_t index) { list_.NodeAt(index)->flags |= kLineMarked; }
  std::vector<int32_t> MarkedIndices() const {
    std::vector<int32_t> out;
    int32_t i = 0;
    for (const Node* n = list_.Head(); n; n = n->Next(), ++i) {
      if (IsMarked(*n)) out.push_back(i);
    }
    return out;
  }
  std::string TextOf(int32_t index) const { return list_.NodeAt(index)->text; }

  kibako::testing::ScriptedPrompt prompt_;
  CUmeDList list_;
};

TEST_F(MarksTest, ToggleAndNearestMarkedLines) {
  Load("a\r\nb\r\nc\r\nd\r\ne");
  EXPECT_TRUE(ToggleMark(*list_.NodeAt(1)));
  EXPECT_TRUE(ToggleMark(*list_.NodeAt(3)));
  EXPECT_FALSE(ToggleMark(*list_.NodeAt(3)));
  Mark(4);
  EXPECT_EQ(MarkedIndices(), (std::vector<int32_t>{1, 4}));

  const LineRef at2{list_.NodeAt(2), 2};
  ASSERT_TRUE(NextMarkedLine(at2));
  EXPECT_EQ(NextMarkedLine(at2)->index, 4);
  EXPECT_EQ(NextMarkedLine(at2)->line, list_.NodeAt(4));
  EXPECT_EQ(PreviousMarkedLine(at2)->index, 1);
  EXPECT_FALSE(PreviousMarkedLine({list_.NodeAt(1), 1}));
  EXPECT_FALSE(NextMarkedLine({list_.NodeAt(4), 4}));
  EXPECT_TRUE(HasMarkedLine(list_));
  EXPECT_EQ(ClearAllMarks(list_), 2);
  EXPECT_FALSE(HasMarkedLine(list_));
}

TEST_F(MarksTest, MarksMoveWithTheirLinesThroughEdits) {
  Load("first\r\nsecond\r\nthird");
  Mark(1);
  // A line inserted above: the mark stays on "second".
  list_.SetCursor(list_.NodeAt(0), 0);
  list_.InsertAtCursor("new\r", prompt_);
  EXPECT_EQ(MarkedIndices(), (std::vector<int32_t>{2}));
  EXPECT_EQ(TextOf(2), "second\r");
  // A line removed above.
  list_.Remove(list_.NodeAt(0));
  EXPECT_EQ(MarkedIndices(), (std::vector<int32_t>{1}));
  // Joining the marked line to the line above (deleting that line's end) keeps the mark on
  // the joined line.
  list_.SetCursor(list_.NodeAt(0), 5);
  list_.DeleteCharAtCursor();
  EXPECT_EQ(TextOf(0), "firstsecond\r");
  EXPECT_EQ(MarkedIndices(), (std::vector<int32_t>{0}));
  // A new width lays the body out again; the mark stays with the line's text.
  Load("aaaa bbbb cccc dddd eeee\r\nmarked line\r\nlast", 10);
  const int32_t marked = 3;
  ASSERT_EQ(TextOf(marked), "marked lin");
  Mark(marked);
  list_.Relayout(40, prompt_);
  EXPECT_EQ(MarkedIndices(), (std::vector<int32_t>{1}));
  EXPECT_EQ(TextOf(1), "marked line\r");
}

TEST_F(MarksTest, MarkMatchingLinesAddsMarks) {
  // Width 10: "xxxxxxxxKE" | "Y" — the match across the wrap marks the line it starts in.
  Load("xxxxxxxxKEY\r\nkey\r\nnothing\r\nmonkey", 10);
  Mark(3);  // "nothing" keeps its mark
  TextSearch exact(Cp("KEY"), false, false);
  EXPECT_EQ(MarkMatchingLines(list_, exact), 1);
  EXPECT_EQ(MarkedIndices(), (std::vector<int32_t>{0, 3}));
  TextSearch anyCase(Cp("KEY"), true, false);
  EXPECT_EQ(MarkMatchingLines(list_, anyCase), 3);
  EXPECT_EQ(MarkedIndices(), (std::vector<int32_t>{0, 2, 3, 4}));
}

TEST_F(MarksTest, MarkListShowsNumberedLinesAndMovesTheSelection) {
  Load("one\r\ntw\tx\r\nthree\r\nfour");
  Mark(1);
  Mark(3);
  MarkListModel model(list_, 2);
  ASSERT_EQ(model.Entries().size(), 2u);
  EXPECT_EQ(model.Entries()[0].text, "00002 : tw  x ");  // TAB, filler and line end as spaces
  EXPECT_EQ(model.Entries()[1].text, "00004 : four");
  EXPECT_EQ(model.Selection(), 1u);  // the first marked line at or after the cursor's line
  model.MoveDown();
  EXPECT_EQ(model.Selection(), 1u);
  model.MoveUp();
  model.MoveUp();
  EXPECT_EQ(model.Selection(), 0u);
  ASSERT_TRUE(model.Chosen());
  EXPECT_EQ(model.Chosen()->line, list_.NodeAt(1));
  EXPECT_EQ(model.Chosen()->index, 1);

  MarkListModel after(list_, 4);  // nothing at or after: the last entry
  EXPECT_EQ(after.Selection(), 1u);
  ClearAllMarks(list_);
  MarkListModel empty(list_, 0);
  EXPECT_FALSE(empty.IsOkEnabled());
  EXPECT_FALSE(empty.Chosen());
}

TEST_F(MarksTest, MarkedLinesAreWrittenInTheirExternalForm) {
  Load("a\tb\r\nskip\r\n0123456789abc\r\nend", 10);
  Mark(0);
  Mark(2);  // "0123456789", soft-wrapped: no line end of its own
  Mark(4);
  EXPECT_EQ(MarkedLinesText(list_), "a\tb\r\n0123456789end");
  kibako::testing::TempDir dir;
  const std::string path = dir.File("marked.txt");
  ASSERT_TRUE(WriteMarkedLines(platform::FileSystem::Default(), path, list_).ok());
  EXPECT_EQ(kibako::testing::ReadFileBytes(path), "a\tb\r\n0123456789end");
  EXPECT_FALSE(WriteMarkedLines(platform::FileSystem::Default(), dir.File("no/such/dir.txt"), list_)
                   .ok());
}

// ---------------------------------------------------------------------------------------------
// Outline jump

class OutlineJumpTest : public MarksTest {
 protected:
  static std::array<std::string, 5> Markers() {
    return {Cp("●"), Cp("◎"), Cp("○"), Cp("◆"), Cp("◇")};
  }
  static std::vector<int32_t> Lines(const OutlineJumpModel& m) {
    std::vector<int32_t> out;
    for (const auto& e : m.Entries()) out.push_back(e.line.index);
    return out;
  }
};

TEST_F(OutlineJumpTest, RankListsMarkersUpToIt) {
  Load("●一\r\n本文\r\n◎二\r\n○三\r\n◆四\r\n◇五\r\n●六", 40);
  const std::vector<std::pair<int, std::vector<int32_t>>> cases = {
      {1, {0, 6}}, {2, {0, 2, 6}}, {3, {0, 2, 3, 6}}, {5, {0, 2, 3, 4, 5, 6}}};
  for (const auto& [rank, lines] : cases) {
    OutlineJumpModel model(list_, Markers(), rank, 0);
    EXPECT_EQ(Lines(model), lines) << "rank " << rank;
  }
  OutlineJumpModel model(list_, Markers(), 3, 4);
  EXPECT_EQ(model.Entries()[1].rank, 2);
  EXPECT_EQ(model.Entries()[1].text, Cp("◎二 "));
  EXPECT_EQ(model.Selection(), 2u);  // "○三", the last heading at or above the cursor
  model.MoveDown();
  EXPECT_EQ(model.Chosen()->index, 6);
  EXPECT_FALSE(model.SettingsChanged());
  model.SetRank(1);
  EXPECT_EQ(Lines(model), (std::vector<int32_t>{0, 6}));
  EXPECT_TRUE(model.SettingsChanged());
  model.SetRank(9);  // ignored
  EXPECT_EQ(model.Rank(), 1);
}

TEST_F(OutlineJumpTest, OnlyParagraphStartsCountAndMarkerFieldsRebuild) {
  // Width 10: the first paragraph wraps so that its second line begins with "●".
  Load("123456789●x\r\n●real\r\n#h", 10);
  ASSERT_EQ(TextOf(1), Cp("●x\r"));
  OutlineJumpModel model(list_, Markers(), 1, 0);
  EXPECT_EQ(Lines(model), (std::vector<int32_t>{2}));
  model.SetMarker(0, "#");
  EXPECT_EQ(Lines(model), (std::vector<int32_t>{3}));
  EXPECT_TRUE(model.SettingsChanged());
  model.SetMarker(0, "");  // an empty marker lists nothing
  EXPECT_TRUE(model.Entries().empty());
  EXPECT_FALSE(model.IsOkEnabled());
}

TEST_F(OutlineJumpTest, ListStopsAt1024Lines) {
  std::string body;
  for (int i = 0; i < 1100; ++i) body += "●\r\n";
  Load(body, 40);
  OutlineJumpModel model(list_, Markers(), 1, 0);
  EXPECT_EQ(model.Entries().size(), OutlineJumpModel::kMaxEntries);
  EXPECT_EQ(model.Entries().back().line.index, 1023);
}

}  // namespace
}  // namespace kibako::editor
