// The scripted prompt of the tests.
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

namespace kibako::testing {

// Any step still queued when the prompt is destroyed fails the test, named as a dialog, a file
// dialog or a question.
ScriptedPrompt::~ScriptedPrompt() {
  for (const Step& s : script_) {
    ADD_FAILURE() << "scripted " << (!s.dialog.empty() ? "dialog " + s.dialog : s.isFile ? "file dialog" : "question")
                  << " never came: " << s.textPart;
  }
}

ScriptedPrompt& ScriptedPrompt::ExpectAsk(std::string textPart, platform::Answer answer) {
  // Steps are consumed strictly in the order they were queued.
  script_.push_back(Step{false, std::move(textPart), answer, std::nullopt});
  return *this;
}

ScriptedPrompt& ScriptedPrompt::ExpectFilePath(std::optional<std::string> path) {
  // A file step carries Cancel only to fill the slot; AskFilePath returns just its path.
  script_.push_back(Step{true, {}, platform::Answer::Cancel, std::move(path)});
  return *this;
}

void ScriptedPrompt::Message(platform::MessageKind kind, std::string_view text) {
  // Messages are only recorded and never consume a script step.
  messages_.push_back(Shown{kind, std::string(text)});
}

platform::Answer ScriptedPrompt::Ask(const platform::Question& question) {
  // The question is recorded before the check, so an unexpected one still appears in questions_.
  questions_.push_back(question);
  // A file step at the front means the question came out of order; it is answered Cancel and the
  // step stays queued.
  if (script_.empty() || script_.front().isFile) {
    ADD_FAILURE() << "unexpected question: " << question.text
                  << (script_.empty() ? std::string() : " (expected " + script_.front().dialog + ")");
    return platform::Answer::Cancel;
  }
  // The step is copied because pop_front destroys the front element.
  Step s = script_.front();
  script_.pop_front();
  // The substring check is non-fatal, so a mismatched question still consumes its step and gets
  // the scripted answer.
  EXPECT_NE(question.text.find(s.textPart), std::string::npos)
      << "question \"" << question.text << "\" does not contain \"" << s.textPart << "\"";
  return s.answer;
}

std::optional<std::string> ScriptedPrompt::AskFilePath(const platform::FilePathRequest& request) {
  fileRequests_.push_back(request);
  // A file step that names a dialog is kept for that dialog and does not answer a plain file
  // request.
  if (script_.empty() || !script_.front().isFile || !script_.front().dialog.empty()) {
    ADD_FAILURE() << "unexpected file dialog: " << request.title;
    return std::nullopt;
  }
  Step s = script_.front();
  script_.pop_front();
  return s.path;
}

// Reports a dialog that has no scripted handler without consuming a step, and names the step that
// was expected instead.
void ScriptedPrompt::FailUnexpected(std::string_view name) {
  ADD_FAILURE() << "unexpected dialog: " << name
                << (script_.empty() ? std::string(" (script empty)")
                                    : " (expected " + (script_.front().dialog.empty() ? script_.front().textPart
                                                                                     : script_.front().dialog) + ")");
}

std::vector<std::string> ScriptedPrompt::message_texts() const {
  std::vector<std::string> out;
  // The texts keep the order in which they were shown, and their kinds are dropped.
  for (const Shown& m : messages_) out.push_back(m.text);
  return out;
}

}  // namespace kibako::testing
