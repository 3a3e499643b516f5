// The application prompt for tests: the scripted prompt's questions and messages, and its
// expected dialogs for the application's own calls.
#pragma once

#include <string>

#include "app/app_prompt.h"
#include "support/scripted_prompt.h"

namespace kibako::testing {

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
  std::optional<int> AskRecordNumber(int) override { return script.TakeDialog<int>("RecordNumber"); }
  std::optional<app::UserNameResult> AskUserName(const app::UserNameRequest&) override {
    return script.TakeDialog<app::UserNameResult>("UserName");
  }
  std::optional<std::string> AskPassword(bool confirmMode) override {
    return script.TakeDialog<std::string>(confirmMode ? "PasswordConfirm" : "Password");
  }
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
