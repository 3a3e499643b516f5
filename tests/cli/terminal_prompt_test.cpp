// The command-line tool's prompt: messages to the error stream, questions answered unasked.
#include "cli/terminal_prompt.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/file_error.h"

namespace kibako::cli {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::MessageKind;

// An information message leaves the command successful, while the file error report marks it
// failed; every message lands on the error stream, the report as the path followed by the cause on
// its own line.
TEST(TerminalPromptTest, WarningsAndErrorsFailTheCommand) {
  std::ostringstream err;
  TerminalPrompt prompt(err);
  prompt.Message(MessageKind::Information, "お知らせ");
  EXPECT_FALSE(prompt.failed());
  platform::FileErrorReport(prompt, platform::FileErrorCause::DiskFull, "/x/y.KPM");
  EXPECT_TRUE(prompt.failed());
  EXPECT_EQ(err.str(), "お知らせ\n/x/y.KPM\nディスクがいっぱいです\n");
}

TEST(TerminalPromptTest, QuestionsTakeTheDefaultOrYes) {
  struct Case {
    Buttons buttons;
    Answer defaultAnswer;
    bool assumeYes;
    Answer expected;
  };
  // Without assumeYes the default comes back; with it the affirmative button is taken, Yes for
  // SaveDontSaveCancel as well, and Ok where Ok is the only button.
  const std::vector<Case> cases = {
      {Buttons::YesNo, Answer::No, false, Answer::No},
      {Buttons::YesNo, Answer::No, true, Answer::Yes},
      {Buttons::OkCancel, Answer::Cancel, false, Answer::Cancel},
      {Buttons::OkCancel, Answer::Cancel, true, Answer::Ok},
      {Buttons::Ok, Answer::Ok, true, Answer::Ok},
      {Buttons::SaveDontSaveCancel, Answer::Cancel, true, Answer::Yes},
      {Buttons::YesNoCancel, Answer::Yes, false, Answer::Yes},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    TerminalPrompt prompt(err, c.assumeYes);
    EXPECT_EQ(prompt.Ask("続けますか", c.buttons, c.defaultAnswer), c.expected);
    // Every question is echoed to the error stream as its text followed by the bracketed answer.
    EXPECT_EQ(err.str().rfind("続けますか [", 0), 0u) << err.str();
    EXPECT_FALSE(prompt.failed());
  }
  std::ostringstream err;
  TerminalPrompt prompt(err, true);
  // A file path is never answered unasked: even with assumeYes the prompt returns none.
  EXPECT_EQ(prompt.AskFilePath({}), std::nullopt);
}

TEST(TerminalPromptTest, QuestionsShowTheirOwnLabelsAndAreRecorded) {
  std::ostringstream err;
  TerminalPrompt prompt(err);
  platform::Question q;
  q.caption = "ファイル使用中";
  q.text = "書き込み中です";
  q.buttons = Buttons::OkCancel;
  q.defaultAnswer = Answer::Ok;
  q.labels = {"もう一度実行", "作業中止"};
  // The bracket shows the label given for the chosen button: the first label for Ok, the second
  // for Cancel.
  EXPECT_EQ(prompt.Ask(q), Answer::Ok);
  // Answered echoes and records an answer supplied by the caller and returns it unchanged.
  EXPECT_EQ(prompt.Answered(q, Answer::Cancel), Answer::Cancel);
  // A label missing from the list falls back to the button's usual name.
  EXPECT_EQ(prompt.Ask("続けますか", Buttons::YesNo, Answer::No), Answer::No);
  EXPECT_EQ(err.str(),
            "ファイル使用中: 書き込み中です [もう一度実行]\n"
            "ファイル使用中: 書き込み中です [作業中止]\n"
            "続けますか [いいえ]\n");
  // Every question is kept in asked(), with its caption, text and answer, in the order asked;
  // asking never marks the command failed.
  ASSERT_EQ(prompt.asked().size(), 3u);
  EXPECT_EQ(prompt.asked()[0].caption, "ファイル使用中");
  EXPECT_EQ(prompt.asked()[1].answer, Answer::Cancel);
  EXPECT_EQ(prompt.asked()[2].text, "続けますか");
  EXPECT_EQ(prompt.asked()[2].answer, Answer::No);
  EXPECT_FALSE(prompt.failed());
}

}  // namespace
}  // namespace kibako::cli
