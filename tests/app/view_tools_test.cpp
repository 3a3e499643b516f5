// The view tools and 新規追加 through the executor on an open data file: jumping to a line,
// paragraph word wrap under its setting, the marks of searched words on found records with their
// toggle, and storing the shown record as a new one.
#include "app/view_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_state.h"
#include "app/command_table.h"
#include "app/document.h"
#include "app/document_commands.h"
#include "app/document_editor_host.h"
#include "app/document_messages.h"
#include "app/search_settings.h"
#include "app/settings.h"
#include "app/view_commands.h"
#include "editor/clipboard.h"
#include "editor/marks.h"
#include "platform/cp932.h"
#include "scripted_app_prompt.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

class ViewToolsTest : public ::testing::Test {
 protected:
  // profile_ is built from dir_ in the initializer list, which works only because dir_ is declared
  // before profile_. The settings written here are in place before SetUp opens any document.
  ViewToolsTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteInt(profile_, kOptDontShowUserInput, 1);
    WriteInt(profile_, kKibOptAutoDate, 0);
    path_ = dir_.File("v.KPM");
    // The data file is created, then filled through a separate read-write engine object before any
    // document opens it.
    storage::CKibFile::CreateDataFile(path_, prompt_);
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    EXPECT_TRUE(f.Open());
    for (const char* body : {"alpha beta\r\ngamma delta\r\n\r\nnext para\r\nand more\r\n",
                             "a fox here\r\nno animal\r\nthe dog and the FOX\r\n"}) {
      // Each body is saved after GoTo(0) with the single keyword "k". The other tests rely on the
      // file then holding two records: record 1 with five lines in two paragraphs split by an
      // empty line, and record 2 with three lines.
      f.GoTo(0);
      storage::DataRecord r;
      r.AddKeyword("k");
      EXPECT_TRUE(f.SaveCurrentTextBody(false, body, r));
    }
  }

  void OpenDocument(const std::string& path) {
    // Whatever refers to a document goes before it.
    executor_.reset();
    target_.reset();
    view_.reset();
    host_.reset();
    doc_.reset();
    // Each call builds the whole chain anew on the file at path, from the document up to the
    // executor.
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    ASSERT_TRUE(doc_->OpenPath(path));
    host_ = std::make_unique<DocumentEditorHost>(*doc_, profile_, prompt_);
    view_ = std::make_unique<editor::EditorView>(
        doc_->lines(), editor::EditorServices{prompt_, clipboard_, *host_}, editor::EditorOptions{});
    target_ = std::make_unique<ViewCommandTarget>(*view_);
    // The state callback reads doc_ at each Execute, so a command is judged on the document as it
    // is at that moment.
    executor_ = std::make_unique<CommandExecutor>(prompt_, [this] { return StateOf(*doc_); });
    BindEditorCommands(*executor_, *target_);
    RegisterDocumentCommands(executor_->handlers(), *doc_, prompt_);
    // The repaint hook only counts calls; tests compare repaints_ before and after a command.
    RegisterViewToolCommands(executor_->handlers(), *view_, *doc_, prompt_, profile_,
                             ViewToolsHooks{[this] { ++repaints_; }});
  }

  void SetUp() override { OpenDocument(path_); }

  // Every command goes through the executor, so a command that is not allowed comes back as
  // ExecuteResult::Refused instead of running.
  ExecuteResult Run(int id) { return executor_->Execute(id, CommandSource::Menu); }

  // The indexes of the marked lines of the shown body.
  std::vector<int> MarkedLines() const {
    std::vector<int> marked;
    int i = 0;
    // Walks the document's line list from Head; i counts the nodes, so the indexes are 0-based.
    for (const auto* n = doc_->lines().Head(); n != nullptr; n = n->Next(), ++i) {
      if (editor::IsMarked(*n)) marked.push_back(i);
    }
    return marked;
  }

  std::string StoredBody(uint16_t number) {
    // A separate read-only engine object reads what is on disk, whatever the document holds
    // unsaved.
    storage::CKibFile f(path_, platform::OpenMode::Read, true, prompt_);
    EXPECT_TRUE(f.Open());
    // GoTo must return the number asked for; any other value fails the test.
    EXPECT_EQ(f.GoTo(number), number);
    std::string body;
    EXPECT_TRUE(f.ReadCurrentBodyText(&body));
    return body;
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  editor::MemoryClipboard clipboard_;
  std::string path_;
  // These members are destroyed in reverse declaration order: executor_ first, doc_ last of these
  // five, so nothing outlives what it refers to.
  std::unique_ptr<CUmeDoc> doc_;
  std::unique_ptr<DocumentEditorHost> host_;
  std::unique_ptr<editor::EditorView> view_;
  std::unique_ptr<ViewCommandTarget> target_;
  std::unique_ptr<CommandExecutor> executor_;
  // Counts calls of the repaint hooks given to RegisterViewToolCommands and SearchedKeyMarker.
  int repaints_ = 0;
};

TEST_F(ViewToolsTest, JumpToLineStartsAtTheCursorLineAndClampsTheNumber) {
  const int count = doc_->lines().Count();
  ASSERT_GE(count, 5);
  struct Case {
    int entered;
    int expectedLine;  // 0-based
  };
  // The entered number is 1-based. Entering 3 lands on index 2 and entering count lands on count -
  // 1 by plain conversion. Entering 0 is raised to the first line, and 99 is brought down to the
  // last line.
  for (const Case c : {Case{3, 2}, Case{0, 0}, Case{99, count - 1}, Case{count, count - 1}}) {
    Run(2);  // カーソルを右へ: the jump goes to the line's start whatever the column
    // Taken before the jump. The dialog must offer this line as a 1-based number along with the
    // line count, e.g. (3, count) once the first case has left the cursor on index 2.
    const int before = doc_->lines().CurrentLineIndex();
    prompt_.script.ExpectDialog<int>("LineNumber", c.entered);
    EXPECT_EQ(Run(cmd::kJumpToLine), ExecuteResult::Ran);
    EXPECT_EQ(prompt_.lineNumberAsked, std::make_pair(before + 1, count)) << c.entered;
    EXPECT_EQ(view_->Cursor().line, c.expectedLine) << c.entered;
    EXPECT_EQ(view_->Cursor().column, 0) << c.entered;
  }
  // Moving the cursor must not mark the document changed.
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(ViewToolsTest, JumpToLineCancelledMovesNothingAndUndoWalksBack) {
  prompt_.script.ExpectDialog<int>("LineNumber", std::nullopt);
  const size_t steps = view_->undo().Count();
  Run(cmd::kJumpToLine);
  EXPECT_EQ(view_->Cursor().line, 0);
  EXPECT_EQ(view_->undo().Count(), steps);

  prompt_.script.ExpectDialog<int>("LineNumber", 4);
  Run(cmd::kJumpToLine);
  EXPECT_EQ(view_->Cursor().line, 3);
  Run(604);  // アンドゥ
  EXPECT_EQ(view_->Cursor().line, 0);
}

TEST_F(ViewToolsTest, WordWrapFormatsOnlyWithTheSettingOn) {
  const std::string original = doc_->lines().BodyText();
  struct Case {
    int command;
    bool wordWrap;
    std::string body;
  };
  // With the setting off, both commands run but leave the text alone. With it on,
  // kWordWrapParagraph joins only the cursor's paragraph, while kWordWrap joins every paragraph.
  const std::vector<Case> cases = {
      {cmd::kWordWrap, false, original},
      {cmd::kWordWrapParagraph, false, original},
      // The cursor's paragraph only: the one after the empty line stays.
      {cmd::kWordWrapParagraph, true, "alpha beta gamma delta\r\n\r\nnext para\r\nand more\r\n"},
      {cmd::kWordWrap, true, "alpha beta gamma delta\r\n\r\nnext para and more\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case starts from the stored record 1, reloaded and handed to the view again, so
    // formatting from an earlier case does not carry over.
    ASSERT_TRUE(doc_->Reload());
    view_->BodyReplaced();
    WriteInt(profile_, kOptWordWrap, c.wordWrap ? 1 : 0);
    const int repaints = repaints_;
    EXPECT_EQ(Run(c.command), ExecuteResult::Ran);
    EXPECT_EQ(doc_->lines().BodyText(), c.body);
    EXPECT_EQ(doc_->IsModified(), c.wordWrap);
    // Exactly one repaint when the text was formatted, none otherwise.
    EXPECT_EQ(repaints_ - repaints, c.wordWrap ? 1 : 0);
    if (c.wordWrap) {
      // Formatting leaves no undo steps behind.
      EXPECT_EQ(view_->undo().Count(), 0u);
    }
    // Cleared so that the next case starts from an unmodified document.
    doc_->SetModified(false);
  }
}

TEST_F(ViewToolsTest, WordWrapAndAddNewAreRefusedOnAReferenceOnlyDocument) {
  WriteInt(profile_, kOptWordWrap, 1);
  // Write permission is taken away before reopening, which makes the reopened document
  // reference-only.
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  OpenDocument(path_);
  ASSERT_TRUE(doc_->IsReferenceOnly());
  EXPECT_EQ(Run(cmd::kWordWrap), ExecuteResult::Refused);
  EXPECT_EQ(Run(cmd::kAddNew), ExecuteResult::Refused);
  // Called directly on the document, it also refuses and stores nothing.
  EXPECT_FALSE(doc_->AddAsNewRecord());
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(doc_->RecordCount(), 2);
  // Puts write permission back on the file afterwards.
  chmod(path_.c_str(), 0644);
}

TEST_F(ViewToolsTest, SearchedKeysLeaveOutNegativeAndDateKeys) {
  search::SearchKeysValues v;
  // Each key is text, a comma and a number. Only the last comma splits, so "a,b,1" keeps the text
  // "a,b".
  v.keys[0] = "fox,0";
  v.keys[1] = "dog,2";                                     // negative
  v.keys[2] = "a,b,1";                                     // priority; the text holds a comma
  v.keys[3] = platform::Cp932Literal("日付2026年12月13日,0");  // a date
  v.keys[4] = "fox,1";                                     // the same text again
  // The result keeps keys in order of first appearance. The negative key, the date key and the
  // repeated "fox" are left out.
  EXPECT_EQ(SearchedKeysForMarks(v), (std::vector<std::string>{"fox", "a,b"}));
}

TEST_F(ViewToolsTest, FoundRecordsGetTheirKeyLinesMarkedWhileTheSettingIsOn) {
  WriteCp932(profile_, SearchKeySetting(0), "fox,0");
  WriteCp932(profile_, SearchKeySetting(1), "dog,2");
  // With case ignored, "FOX" on the third line of record 2 counts as "fox".
  WriteInt(profile_, kSearchDstCase, 0);  // the search ignored case
  SearchedKeyMarker marker(*doc_, profile_, [this] { ++repaints_; });

  EXPECT_TRUE(ToggleMarkKeys(profile_, prompt_));
  EXPECT_EQ(ReadInt(profile_, kOptMarkKeys), 1);  // written at once
  // Record 2 is now shown but outside the found state, so the setting alone marks nothing.
  ASSERT_TRUE(doc_->MoveNext());                  // not in the found state: nothing marked
  EXPECT_TRUE(MarkedLines().empty());

  doc_->file()->AddFound(2);
  ASSERT_TRUE(doc_->EnterFoundState(1));
  EXPECT_EQ(MarkedLines(), (std::vector<int>{0, 2}));
  EXPECT_GE(repaints_, 1);

  // Turned off with the menu command: the next record shown gets no marks.
  EXPECT_EQ(Run(cmd::kMarkSearchedKeys), ExecuteResult::Ran);
  EXPECT_EQ(ReadInt(profile_, kOptMarkKeys), 0);
  // Reloading shows the record again, now without marks.
  ASSERT_TRUE(doc_->Reload());
  EXPECT_TRUE(MarkedLines().empty());

  // Turned on again while the found record is shown: its lines are marked at once.
  EXPECT_EQ(Run(cmd::kMarkSearchedKeys), ExecuteResult::Ran);
  // The marks come back without any reload.
  EXPECT_EQ(MarkedLines(), (std::vector<int>{0, 2}));
}

TEST_F(ViewToolsTest, ClearScreenRepaintsAndKeepsTheText) {
  const std::string body = doc_->lines().BodyText();
  EXPECT_EQ(Run(cmd::kClearScreen), ExecuteResult::Ran);
  // Exactly one repaint for the command.
  EXPECT_EQ(repaints_, 1);
  EXPECT_EQ(doc_->lines().BodyText(), body);
}

TEST_F(ViewToolsTest, AddNewStoresTheShownRecordAsANewOneAndLeavesTheOriginal) {
  // Record 1 is made found and shown in the found state before it is edited.
  doc_->file()->AddFound(1);
  ASSERT_TRUE(doc_->EnterFoundState(1));
  const std::string original = doc_->lines().BodyText();
  Run(2);     // カーソルを右へ
  Run(101);   // 一文字削除: a changed record, saved into the new one without a question
  const std::string changed = doc_->lines().BodyText();
  ASSERT_NE(changed, original);
  ASSERT_TRUE(doc_->IsModified());

  EXPECT_EQ(Run(cmd::kAddNew), ExecuteResult::Ran);
  // Storing the new record leaves the found state. The new record becomes number 3, and the
  // document is unmodified with its keyword kept.
  EXPECT_FALSE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->CurrentRecordNumber(), 3);
  EXPECT_EQ(doc_->RecordCount(), 3);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(StoredBody(3), changed);
  // Record 1 on disk keeps its first body; only the new record holds the edit.
  EXPECT_EQ(StoredBody(1), original);
  EXPECT_EQ(doc_->record().keywords[0], "k");
  // No question or message was shown for the changed record.
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(ViewToolsTest, AddNewWithoutKeywordsStaysAModifiedNewRecord) {
  // With the first keyword empty, the add stops with kNoKeyword. The document stays on an unsaved
  // record numbered 0, still modified, and no record is added.
  doc_->record().keywords[0].clear();
  EXPECT_EQ(Run(cmd::kAddNew), ExecuteResult::Ran);
  EXPECT_EQ(prompt_.messages().back(), docmsg::kNoKeyword);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 0);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(doc_->RecordCount(), 2);
  // The shown text is still that of record 1.
  EXPECT_EQ(doc_->lines().BodyText(), StoredBody(1));
}

}  // namespace
}  // namespace kibako::app
