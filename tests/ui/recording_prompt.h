// An application prompt for the window tests: records every message and answers each question
// and dialog from a queue of canned answers (defaults when the queue is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/app_prompt.h"

namespace kibako::ui::test {

class RecordingPrompt final : public app::AppPrompt {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::deque<platform::Answer> answers;
  std::deque<app::NewRecordChoice> newRecordChoices;
  int beeps = 0;

  void Message(platform::MessageKind, std::string_view text) override { messages.emplace_back(text); }
  platform::Answer Ask(const platform::Question& q) override {
    questions.push_back(q.text);
    if (answers.empty()) return q.defaultAnswer;
    const platform::Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> AskFilePath(const platform::FilePathRequest&) override { return std::nullopt; }
  std::optional<app::NewRecordChoice> AskNewRecord() override {
    if (newRecordChoices.empty()) return std::nullopt;
    const app::NewRecordChoice c = newRecordChoices.front();
    newRecordChoices.pop_front();
    return c;
  }
  std::optional<int> AskRecordNumber(int) override { return std::nullopt; }
  // The line number dialog answers from `lineNumbers` (cancel when empty).
  std::deque<int> lineNumbers;
  std::optional<int> AskLineNumber(int, int) override {
    if (lineNumbers.empty()) return std::nullopt;
    const int n = lineNumbers.front();
    lineNumbers.pop_front();
    return n;
  }
  std::optional<app::UserNameResult> AskUserName(const app::UserNameRequest& r) override {
    return app::UserNameResult{r.userName, r.dontShowAgain};
  }
  std::optional<std::string> AskPassword(bool) override { return std::nullopt; }
  bool RunQuitRequest(app::QuitRequestModel&) override { return false; }
  void Beep() override { ++beeps; }
};

}  // namespace kibako::ui::test
