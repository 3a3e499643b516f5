// The user prompt of the command-line tool: messages go to the error stream, questions are
// answered without asking, file dialogs are cancelled.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_prompt.h"

namespace kibako::cli {

// Every message is written to `err` exactly as the program shows it, followed by a line break.
// A warning or an error marks the command as failed (failed()). A question is written to `err`
// with the answer chosen (the button's own label when the question has labels): its default
// answer, or with assumeYes the positive button (Yes, or Ok when the question has no Yes). The
// stream must outlive the prompt.
class TerminalPrompt final : public platform::UserPrompt {
 public:
  // A question as it was answered.
  struct Asked {
    std::string caption;
    std::string text;
    platform::Answer answer;
  };

  explicit TerminalPrompt(std::ostream& err, bool assumeYes = false) : err_(err), assumeYes_(assumeYes) {}

  using platform::UserPrompt::Ask;
  void Message(platform::MessageKind kind, std::string_view text) override;
  platform::Answer Ask(const platform::Question& question) override;
  std::optional<std::string> AskFilePath(const platform::FilePathRequest& request) override;

  // Writes and records `question` with an answer that the caller chose for it (a policy of its
  // own, such as a bounded number of retries), and returns that answer.
  platform::Answer Answered(const platform::Question& question, platform::Answer answer);

  void SetAssumeYes(bool assumeYes) { assumeYes_ = assumeYes; }
  bool assumeYes() const { return assumeYes_; }
  // True once a warning or an error has been shown.
  bool failed() const { return failed_; }
  // Every question answered so far, in order.
  const std::vector<Asked>& asked() const { return asked_; }

 private:
  std::ostream& err_;
  bool assumeYes_;
  bool failed_ = false;
  std::vector<Asked> asked_;
};

}  // namespace kibako::cli
