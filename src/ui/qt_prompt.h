// QtPrompt: the application prompt shown with Qt message boxes, file dialogs and the small
// dialogs of prompt_dialogs.h.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "app/app_prompt.h"

namespace kibako::ui {

// The Qt file-dialog filter for a filter of the form "name|pattern|name|pattern||": one entry
// "name (patterns)" per pair, patterns split at ';', each pattern also in lower case when it
// differs (file names on this system are case-sensitive). An empty filter gives "".
QString FileDialogFilter(const std::string& pipeFilter);

class QtPrompt final : public app::AppPrompt {
 public:
  // `parent` owns the dialogs while they are shown (may be null); `statusSink` receives the
  // status-bar texts.
  explicit QtPrompt(QWidget* parent = nullptr, std::function<void(const QString&)> statusSink = {});

  void SetParent(QWidget* parent) { parent_ = parent; }
  void SetStatusSink(std::function<void(const QString&)> sink) { statusSink_ = std::move(sink); }

  void Message(platform::MessageKind kind, std::string_view text) override;
  platform::Answer Ask(const platform::Question& question) override;
  std::optional<std::string> AskFilePath(const platform::FilePathRequest& request) override;
  std::optional<app::NewRecordChoice> AskNewRecord() override;
  std::optional<int> AskRecordNumber(int current) override;
  std::optional<app::UserNameResult> AskUserName(const app::UserNameRequest& request) override;
  std::optional<std::string> AskPassword(bool confirmMode) override;
  bool RunQuitRequest(app::QuitRequestModel& model) override;
  void StatusText(std::string_view text) override;
  void Beep() override;

 private:
  QPointer<QWidget> parent_;
  std::function<void(const QString&)> statusSink_;
};

}  // namespace kibako::ui
