// The command-line tool's user prompt.
#include "cli/terminal_prompt.h"

#include <array>

namespace kibako::cli {

using platform::Answer;
using platform::Buttons;

namespace {

std::string_view AnswerLabel(Answer answer) {
  switch (answer) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "キャンセル";
    case Answer::Yes: return "はい";
    case Answer::No: return "いいえ";
  }
  return "キャンセル";
}

bool HasYes(Buttons buttons) {
  return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ||
         buttons == Buttons::SaveDontSaveCancel;
}

// The place of an answer among the buttons of a set, which is the index of its label; -1 when
// the set has no such button.
int ButtonIndex(Buttons buttons, Answer answer) {
  std::array<Answer, 3> order{};
  size_t count = 0;
  switch (buttons) {
    case Buttons::Ok: order = {Answer::Ok}; count = 1; break;
    case Buttons::OkCancel: order = {Answer::Ok, Answer::Cancel}; count = 2; break;
    case Buttons::YesNo: order = {Answer::Yes, Answer::No}; count = 2; break;
    case Buttons::YesNoCancel:
    case Buttons::SaveDontSaveCancel: order = {Answer::Yes, Answer::No, Answer::Cancel}; count = 3; break;
  }
  for (size_t i = 0; i < count; ++i) {
    if (order[i] == answer) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void TerminalPrompt::Message(platform::MessageKind kind, std::string_view text) {
  if (kind != platform::MessageKind::Information) failed_ = true;
  err_ << text << '\n';
  err_.flush();
}

Answer TerminalPrompt::Ask(const platform::Question& question) {
  Answer answer = question.defaultAnswer;
  if (assumeYes_) answer = HasYes(question.buttons) ? Answer::Yes : Answer::Ok;
  return Answered(question, answer);
}

Answer TerminalPrompt::Answered(const platform::Question& question, Answer answer) {
  // Nobody can answer at a terminal run from a script, so the question is only recorded with
  // the answer that was taken for it.
  std::string label(AnswerLabel(answer));
  const int index = ButtonIndex(question.buttons, answer);
  if (index >= 0 && static_cast<size_t>(index) < question.labels.size()) label = question.labels[index];
  if (!question.caption.empty()) err_ << question.caption << ": ";
  err_ << question.text << " [" << label << "]\n";
  err_.flush();
  asked_.push_back({question.caption, question.text, answer});
  return answer;
}

std::optional<std::string> TerminalPrompt::AskFilePath(const platform::FilePathRequest&) {
  return std::nullopt;
}

}  // namespace kibako::cli
