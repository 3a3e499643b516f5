// Keys through the translator and the executor to the editing view of an open document: edits,
// undo, the modified flag, selections handed to the record, and a command not built yet.
#include "app/view_commands.h"

#include <gtest/gtest.h>

#include "app/command_state.h"
#include "app/document.h"
#include "app/document_commands.h"
#include "app/document_editor_host.h"
#include "app/key_bindings.h"
#include "app/key_code.h"
#include "app/key_translator.h"
#include "app/settings.h"
#include "editor/clipboard.h"
#include "scripted_app_prompt.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

class ViewCommandsTest : public ::testing::Test {
 protected:
  ViewCommandsTest() : profile_(dir_.File("config"), kSettingsKey) {
    // The don't-show flag is stored before the document opens.
    WriteInt(profile_, kOptDontShowUserInput, 1);
    const std::string path = dir_.File("v.KPM");
    storage::CKibFile::CreateDataFile(path, prompt_);
    {
      storage::CKibFile f(path, platform::OpenMode::ReadWrite, false, prompt_);
      f.Open();
      f.GoTo(0);
      storage::DataRecord r;
      r.AddKeyword("k");
      f.SaveCurrentTextBody(false, "abc\r\n", r);
    }
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    EXPECT_TRUE(doc_->OpenPath(path));
    host_ = std::make_unique<DocumentEditorHost>(*doc_, profile_, prompt_);
    // The view edits doc_->lines() directly, so the body text the tests read is the text the keys
    // changed.
    view_ = std::make_unique<editor::EditorView>(
        doc_->lines(), editor::EditorServices{prompt_, clipboard_, *host_}, editor::EditorOptions{});
    target_ = std::make_unique<ViewCommandTarget>(*view_);
    // The executor asks the document for its state each time through this lambda, so it always
    // checks the current state.
    executor_ = std::make_unique<CommandExecutor>(prompt_, [this] { return StateOf(*doc_); });
    BindEditorCommands(*executor_, *target_);
    // View commands and document commands are registered on the same executor, so menu ids of
    // either kind go through one Execute.
    RegisterDocumentCommands(executor_->handlers(), *doc_, prompt_);
  }

  // Presses a key as the editor widget would: translate, then execute.
  void Press(KeyCode code) {
    // Translate gives the command id bound to the key in the current state; an id of zero or less
    // means no command, and the key is dropped.
    const int id = translator_.Translate(code, StateOf(*doc_));
    if (id > 0) executor_->Execute(id, CommandSource::Key);
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  editor::MemoryClipboard clipboard_;
  std::unique_ptr<CUmeDoc> doc_;
  std::unique_ptr<DocumentEditorHost> host_;
  std::unique_ptr<editor::EditorView> view_;
  std::unique_ptr<ViewCommandTarget> target_;
  std::unique_ptr<CommandExecutor> executor_;
  CUmeCmd bindings_;
  // translator_ is built from bindings_, which is declared before it and so is initialized first.
  KeyTranslator translator_{bindings_};
};

TEST_F(ViewCommandsTest, KeysEditTheBodyAndUndoRestoresIt) {
  // Right moves the caret past "a", so Delete removes "b".
  Press(kVkRight);
  Press(kVkDelete);
  EXPECT_EQ(doc_->lines().BodyText(), "ac\r\n");
  EXPECT_TRUE(doc_->IsModified());
  // The undo goes through the executor as a menu command and restores the body that the key edit
  // changed.
  executor_->Execute(604, CommandSource::Menu);  // アンドゥ
  EXPECT_EQ(doc_->lines().BodyText(), "abc\r\n");
}

TEST_F(ViewCommandsTest, ASelectionBecomesTheTitleAndAKeyword) {
  // Two single-character selection steps from the start of the body select "ab".
  executor_->Execute(1208, CommandSource::Menu);  // 右へ範囲指定
  executor_->Execute(1208, CommandSource::Menu);
  ASSERT_TRUE(target_->HasSelection());
  executor_->Execute(1225, CommandSource::Menu);  // 指定範囲を表題に
  executor_->Execute(1226, CommandSource::Menu);  // 指定範囲を索引に
  EXPECT_EQ(doc_->record().title, "ab");
  // Index 1 because the record already holds the keyword "k" at index 0.
  EXPECT_EQ(doc_->record().keywords[1], "ab");
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(ViewCommandsTest, ACommandWithoutItsFunctionYetSaysSo) {
  // The executor reports NotAvailable, shows the not-yet-available message, and leaves the body as
  // it was.
  EXPECT_EQ(executor_->Execute(4000, CommandSource::Menu), ExecuteResult::NotAvailable);  // マクロ
  ASSERT_FALSE(prompt_.messages().empty());
  EXPECT_NE(prompt_.messages().back().find("この機能はまだ使えません"), std::string::npos);
  EXPECT_EQ(doc_->lines().BodyText(), "abc\r\n");
}

}  // namespace
}  // namespace kibako::app
