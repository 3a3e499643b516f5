// The state check, the executor with its handler registry and paste rule, and the document
// commands run through it on a real data file.
#include "app/command_executor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/command_messages.h"
#include "app/document_commands.h"
#include "app/key_translator.h"
#include "app/settings.h"
#include "scripted_app_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

// Each case pairs a command and one DocumentState with the refusal CheckCommand must give. Where
// flags overlap, the order of checks decides: a placeholder that is also encrypted-locked gives
// Placeholder, not Encrypted.
TEST(CommandStateTest, FlagsDecideInEveryState) {
  const DocumentState open{.dataFileOpen = true};
  const DocumentState none{};
  const DocumentState readOnly{.dataFileOpen = true, .referenceOnly = true};
  const DocumentState inUse{.dataFileOpen = true, .currentInUse = true};
  const DocumentState placeholder{.dataFileOpen = true, .placeholder = true};
  const DocumentState second{.dataFileOpen = true, .secondState = true};
  const DocumentState encrypted{.dataFileOpen = true, .placeholder = true, .encryptedLocked = true};
  struct Case {
    std::string_view what;
    int id;
    DocumentState state;
    Refusal expected;
  };
  // The state without a data file stands for plain text being edited: 一文字削除 and データを保存 pass there,
  // 新規追加 gets NoDataFile, and 308 is not in the table at all. The positional state with every flag
  // true shows that 3000 needs nothing.
  const Case cases[] = {
      {"前のデータへ on a reference-only document", 701, readOnly, Refusal::None},
      {"編集中のデータ削除 on a reference-only document", 717, readOnly, Refusal::ReadOnly},
      {"編集中のデータ削除 on a record in use elsewhere", 717, inUse, Refusal::ReadOnly},
      {"新規追加 with a placeholder body", 706, placeholder, Refusal::Placeholder},
      {"新規追加 on a locked encrypted record", 706, encrypted, Refusal::Placeholder},
      {"新規追加 on a locked encrypted text", 706, {.dataFileOpen = true, .encryptedLocked = true},
       Refusal::Encrypted},
      {"新規追加 without a data file", 706, none, Refusal::NoDataFile},
      {"新規追加 in the second state", 706, second, Refusal::SecondState},
      {"新規追加 on an ordinary record", 706, open, Refusal::None},
      {"一文字削除 on a placeholder", 101, placeholder, Refusal::Placeholder},
      {"一文字削除 in a text file", 101, none, Refusal::None},
      {"一文字削除 on a record in use elsewhere", 101, inUse, Refusal::ReadOnly},
      {"データを保存 in a text file", 402, none, Refusal::None},
      {"データを保存 reference-only", 402, readOnly, Refusal::ReadOnly},
      {"範囲クリア everywhere", 3000, {true, true, true, true, true, true}, Refusal::None},
      {"編集データのﾃｷｽﾄ変換 on a placeholder", 721, placeholder, Refusal::Placeholder},
      {"編集データのﾃｷｽﾄ変換 in the second state", 721, second, Refusal::None},
      {"ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み on binary data", 709, placeholder, Refusal::None},
      {"添付ファイル on a placeholder", 740, placeholder, Refusal::Placeholder},
      {"no such command", 308, open, Refusal::UnknownCommand},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckCommand(c.id, c.state), c.expected) << c.what;
}

// A view's editor side that records the commands it is handed.
class FakeEditor : public EditorCommandTarget {
 public:
  // Records each call's id and repeat flag. It declines every Find-group command with NotAvailable
  // and accepts the rest, so tests see both outcomes.
  CommandOutcome RunEditorCommand(const CommandCall& call) override {
    ran.push_back(call.command.id);
    repeats.push_back(call.repeat);
    return call.command.group == CommandGroup::Find ? CommandOutcome::NotAvailable : CommandOutcome::Done;
  }
  bool HasSelection() const override { return selection; }

  std::vector<int> ran;
  std::vector<bool> repeats;
  bool selection = false;
};

class ExecutorTest : public ::testing::Test {
 protected:
  // The callback reads state_ on each call, so a test changes the state by assigning state_ fields
  // before Execute; state_ is declared before executor_.
  ExecutorTest() : executor_(prompt_, [this] { return state_; }) {}

  testing::ScriptedPrompt prompt_;
  DocumentState state_{.dataFileOpen = true};
  CommandExecutor executor_;
};

// With no handlers registered and a data file open, every table command passes the state check and
// ends NotAvailable. Each shows one Information message: its name, a newline, then the
// not-available text.
TEST_F(ExecutorTest, EveryCommandWithoutAHandlerSaysSoAndNothingElse) {
  for (const CommandInfo& c : CommandTable()) {
    EXPECT_EQ(executor_.Execute(c.id, CommandSource::Menu), ExecuteResult::NotAvailable) << c.name;
  }
  const auto& shown = prompt_.messages();
  ASSERT_EQ(shown.size(), static_cast<size_t>(kCommandCount));
  EXPECT_EQ(shown[0].kind, platform::MessageKind::Information);
  EXPECT_EQ(shown[0].text, "カーソルを左へ\nこの機能はまだ使えません");
  EXPECT_EQ(shown[171].text, "マクロの実行9\nこの機能はまだ使えません");
}

// Lookup order: a handler registered for the id wins over its group's handler, and the repeat flag
// reaches the handler.
TEST_F(ExecutorTest, HandlersByIdWinOverGroups) {
  std::vector<std::string> calls;
  executor_.handlers().RegisterGroup(CommandGroup::Document, [&](const CommandCall& call) {
    calls.push_back("group " + std::to_string(call.command.id));
    return CommandOutcome::Done;
  });
  executor_.handlers().Register(702, [&](const CommandCall& call) {
    calls.push_back("own " + std::to_string(call.command.id) + (call.repeat ? " repeat" : ""));
    return CommandOutcome::Done;
  });
  EXPECT_EQ(executor_.Execute(701, CommandSource::Key), ExecuteResult::Ran);
  EXPECT_EQ(executor_.Execute(702, CommandSource::Key, true), ExecuteResult::Ran);
  // Menu ids map to command ids: 32805 reaches 702's own handler without the repeat flag. An
  // unknown id, in either form, gives UnknownCommand and shows no message.
  EXPECT_EQ(executor_.ExecuteMenu(32805), ExecuteResult::Ran);          // 次のデータへ's item
  EXPECT_EQ(executor_.ExecuteMenu(99999), ExecuteResult::UnknownCommand);
  EXPECT_EQ(executor_.Execute(-1, CommandSource::Macro), ExecuteResult::UnknownCommand);
  EXPECT_EQ(calls, (std::vector<std::string>{"group 701", "own 702 repeat", "own 702"}));
  // Registering nullptr drops the id's handler, so 702 falls back to the Document group handler.
  executor_.handlers().Register(702, nullptr);  // back to the group
  EXPECT_EQ(executor_.Execute(702, CommandSource::Key), ExecuteResult::Ran);
  EXPECT_EQ(calls.back(), "group 702");
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(ExecutorTest, RefusedCommandsReachNoHandlerAndShowNothing) {
  int calls = 0;
  executor_.handlers().RegisterGroup(CommandGroup::Document, [&](const CommandCall&) {
    ++calls;
    return CommandOutcome::Done;
  });
  state_.referenceOnly = true;
  // IsAllowed answers the state check alone, without running anything.
  EXPECT_FALSE(executor_.IsAllowed(717));
  EXPECT_TRUE(executor_.IsAllowed(701));
  EXPECT_EQ(executor_.Execute(717, CommandSource::Menu), ExecuteResult::Refused);
  // A refusal is silent and comes before handler lookup: 101 has no handler at all, yet it gives
  // Refused rather than NotAvailable with a message.
  EXPECT_EQ(executor_.Execute(101, CommandSource::Macro), ExecuteResult::Refused);  // no handler either
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(ExecutorTest, EditorGroupsGoToTheView) {
  FakeEditor editor;
  // BindEditorCommands routes the editor groups to the target, so 1 and 1204 reach the fake.
  BindEditorCommands(executor_, editor);
  EXPECT_EQ(executor_.Execute(1, CommandSource::Key, true), ExecuteResult::Ran);
  EXPECT_EQ(executor_.Execute(1204, CommandSource::Menu), ExecuteResult::Ran);
  // The view declines what it does not have yet; an auto-repeated key tells only once.
  EXPECT_EQ(executor_.Execute(302, CommandSource::Key, true), ExecuteResult::NotAvailable);
  EXPECT_TRUE(prompt_.messages().empty());
  EXPECT_EQ(executor_.Execute(302, CommandSource::Key, false), ExecuteResult::NotAvailable);
  EXPECT_EQ(prompt_.message_texts(), (std::vector<std::string>{"文字検索\nこの機能はまだ使えません"}));
  // 704 is not routed to the editor. With no handler it ends NotAvailable, and the fake never sees
  // it.
  EXPECT_EQ(executor_.Execute(704, CommandSource::Key), ExecuteResult::NotAvailable);  // not the view's
  EXPECT_EQ(editor.ran, (std::vector<int>{1, 1204, 302, 302}));
  EXPECT_EQ(editor.repeats, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ExecutorTest, PasteReplacesTheSelectionInStandardBlockDeletion) {
  FakeEditor editor;
  BindEditorCommands(executor_, editor);
  struct Case {
    std::string_view what;
    bool stdBlkDel;
    bool selection;
    CommandSource source;
    std::vector<int> ran;
  };
  // With standard block deletion on and a selection, a paste from a key or menu first runs 612 and
  // then the paste, 603. The option off, no selection, or a macro source each runs 603 alone.
  const Case cases[] = {
      {"key with a selection", true, true, CommandSource::Key, {612, 603}},
      {"menu with a selection", true, true, CommandSource::Menu, {612, 603}},
      {"option off", false, true, CommandSource::Key, {603}},
      {"no selection", true, false, CommandSource::Key, {603}},
      {"macro call", true, true, CommandSource::Macro, {603}},
  };
  for (const Case& c : cases) {
    // Only ran is cleared between cases; the binding stays, so each case sees just its own calls.
    editor.ran.clear();
    editor.selection = c.selection;
    executor_.SetStandardBlockDeletion(c.stdBlkDel);
    EXPECT_EQ(executor_.Execute(cmd::kPaste, c.source), ExecuteResult::Ran) << c.what;
    EXPECT_EQ(editor.ran, c.ran) << c.what;
  }
}

// ---- The document commands on a real data file ----

class DocumentCommandsTest : public ::testing::Test {
 protected:
  DocumentCommandsTest()
      : profile_(dir_.File("config"), kSettingsKey),
        executor_(prompt_, [this] { return doc_ ? StateOf(*doc_) : DocumentState{}; }),
        translator_(bindings_) {
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    path_ = dir_.File("data.KPM");
  }
  ~DocumentCommandsTest() override {
    // Closes the data file while all members, the prompt included, still exist.
    if (doc_) doc_->CloseFile();
  }

  // Builds a data file of n records titled t1 to tn, each with keyword k and a signature built
  // from its body. GoTo(0) before each save stores a new record, so the file ends with n records.
  void MakeDataFile(int n) {
    ASSERT_TRUE(storage::CKibFile::CreateDataFile(path_, prompt_));
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    for (int i = 1; i <= n; ++i) {
      f.GoTo(0);
      storage::DataRecord r;
      r.title = "t" + std::to_string(i);
      r.AddKeyword("k");
      const std::string body = "body " + std::to_string(i) + "\r\n";
      r.signature = search::BuildRecordSignature(body, r);
      ASSERT_TRUE(f.SaveCurrentTextBody(false, body, r));
    }
  }

  void Open() {
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    // An ASSERT inside a helper only leaves the helper; the calling test carries on.
    ASSERT_TRUE(doc_->OpenPath(path_));
    // Registered only once doc_ exists, because the handlers are bound to this document.
    RegisterDocumentCommands(executor_.handlers(), *doc_, prompt_);
  }

  // A key stroke as the view handles it: translated, then executed with the key's repeat flag.
  ExecuteResult Key(KeyCode code) {
    const int id = translator_.Translate(code, StateOf(*doc_));
    // Translate returns 0 or less when the stroke runs no command, such as a pending first stroke;
    // this helper reports that as Refused.
    if (id <= 0) return ExecuteResult::Refused;
    return executor_.Execute(id, CommandSource::Key);
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  std::unique_ptr<CUmeDoc> doc_;
  CommandExecutor executor_;
  CUmeCmd bindings_;
  KeyTranslator translator_;
  std::string path_;
};

TEST_F(DocumentCommandsTest, KeysAndMenusMoveThroughTheRecords) {
  MakeDataFile(3);
  Open();
  EXPECT_EQ(Key(Ctrl(kVkDown)), ExecuteResult::Ran);            // 次のデータへ
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
  EXPECT_EQ(Key(Ctrl('O')), ExecuteResult::Refused);            // pending first stroke
  EXPECT_EQ(Key(Ctrl('L')), ExecuteResult::Ran);                // 最後のデータへ
  EXPECT_EQ(doc_->CurrentRecordNumber(), 3);
  EXPECT_EQ(executor_.ExecuteMenu(32806), ExecuteResult::Ran);  // 先頭のデータへ
  EXPECT_EQ(doc_->CurrentRecordNumber(), 1);
  // 前のデータへ on record 1 wraps around to the last record, 3.
  EXPECT_EQ(Key(Ctrl(kVkUp)), ExecuteResult::Ran);              // 前のデータへ wraps
  EXPECT_EQ(doc_->CurrentRecordNumber(), 3);
  // Scripted dialogs answer by name in order: RecordNumber gives 2, and NewScreen leaves the
  // document at record number 0.
  prompt_.script.ExpectDialog<int>("RecordNumber", 2);
  EXPECT_EQ(executor_.Execute(cmd::kJumpToData, CommandSource::Macro), ExecuteResult::Ran);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
  prompt_.script.ExpectDialog<NewRecordChoice>("NewRecord", NewRecordChoice::NewScreen);
  EXPECT_EQ(executor_.Execute(cmd::kNewData, CommandSource::Menu), ExecuteResult::Ran);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 0);
  // Done confirms that every scripted dialog was used.
  EXPECT_TRUE(prompt_.script.Done());
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(DocumentCommandsTest, DeleteAndRestoreThroughTheExecutor) {
  MakeDataFile(2);
  Open();
  EXPECT_EQ(executor_.Execute(cmd::kDeleteCurrent, CommandSource::Menu), ExecuteResult::Ran);
  EXPECT_TRUE(doc_->IsCurrentDeleted());
  EXPECT_EQ(executor_.Execute(cmd::kRestoreCurrent, CommandSource::Menu), ExecuteResult::Ran);
  EXPECT_FALSE(doc_->IsCurrentDeleted());
  // 該当データの削除 without a found set: the document's own message.
  EXPECT_EQ(executor_.Execute(cmd::kDeleteFound, CommandSource::Menu), ExecuteResult::Ran);
  // The handler still returns Ran; the message comes from the document, not from the executor's
  // not-available text.
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{"削除するデータが絞り込まれていません。"}));
  // 新規追加 stores the shown record again as a new one.
  prompt_.script.ClearMessages();
  // With two records in the file, the stored copy becomes record 3.
  EXPECT_EQ(executor_.Execute(cmd::kAddNew, CommandSource::Menu), ExecuteResult::Ran);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 3);
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(DocumentCommandsTest, AReferenceOnlyDocumentMovesButDoesNotDelete) {
  MakeDataFile(2);
  // A file made read-only before opening is opened reference-only. Deleting is then refused
  // silently, while moving still works.
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  Open();
  ASSERT_TRUE(doc_->IsReferenceOnly());
  EXPECT_EQ(executor_.Execute(cmd::kDeleteCurrent, CommandSource::Menu), ExecuteResult::Refused);
  EXPECT_FALSE(doc_->IsCurrentDeleted());
  EXPECT_EQ(Key(Ctrl('K')), ExecuteResult::Refused);
  EXPECT_EQ(Key(Ctrl('S')), ExecuteResult::Refused);            // データを保存 lacks R
  EXPECT_EQ(Key(Ctrl(kVkDown)), ExecuteResult::Ran);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(DocumentCommandsTest, SavingATextAsksForANameWhenItHasNone) {
  // No data file is opened: doc_ holds only text lines, so the save goes through a save dialog,
  // and the chosen path becomes the document's path.
  doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
  RegisterDocumentCommands(executor_.handlers(), *doc_, prompt_);
  doc_->lines().LoadLines("hello\r\n");
  doc_->SetModified();
  const std::string target = dir_.File("new.txt");
  prompt_.script.ExpectFilePath(target);
  EXPECT_EQ(executor_.Execute(cmd::kSaveData, CommandSource::Key), ExecuteResult::Ran);
  EXPECT_EQ(testing::ReadFileBytes(target), "hello\r\n");
  EXPECT_EQ(doc_->path(), target);
  ASSERT_EQ(prompt_.script.file_requests().size(), 1u);
  EXPECT_EQ(prompt_.script.file_requests()[0].title, "名前を付けて保存");
  EXPECT_TRUE(prompt_.script.file_requests()[0].save);
  // Data-file commands are refused in a text.
  EXPECT_EQ(executor_.Execute(cmd::kNextData, CommandSource::Key), ExecuteResult::Refused);
}

}  // namespace
}  // namespace kibako::app
