// The command-line tool's user prompt.
#include "cli/terminal_prompt.h"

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

}  // namespace

void TerminalPrompt::Message(platform::MessageKind kind, std::string_view text) {
  if (kind != platform::MessageKind::Information) failed_ = true;
  err_ << text << '\n';
  err_.flush();
}

Answer TerminalPrompt::Ask(const platform::Question& question) {
  Answer answer = question.defaultAnswer;
  if (assumeYes_) answer = HasYes(question.buttons) ? Answer::Yes : Answer::Ok;
  // Nobody can answer at a terminal run from a script, so the question is only recorded with
  // the answer that was taken for it.
  if (!question.caption.empty()) err_ << question.caption << ": ";
  err_ << question.text << " [" << AnswerLabel(answer) << "]\n";
  err_.flush();
  return answer;
}

std::optional<std::string> TerminalPrompt::AskFilePath(const platform::FilePathRequest&) {
  return std::nullopt;
}

}  // namespace kibako::cli
