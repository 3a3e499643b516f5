// kibako-screenshot: renders the main window opened on a file into a PNG image, without a
// display (offscreen platform) and without dialogs, to check what the window shows.
#include <QPixmap>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "app/app_prompt.h"
#include "app/key_bindings.h"
#include "app/settings.h"
#include "platform/profile_store.h"
#include "ui/kibako_application.h"
#include "ui/main_window.h"

namespace {

// Answers every question with its default and writes messages to standard error.
class BatchPrompt final : public kibako::app::AppPrompt {
 public:
  // Messages cannot be shown without a display, so their text goes to standard error.
  void Message(kibako::platform::MessageKind, std::string_view text) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
  kibako::platform::Answer Ask(const kibako::platform::Question& q) override { return q.defaultAnswer; }
  std::optional<std::string> AskFilePath(const kibako::platform::FilePathRequest&) override { return std::nullopt; }
  std::optional<kibako::app::NewRecordChoice> AskNewRecord() override { return std::nullopt; }
  std::optional<int> AskRecordNumber(int) override { return std::nullopt; }
  // Keeps the requested name, or uses "screenshot" when it is empty, so the run never stops for a
  // user name.
  std::optional<kibako::app::UserNameResult> AskUserName(const kibako::app::UserNameRequest& r) override {
    return kibako::app::UserNameResult{r.userName.empty() ? "screenshot" : r.userName, r.dontShowAgain};
  }
  std::optional<std::string> AskPassword(bool) override { return std::nullopt; }
  // Returns false, which refuses every quit request.
  bool RunQuitRequest(kibako::app::QuitRequestModel&) override { return false; }
};

}  // namespace

// Needs a file and an output path; a width and height are optional and are used only when both are
// given.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kibako-screenshot FILE OUT.png [WIDTH HEIGHT]\n");
    return 2;
  }
  // Uses the offscreen platform unless QT_QPA_PLATFORM is already set, so an explicit platform
  // choice is respected.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  kibako::ui::KibakoApplication application(argc, argv);
  // Loads the stored settings and key bindings before the window is built from them.
  kibako::platform::ProfileStore profile(kibako::app::kSettingsKey);
  kibako::app::CUmeCmd bindings;
  bindings.Load(profile);
  BatchPrompt prompt;
  kibako::ui::MainWindow window(profile, bindings, &prompt);
  // std::atoi gives 0 for non-numeric arguments.
  if (argc >= 5) window.resize(std::atoi(argv[3]), std::atoi(argv[4]));
  window.show();
  // A file that fails to open exits with 1 before anything is written.
  if (!window.OpenStartupFile(argv[1])) return 1;
  // Processes the pending events so that layout and painting are done before the grab.
  QCoreApplication::processEvents();
  const QPixmap image = window.grab();
  // The output path is decoded from the local 8-bit encoding.
  if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
