// A user prompt for tests: expected questions answered from a script, every message recorded.
#pragma once

#include <any>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_prompt.h"

namespace kibako::testing {

// Questions and file dialogs must be expected in order (an unexpected one fails the test and is
// answered with Cancel); messages are recorded for exact-text assertions.
class ScriptedPrompt : public platform::UserPrompt {
 public:
  struct Shown {
    platform::MessageKind kind;
    std::string text;
  };

  ~ScriptedPrompt() override;

  // Expects a question whose text contains `textPart` and answers it.
  ScriptedPrompt& ExpectAsk(std::string textPart, platform::Answer answer);
  // Expects a file dialog and answers it with a path (nullopt: cancel).
  ScriptedPrompt& ExpectFilePath(std::optional<std::string> path);
  // Expects the dialog `name` (one of the AskXxx calls of a derived prompt interface) and
  // answers it with `result` (nullopt: cancel).
  template <typename Result>
  ScriptedPrompt& ExpectDialog(std::string name, std::optional<Result> result) {
    Step s;
    s.isFile = true;
    s.dialog = std::move(name);
    if (result) s.result = std::move(*result);
    script_.push_back(std::move(s));
    return *this;
  }
  // For fakes of derived prompt interfaces: takes the next scripted step, which must be the
  // dialog `name`, and returns its answer.
  template <typename Result>
  std::optional<Result> TakeDialog(std::string_view name) {
    dialogs_.emplace_back(name);
    if (script_.empty() || script_.front().dialog != name) {
      FailUnexpected(name);
      return std::nullopt;
    }
    Step s = std::move(script_.front());
    script_.pop_front();
    if (!s.result.has_value()) return std::nullopt;
    return std::any_cast<Result>(s.result);
  }
  const std::vector<std::string>& dialogs() const { return dialogs_; }

  void Message(platform::MessageKind kind, std::string_view text) override;
  platform::Answer Ask(const platform::Question& question) override;
  std::optional<std::string> AskFilePath(const platform::FilePathRequest& request) override;

  const std::vector<Shown>& messages() const { return messages_; }
  std::vector<std::string> message_texts() const;
  const std::vector<platform::Question>& questions() const { return questions_; }
  const std::vector<platform::FilePathRequest>& file_requests() const { return fileRequests_; }
  void ClearMessages() { messages_.clear(); }
  // True when every scripted expectation has been used.
  bool Done() const { return script_.empty(); }

 private:
  struct Step {
    bool isFile = false;
    std::string textPart;
    platform::Answer answer = platform::Answer::Cancel;
    std::optional<std::string> path;
    std::string dialog;  // empty: a question or the file dialog
    std::any result;
  };
  void FailUnexpected(std::string_view name);
  std::vector<std::string> dialogs_;
  std::deque<Step> script_;
  std::vector<Shown> messages_;
  std::vector<platform::Question> questions_;
  std::vector<platform::FilePathRequest> fileRequests_;
};

}  // namespace kibako::testing
