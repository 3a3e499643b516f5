// Shared use of a data file by the command-line tool.
#include "cli/shared_use.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/quit_request_model.h"
#include "app/settings.h"
#include "cli/cli_messages.h"
#include "cli/command_support.h"

namespace kibako::cli {

using platform::Answer;

namespace {

// The prompt of one save's write lock. The lock asks "ファイル使用中" after every round of
// attempts, and the program's default answer is another round; a run without a user would
// then wait for ever. Here the first question gives up unless --yes was given, and --yes buys a
// bounded number of further rounds.
class WriteLockPrompt final : public platform::UserPrompt {
 public:
  explicit WriteLockPrompt(TerminalPrompt& terminal)
      : terminal_(terminal), retriesLeft_(terminal.assumeYes() ? kWriteLockExtraRounds : 0) {}

  void Message(platform::MessageKind kind, std::string_view text) override { terminal_.Message(kind, text); }
  Answer Ask(const platform::Question& question) override {
    const bool retry = retriesLeft_ > 0;
    if (retry) --retriesLeft_;
    return terminal_.Answered(question, retry ? Answer::Ok : Answer::Cancel);
  }
  std::optional<std::string> AskFilePath(const platform::FilePathRequest&) override { return std::nullopt; }

 private:
  TerminalPrompt& terminal_;
  int retriesLeft_;
};

}  // namespace

std::string ResolveUserName(const std::optional<std::string>& given, const platform::ProfileStore& store) {
  if (given && !given->empty()) return *given;
  std::string name = app::ReadString(store, app::kOptUserName);
  if (!name.empty()) return name;
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  return {};
}

WriterSession::WriterSession(CommandContext& ctx, const std::string& mainPath)
    : ctx_(ctx), session_(mainPath, ctx.defaultUser, ctx.prompt, ctx.fs, *ctx.shareClock) {}

bool WriterSession::WithWriteLock(const std::function<bool()>& save) {
  WriteLockPrompt prompt(ctx_.prompt);
  app::WriteLockGuard lock(session_.share(), prompt, session_.userName());
  if (!lock.held()) {
    // The program gives up silently after 作業中止; a script needs the reason.
    Error(ctx_, msg::kWriteLockGivenUp);
    return false;
  }
  return save();
}

bool WriterSession::EnterExclusive() {
  app::QuitRequestModel model(session_.share(), session_.userName(), ctx_.prompt);
  switch (model.Start()) {
    case app::QuitRequestModel::State::Accepted:
      maintenance_.emplace(session_.share());
      return true;
    case app::QuitRequestModel::State::Asking: {
      // Nobody is asked to quit from a script: the operation is refused with the names instead.
      std::string text = msg::kOthersUsingFile;
      for (const std::string& name : model.users()) text += "\n  " + name;
      model.Cancel();
      Error(ctx_, text);
      return false;
    }
    default:
      // Entering maintenance failed; the model has shown "通知に失敗しました".
      model.Cancel();
      return false;
  }
}

}  // namespace kibako::cli
