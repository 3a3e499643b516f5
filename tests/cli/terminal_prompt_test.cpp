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
    EXPECT_EQ(err.str().rfind("続けますか [", 0), 0u) << err.str();
    EXPECT_FALSE(prompt.failed());
  }
  std::ostringstream err;
  TerminalPrompt prompt(err, true);
  EXPECT_EQ(prompt.AskFilePath({}), std::nullopt);
}

}  // namespace
}  // namespace kibako::cli
