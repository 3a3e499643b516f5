// The user prompt of the command-line tool: messages go to the error stream, questions are
// answered without asking, file dialogs are cancelled.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/user_prompt.h"

namespace kibako::cli {

// Every message is written to `err` exactly as the program shows it, followed by a line break.
// A warning or an error marks the command as failed (failed()). A question is written to `err`
// with the answer chosen: its default answer, or with assumeYes the positive button (Yes, or Ok
// when the question has no Yes). The stream must outlive the prompt.
class TerminalPrompt final : public platform::UserPrompt {
 public:
  explicit TerminalPrompt(std::ostream& err, bool assumeYes = false) : err_(err), assumeYes_(assumeYes) {}

  using platform::UserPrompt::Ask;
  void Message(platform::MessageKind kind, std::string_view text) override;
  platform::Answer Ask(const platform::Question& question) override;
  std::optional<std::string> AskFilePath(const platform::FilePathRequest& request) override;

  void SetAssumeYes(bool assumeYes) { assumeYes_ = assumeYes; }
  bool assumeYes() const { return assumeYes_; }
  // True once a warning or an error has been shown.
  bool failed() const { return failed_; }

 private:
  std::ostream& err_;
  bool assumeYes_;
  bool failed_ = false;
};

}  // namespace kibako::cli
