// The application prompt for tests: the scripted prompt's questions and messages, and its
// expected dialogs for the application's own calls.
#pragma once

#include <string>
#include <utility>

#include "app/app_prompt.h"
#include "support/scripted_prompt.h"

namespace kibako::testing {

// Messages, questions and file paths go straight to the script. Each dialog takes the answer the
// test queued under that dialog's name. Beeps are counted and status texts collected for
// assertions.
class ScriptedAppPrompt : public app::AppPrompt {
 public:
  ScriptedPrompt script;
  std::vector<std::string> statusTexts;
  int beeps = 0;

  void Message(platform::MessageKind kind, std::string_view text) override { script.Message(kind, text); }
  platform::Answer Ask(const platform::Question& q) override { return script.Ask(q); }
  std::optional<std::string> AskFilePath(const platform::FilePathRequest& r) override {
    return script.AskFilePath(r);
  }
  std::optional<app::NewRecordChoice> AskNewRecord() override {
    return script.TakeDialog<app::NewRecordChoice>("NewRecord");
  }
  // The record number the dialog would open with is ignored; only the queued answer matters.
  std::optional<int> AskRecordNumber(int) override { return script.TakeDialog<int>("RecordNumber"); }
  // The line number dialog: what it was opened with is kept for assertions.
  std::optional<int> AskLineNumber(int current, int last) override {
    lineNumberAsked = {current, last};
    return script.TakeDialog<int>("LineNumber");
  }
  std::pair<int, int> lineNumberAsked{0, 0};
  std::optional<app::UserNameResult> AskUserName(const app::UserNameRequest&) override {
    return script.TakeDialog<app::UserNameResult>("UserName");
  }
  std::optional<std::string> AskPassword(bool confirmMode) override {
    // First entry and confirmation are taken under different names, so a test can script each on
    // its own.
    return script.TakeDialog<std::string>(confirmMode ? "PasswordConfirm" : "Password");
  }
  // The script says only whether the quit dialog was accepted. On acceptance the model is notified
  // and ticked once, and the result is true only when that tick reaches Accepted.
  bool RunQuitRequest(app::QuitRequestModel& model) override {
    const auto accepted = script.TakeDialog<bool>("QuitRequest");
    if (!accepted || !*accepted) return false;
    model.Notify();
    return model.Tick() == app::QuitRequestModel::State::Accepted;
  }
  void StatusText(std::string_view text) override { statusTexts.emplace_back(text); }
  void Beep() override { ++beeps; }

  std::vector<std::string> messages() const { return script.message_texts(); }
};

}  // namespace kibako::testing
