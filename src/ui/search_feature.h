// The data search feature of the main window: データ検索, 表題一覧, 検索結果の保存 and
// 検索結果の呼び出し, with the search dialog, the title list, 文字頻度検索 and the progress window.
#pragma once

#include <QObject>
#include <functional>

#include "app/search_commands.h"

class QDialog;

namespace kibako::ui {

class MainWindow;

// Lives as a child of the main window (found by kObjectName) for as long as the window.
class SearchFeature : public QObject {
  Q_OBJECT

 public:
  static constexpr char kObjectName[] = "searchFeature";
  // Shows a modal dialog and returns its result code (QDialog::exec by default; tests drive the
  // dialog themselves).
  using DialogRunner = std::function<int(QDialog&)>;

  explicit SearchFeature(MainWindow& window);

  void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }
  int Run(QDialog& dialog) const;
  // The windows the commands use.
  app::SearchUi Ui();

 private:
  void Register();

  MainWindow& window_;
  DialogRunner runner_;
};

// Registers the commands 704, 705, 725 and 726 on the window's executor.
void InstallSearchFeature(MainWindow& window);

}  // namespace kibako::ui
