// Tests of the find commands over the editing view: the search dialog and panel, 次の文字検索,
// the replace panel (置換, ｽｷｯﾌﾟ, 全置換, 上, 下) with an undo step per replacement, marks, the mark
// list, writing marked lines, the outline jump, the ▼ jumps and the dictionary replace.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/edit_command_ids.h"
#include "editor/find_commands.h"
#include "editor/find_messages.h"
#include "platform/cp932.h"
#include "platform/profile_store.h"
#include "support/temp_dir.h"
#include "view_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::Lines;

// Dialog answers from the test: each handler fills the model and says OK (true) or cancel.
class FakeFindHost : public FindHost {
 public:
  // Each dialog override passes the model to the handler field of the same kind through Answer.
  // The handler fills the model as a user would, and its result is what the command sees: true for
  // OK, false for cancel.
  bool RunSearchDialog(SearchDialogModel& m) override { return Answer(search, m); }
  bool RunReplaceDialog(ReplaceDialogModel& m) override { return Answer(replace, m); }
  bool RunSearchMarkDialog(SearchMarkDialogModel& m) override { return Answer(searchMark, m); }
  bool RunMarkListDialog(MarkListModel& m) override { return Answer(markList, m); }
  bool RunOutlineJumpDialog(OutlineJumpModel& m) override { return Answer(outline, m); }
  bool RunDictionaryOptionsDialog(DictionaryOptionsModel& m) override {
    return Answer(dictionaryOptions, m);
  }
  // Panels are not scripted. Showing one only bumps a counter, and the test then drives the panel
  // through commands->searchPanel() or replacePanel().
  void ShowSearchPanel(SearchPanelModel&) override { ++searchPanels; }
  void ShowReplacePanel(ReplacePanelModel&) override { ++replacePanels; }
  void MarksChanged(int32_t first, int32_t last) override { repainted.push_back({first, last}); }

  // A handler left empty makes Answer fail the test. A test sets only the handlers for the dialogs
  // it expects to open, and a later assignment replaces an earlier one.
  std::function<bool(SearchDialogModel&)> search;
  std::function<bool(ReplaceDialogModel&)> replace;
  std::function<bool(SearchMarkDialogModel&)> searchMark;
  std::function<bool(MarkListModel&)> markList;
  std::function<bool(OutlineJumpModel&)> outline;
  std::function<bool(DictionaryOptionsModel&)> dictionaryOptions;
  int searchPanels = 0;
  int replacePanels = 0;
  std::vector<std::pair<int32_t, int32_t>> repainted;

 private:
  template <typename M>
  static bool Answer(const std::function<bool(M&)>& handler, M& model) {
    // An unscripted dialog is a test failure, yet the false answer lets the command carry on as if
    // cancelled, so the rest of the test still runs and reports.
    if (!handler) {
      ADD_FAILURE() << "unexpected dialog";
      return false;
    }
    return handler(model);
  }
};

class FindCommandsTest : public test_util::ViewTest {
 protected:
  // Members are built in declaration order, so the temporary dir exists before store opens its
  // profile inside it. Each test therefore reads and writes only its own settings.
  FindCommandsTest() : store(dir.path(), "Kibako") {
    // The body is laid out at width 40 before the commands are built; tests that need soft wraps
    // change the width afterwards.
    lines.Relayout(40, prompt);
    // The commands share the fake host, prompt, settings and store with the fixture, which is why
    // tests read the findHost counters, settings and store after a command to see its effect.
    commands = std::make_unique<FindCommands>(
        *view, FindServices{findHost, prompt, settings, &store, platform::FileSystem::Default()});
  }

  // The next search dialog answers with this string (UTF-8), direction and case choice.
  void AnswerSearch(std::string_view utf8, SearchDirection dir = SearchDirection::Down,
                    bool ignoreCase = false) {
    // The handler answers every later search dialog the same way until it is replaced. Direction
    // and case are set along with the text, so the stored options checked later come from here.
    findHost.search = [=](SearchDialogModel& m) {
      m.searchText = Cp(utf8);
      m.direction = dir;
      m.ignoreCase = ignoreCase;
      return true;
    };
  }
  // Same scheme for the replace dialog: search text, replacement and direction.
  void AnswerReplace(std::string_view find, std::string_view with,
                     SearchDirection dir = SearchDirection::Down) {
    findHost.replace = [=](ReplaceDialogModel& m) {
      m.searchText = Cp(find);
      m.replacement = Cp(with);
      m.direction = dir;
      return true;
    };
  }
  // Both convert the editor's CP932 bytes back to UTF-8 so expectations can be written as UTF-8
  // literals.
  std::string Selected() const { return platform::Cp932ToUtf8(view->SelectedText()); }
  std::string Body() const { return platform::Cp932ToUtf8(lines.BodyText()); }

  kibako::testing::TempDir dir;
  platform::ProfileStore store;
  FindSettings settings;
  FakeFindHost findHost;
  // Built in the constructor, after every service it is handed already exists.
  std::unique_ptr<FindCommands> commands;
};

// ---------------------------------------------------------------------------------------------
// Search

TEST_F(FindCommandsTest, SearchSelectsMatchesAndPanelSearchesAgain) {
  // The three matches of "cat" sit at (0,4), (1,4) and (1,8); the cursor starts at (0,0).
  Load("one cat\r\ntwo cat cat\r\nend");
  AnswerSearch("cat");
  // The command runs the dialog, searches down from the cursor and opens the panel once, with the
  // search string as its text.
  ASSERT_TRUE(commands->RunCommand(cmd::kFindString));
  EXPECT_EQ(findHost.searchPanels, 1);
  ASSERT_NE(commands->searchPanel(), nullptr);
  EXPECT_EQ(commands->searchPanel()->Text(), "cat");
  EXPECT_EQ(Pos(), (TextPos{0, 4}));  // the cursor at the match's start, the match selected
  EXPECT_EQ(Selected(), "cat");
  // FindNext searches past the selected match, so it moves from (0,4) to (1,4) instead of finding
  // the same place again.
  EXPECT_TRUE(commands->FindNext());
  EXPECT_EQ(Pos(), (TextPos{1, 4}));
  commands->searchPanel()->Down();
  EXPECT_EQ(Pos(), (TextPos{1, 8}));
  commands->searchPanel()->Down();  // nothing further: the cursor stays
  // With the panel open, a failure shows in the panel's text rather than as a prompt message, as
  // the check below confirms.
  EXPECT_EQ(commands->searchPanel()->Text(), "文字列が見つかりません");
  EXPECT_EQ(Pos(), (TextPos{1, 8}));
  // A success puts the search string back as the panel text.
  commands->searchPanel()->Up();
  EXPECT_EQ(Pos(), (TextPos{1, 4}));
  EXPECT_EQ(commands->searchPanel()->Text(), "cat");
  EXPECT_TRUE(prompt.messages().empty());

  // The options and the history were stored.
  const FindSettings stored = ReadFindSettings(store);
  // Four searches with the same string leave a single history entry.
  EXPECT_EQ(stored.history.Entries(), (std::vector<std::string>{"cat"}));
  EXPECT_EQ(stored.direction, SearchDirection::Down);

  // Undo walks the cursor back through the searches.
  Run(cmd::kUndo);
  EXPECT_EQ(Pos(), (TextPos{1, 8}));
  Run(cmd::kUndo);
  EXPECT_EQ(Pos(), (TextPos{1, 4}));
}

// FindString searches down from (0,0), and since a downward search includes the cursor's place, it
// selects the first "abc" there.
TEST_F(FindCommandsTest, FindNextWithoutPanelShowsMessage) {
  Load("abc abc");
  AnswerSearch("abc");
  commands->FindString();
  // With the panel closed, the next failure is reported through the prompt instead.
  commands->CloseSearchPanel();
  EXPECT_TRUE(commands->FindNext());
  EXPECT_EQ(Pos(), (TextPos{0, 4}));
  // FindNext reports the failure by returning false and leaves the cursor on the last match.
  EXPECT_FALSE(commands->FindNext());
  EXPECT_EQ(prompt.message_texts(), (std::vector<std::string>{"文字列が見つかりません"}));
  EXPECT_EQ(Pos(), (TextPos{0, 4}));
}

// The matches start at columns 0, 6 and 12; the cursor at 14 is inside the last one.
TEST_F(FindCommandsTest, SearchUpAndIgnoringCase) {
  Load("ABC x abc x Abc");
  At(0, 14);
  AnswerSearch("aBc", SearchDirection::Up, true);
  // An upward search takes the nearest start before the cursor even when the match runs past it,
  // so from 14 it lands on 12. Ignoring case lets "aBc" match "Abc".
  commands->FindString();
  EXPECT_EQ(Pos(), (TextPos{0, 12}));
  commands->FindNext();
  EXPECT_EQ(Pos(), (TextPos{0, 6}));
  // Both dialog choices are written to the store, not only kept in settings.
  EXPECT_TRUE(ReadFindSettings(store).ignoreCase);
  EXPECT_EQ(ReadFindSettings(store).direction, SearchDirection::Up);
}

TEST_F(FindCommandsTest, BadExpressionIsReportedAndNothingIsSearched) {
  Load("a[b");
  // In extended mode a leading dot marks the rest of the string as an expression, and "[b" leaves
  // a class unclosed.
  commands->SetExtendedMode(true);
  AnswerSearch(".[b");
  commands->FindString();
  EXPECT_EQ(prompt.message_texts(), (std::vector<std::string>{"拡張検索の表現にエラーがあります"}));
  // A refused expression opens no panel and leaves the cursor where it was.
  EXPECT_EQ(commands->searchPanel(), nullptr);
  EXPECT_EQ(Pos(), (TextPos{0, 0}));
  // The same string with the extended mode off is a plain search.
  prompt.ClearMessages();
  commands->SetExtendedMode(false);
  AnswerSearch(".[b");
  // The body is loaded after the answer is scripted; that order is harmless because the handler
  // only runs when the dialog opens.
  Load("x.[b");
  commands->FindString();
  // Here ".[b" is three plain characters, found at column 1 of "x.[b".
  EXPECT_EQ(Pos(), (TextPos{0, 1}));
}

TEST_F(FindCommandsTest, ExtendedSearchFromTheDialog) {
  // "12" spans columns 8 to 10 and "345" spans 15 to 18.
  Load("chapter 12 and 345");
  commands->SetExtendedMode(true);
  AnswerSearch(".[0-9]+");
  commands->FindString();
  EXPECT_EQ(Selected(), "12");
  commands->FindNext();
  EXPECT_EQ(Pos(), (TextPos{0, 9}));  // the next place after the found one: inside "12"
  EXPECT_EQ(Selected(), "2");
  // The search from column 10 passes the spaces and "and" and selects "345".
  commands->FindNext();
  EXPECT_EQ(Selected(), "345");
}

// ---------------------------------------------------------------------------------------------
// Replace

TEST_F(FindCommandsTest, ReplacePanelFlowsAndEveryReplacementIsAnUndoStep) {
  // The four "a"s start at columns 0, 3, 6 and 9.
  Load("a1 a2 a3 a4");
  AnswerReplace("a", "bb");
  commands->ReplaceString();
  ReplacePanelModel* panel = commands->replacePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(findHost.replacePanels, 1);
  EXPECT_EQ(Pos(), (TextPos{0, 0}));
  // Replace is enabled while the found text is selected.
  EXPECT_TRUE(panel->IsEnabled(ReplacePanelButton::Replace));

  // Skip moves to the next match without replacing, here from column 0 to 3.
  panel->Skip();
  EXPECT_EQ(Pos(), (TextPos{0, 3}));
  panel->Replace();  // a2 -> bb2, on to a3
  EXPECT_EQ(Body(), "a1 bb2 a3 a4");
  // Every replacement is its own undo entry, tagged with the replace command.
  EXPECT_EQ(view->undo().Newest().command, cmd::kReplace);
  // The replacement is one byte longer than "a", so a3 moves from column 6 to 7.
  EXPECT_EQ(Pos(), (TextPos{0, 7}));
  EXPECT_EQ(Selected(), "a");

  // The direction can change on the open panel. The upward skip from column 7 passes "bb2", which
  // holds no "a", and reaches column 0.
  panel->SetDirection(SearchDirection::Up);
  panel->Skip();  // up from a3: a1
  EXPECT_EQ(Pos(), (TextPos{0, 0}));
  panel->Replace();  // a1 -> bb1; nothing above
  EXPECT_EQ(Body(), "bb1 bb2 a3 a4");
  EXPECT_EQ(panel->Text(), "文字列が見つかりません");
  // Once nothing is left in the chosen direction, Replace turns off.
  EXPECT_FALSE(panel->IsEnabled(ReplacePanelButton::Replace));

  panel->SetDirection(SearchDirection::Down);
  // ReplaceAll searches from the cursor in the panel's direction and returns how many replacements
  // it made.
  EXPECT_EQ(panel->ReplaceAll(), 2u);  // from the cursor down: a3 and a4
  EXPECT_EQ(Body(), "bb1 bb2 bb3 bb4");
  EXPECT_EQ(panel->Text(), "文字列が見つかりません");

  // Each replacement comes undone on its own, newest first (the searches between them only
  // walk the cursor back).
  const std::vector<std::string> steps = {"bb1 bb2 bb3 a4", "bb1 bb2 a3 a4", "a1 bb2 a3 a4",
                                          "a1 a2 a3 a4"};
  for (const std::string& expected : steps) {
    // The searches between replacements left undo steps of their own. They are undone without
    // checking, so each expected body is compared right after a replacement comes undone.
    while (!view->undo().IsEmpty() && view->undo().Newest().command != cmd::kReplace) {
      Run(cmd::kUndo);
    }
    // Running out of undo steps before all four replacements would mean one of them was not
    // recorded on its own.
    ASSERT_FALSE(view->undo().IsEmpty());
    Run(cmd::kUndo);
    EXPECT_EQ(Body(), expected);
  }
}

// Width 10 splits the first paragraph after "9", so "89ab" runs across the soft wrap; the second
// paragraph holds it whole at column 2.
TEST_F(FindCommandsTest, ReplaceAllUpwardAndAcrossSoftWraps) {
  SetWidth(10);
  Load("0123456789abc\r\nxx89abyy");
  ASSERT_EQ(Text(), (Lines{"0123456789", "abc$", "xx89abyy"}));
  At(2, 8);
  AnswerReplace("89ab", "X", SearchDirection::Up);
  commands->ReplaceString();
  // The upward search from the end of "xx89abyy", column 8, takes the nearest match before it, at
  // column 2.
  EXPECT_EQ(Pos(), (TextPos{2, 2}));
  EXPECT_EQ(commands->replacePanel()->ReplaceAll(), 2u);
  EXPECT_EQ(Body(), "01234567Xc\r\nxxXyy");
  // Two undo steps take back the two replacements made by one ReplaceAll.
  Run(cmd::kUndo);
  Run(cmd::kUndo);
  EXPECT_EQ(Body(), "0123456789abc\r\nxx89abyy");
}

// The expression "x*" matches the empty string at every place: before "a", before "b" and at the
// body end.
TEST_F(FindCommandsTest, ReplaceAllOfEmptyMatchesEnds) {
  Load("ab");
  commands->SetExtendedMode(true);
  AnswerReplace(".x*", "-");
  commands->ReplaceString();
  // Three empty matches rather than an endless loop: after each one the search moves on by one
  // place.
  EXPECT_EQ(commands->replacePanel()->ReplaceAll(), 3u);
  EXPECT_EQ(Body(), "-a-b-");
}

// The search resumes after the inserted "aa", so the new "a"s are not matched again and the count
// stays at 2.
TEST_F(FindCommandsTest, ReplacementGrowingIntoItsOwnStringIsNotSearchedAgain) {
  Load("aXa");
  AnswerReplace("a", "aa");
  commands->ReplaceString();
  EXPECT_EQ(commands->replacePanel()->ReplaceAll(), 2u);
  EXPECT_EQ(Body(), "aaXaa");
}

TEST_F(FindCommandsTest, StaleSelectionIsNotReplaced) {
  Load("cat dog cat");
  AnswerReplace("cat", "cow");
  commands->ReplaceString();
  EXPECT_EQ(Selected(), "cat");
  // The user clicks elsewhere: the found text is no longer selected.
  view->ClearSelection();
  view->MoveCursorTo({0, 5});
  // With the selection gone, Replace changes nothing and only searches on from (0,5), reaching the
  // second "cat" at (0,8).
  commands->replacePanel()->Replace();
  EXPECT_EQ(Body(), "cat dog cat");
  EXPECT_EQ(Pos(), (TextPos{0, 8}));
  // The found text is selected again, so this Replace does replace it.
  commands->replacePanel()->Replace();
  EXPECT_EQ(Body(), "cat dog cow");
}

TEST_F(FindCommandsTest, MarkedLineKeepsItsMarkThroughReplacement) {
  Load("keep old\r\nother");
  // The mark is set directly on the line's flags.
  lines.NodeAt(0)->flags |= kLineMarked;
  AnswerReplace("old", "brand new text");
  commands->ReplaceString();
  // The marked line grows from 8 to 19 bytes yet keeps its flag, and the mark does not spread to
  // the next line.
  commands->replacePanel()->ReplaceAll();
  EXPECT_EQ(Body(), "keep brand new text\r\nother");
  EXPECT_TRUE(IsMarked(*lines.NodeAt(0)));
  EXPECT_FALSE(IsMarked(*lines.NodeAt(1)));
}

// ---------------------------------------------------------------------------------------------
// Marks

TEST_F(FindCommandsTest, ToggleMarkAndSearchMarks) {
  Load("apple\r\nbanana\r\nApple pie\r\ncherry");
  At(1, 0);
  commands->RunCommand(cmd::kToggleMark);
  EXPECT_TRUE(IsMarked(*lines.NodeAt(1)));
  EXPECT_EQ(findHost.repainted.back(), (std::pair<int32_t, int32_t>{1, 1}));

  findHost.searchMark = [](SearchMarkDialogModel& m) {
    m.searchText = "apple";
    m.ignoreCase = true;
    return true;
  };
  commands->RunCommand(cmd::kMarkSearchedLines);
  std::vector<bool> marked;
  for (int32_t i = 0; i < 4; ++i) marked.push_back(IsMarked(*lines.NodeAt(i)));
  EXPECT_EQ(marked, (std::vector<bool>{true, true, true, false}));
  // The case choice is stored as 1 under FindOpt and FindMarkUD.
  EXPECT_EQ(store.GetInt("FindOpt", "FindMarkUD", -1), 1);

  findHost.searchMark = [](SearchMarkDialogModel& m) {
    EXPECT_TRUE(m.ignoreCase);  // the stored choice comes back
    // An empty search string removes every mark instead of adding any.
    m.searchText.clear();
    return true;
  };
  commands->RunCommand(cmd::kMarkSearchedLines);
  EXPECT_FALSE(HasMarkedLine(lines));
}

TEST_F(FindCommandsTest, MarkListMovesTheCursor) {
  Load("a\r\nb\r\nc\r\nd");
  lines.NodeAt(2)->flags |= kLineMarked;
  findHost.markList = [](MarkListModel& m) {
    EXPECT_EQ(m.Entries().size(), 1u);
    // The entry shows the one-based line number in five digits, and the trailing space stands for
    // the line end.
    EXPECT_EQ(m.Entries()[0].text, "00003 : c ");
    return true;
  };
  commands->RunCommand(cmd::kMarkList);
  EXPECT_EQ(Pos(), (TextPos{2, 0}));
  // The jump is a single undo step, which returns the cursor to (0,0).
  Run(cmd::kUndo);
  EXPECT_EQ(Pos(), (TextPos{0, 0}));
}

TEST_F(FindCommandsTest, WritingMarkedLines) {
  Load("one\r\ntwo\r\nthree");
  // With no marked line, the command only shows a message and asks for no file.
  commands->RunCommand(cmd::kWriteMarkedLines);
  EXPECT_EQ(prompt.message_texts(), (std::vector<std::string>{"マーク行が一つもありません"}));
  prompt.ClearMessages();

  lines.NodeAt(0)->flags |= kLineMarked;
  lines.NodeAt(2)->flags |= kLineMarked;
  const std::string path = dir.File("out/marked.txt");
  // The folder is created first, because writing into a folder that does not exist fails, as the
  // last part shows.
  ASSERT_TRUE(platform::FileSystem::Default().CreateDirectory(dir.File("out")).ok());
  prompt.ExpectFilePath(path);
  commands->RunCommand(cmd::kWriteMarkedLines);
  EXPECT_EQ(kibako::testing::ReadFileBytes(path), "one\r\nthree");
  ASSERT_EQ(prompt.file_requests().size(), 1u);
  EXPECT_EQ(prompt.file_requests()[0].title, "マーク行のファイル化");
  EXPECT_TRUE(prompt.file_requests()[0].save);
  // The chosen file's folder, not the file itself, is stored under WriteText and FilePath.
  EXPECT_EQ(store.GetString("WriteText", "FilePath", ""), dir.File("out"));

  // The next dialog starts in the stored folder; a file that cannot be written is reported.
  prompt.ExpectFilePath(dir.File("missing/x.txt"));
  commands->RunCommand(cmd::kWriteMarkedLines);
  // The second request starts in the folder stored by the first.
  EXPECT_EQ(prompt.file_requests()[1].initialPath, dir.File("out"));
  // The failed write gives exactly one message.
  EXPECT_EQ(prompt.messages().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Outline jump and ▼

TEST_F(FindCommandsTest, OutlineJumpMovesAndStoresChangedMarkers) {
  Load("●one\r\ntext\r\n■two\r\ntext");
  findHost.outline = [](OutlineJumpModel& m) {
    EXPECT_EQ(m.Entries().size(), 1u);
    m.SetMarker(1, Cp("■"));
    m.SetRank(2);
    m.MoveDown();
    return true;
  };
  commands->RunCommand(cmd::kOutlineJump);
  EXPECT_EQ(Pos(), (TextPos{2, 0}));
  // The changed rank reaches the shared settings, and the store receives it along with the new
  // marker.
  EXPECT_EQ(settings.outlineRank, 2);
  const FindSettings stored = ReadFindSettings(store);
  EXPECT_EQ(stored.outlineMarkers[1], Cp("■"));
  EXPECT_EQ(stored.outlineRank, 2);
}

TEST_F(FindCommandsTest, TriangleJumps) {
  // Columns count bytes, so the "▼"s sit at (0,1), (2,0) and (2,3); the last one follows the
  // two-byte "▼" and "d".
  Load("a▼b\r\nc\r\n▼d▼");
  // The first jump from (0,0) finds the "▼" at (0,1); each later jump starts past the one under
  // the cursor.
  commands->RunCommand(cmd::kTriangleDown);
  EXPECT_EQ(Pos(), (TextPos{0, 1}));
  commands->RunCommand(cmd::kTriangleDown);
  EXPECT_EQ(Pos(), (TextPos{2, 0}));
  commands->RunCommand(cmd::kTriangleDown);
  EXPECT_EQ(Pos(), (TextPos{2, 3}));
  commands->RunCommand(cmd::kTriangleDown);
  // With none left, a message is shown and the cursor stays.
  EXPECT_EQ(prompt.message_texts(), (std::vector<std::string>{"文字列が見つかりません"}));
  EXPECT_EQ(Pos(), (TextPos{2, 3}));
  // Upward jumps take the nearest "▼" before the cursor.
  commands->RunCommand(cmd::kTriangleUp);
  EXPECT_EQ(Pos(), (TextPos{2, 0}));
  commands->RunCommand(cmd::kTriangleUp);
  EXPECT_EQ(Pos(), (TextPos{0, 1}));
}

// ---------------------------------------------------------------------------------------------
// Dictionary replace

TEST_F(FindCommandsTest, DictionaryReplaceOnTheEditedRecord) {
  // The dictionary has two pairs. The first line holds "木箱" twice and the second holds "colour"
  // once, three replacements in all.
  Load("木箱の中の木箱\r\ncolour");
  const std::string path = dir.File("dic/words.ADC");
  ASSERT_TRUE(platform::FileSystem::Default().CreateDirectory(dir.File("dic")).ok());
  kibako::testing::WriteFileBytes(path, Cp("木箱,箱\r\ncolour,color\r\n"));
  prompt.ExpectFilePath(path);
  findHost.dictionaryOptions = [](DictionaryOptionsModel& m) {
    // Without a found-set replacer, the found-set choice is not offered.
    EXPECT_FALSE(m.IsEnabled(DictionaryTarget::FoundSet));
    m.target = DictionaryTarget::EditedRecord;
    return true;
  };
  commands->RunCommand(cmd::kDictionaryReplace);
  EXPECT_EQ(Body(), "箱の中の箱\r\ncolor");
  EXPECT_EQ(prompt.file_requests()[0].title, "辞書付一括置換");
  EXPECT_EQ(prompt.file_requests()[0].filter, "辞書(*.ADC)|*.ADC|全ﾌｧｲﾙ (*.*)|*.*||");
  EXPECT_EQ(prompt.file_requests()[0].initialPath, "*.ADC");
  // The dictionary's folder is stored under DicRep and FilePath.
  EXPECT_EQ(store.GetString("DicRep", "FilePath", ""), dir.File("dic"));
  // Three replacements, three undo steps.
  for (int i = 0; i < 3; ++i) Run(cmd::kUndo);
  EXPECT_EQ(Body(), "木箱の中の木箱\r\ncolour");

  // The found set, when the document offers it, gets the dictionary instead.
  std::optional<Dictionary> handed;
  // The second argument offers the found-set choice. Choosing it hands the parsed dictionary to
  // the callback instead of editing the body.
  commands->SetFoundSetReplacer([&](const Dictionary& d) { handed = d; }, true);
  prompt.ExpectFilePath(path);
  findHost.dictionaryOptions = [](DictionaryOptionsModel& m) {
    m.target = DictionaryTarget::FoundSet;
    return true;
  };
  commands->RunCommand(cmd::kDictionaryReplace);
  ASSERT_TRUE(handed);
  // The handed dictionary holds both pairs.
  EXPECT_EQ(handed->pairs.size(), 2u);
  EXPECT_EQ(prompt.file_requests()[1].initialPath, dir.File("dic") + "/*.ADC");
  // The body is untouched when the found set takes the dictionary.
  EXPECT_EQ(Body(), "木箱の中の木箱\r\ncolour");

  prompt.ExpectFilePath(dir.File("dic/none.ADC"));
  commands->RunCommand(cmd::kDictionaryReplace);
  // A dictionary file that does not exist is reported with one message.
  EXPECT_EQ(prompt.message_texts(), (std::vector<std::string>{"ファイルが見つかりません"}));
}

}  // namespace
}  // namespace kibako::editor
