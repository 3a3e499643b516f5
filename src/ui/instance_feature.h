// The main window among the program's other windows: its entry in the instances' folder (title,
// file, stacking), the requests it receives, and the commands ｳｲﾝﾄﾞｳ一覧選択, 次のｳｲﾝﾄﾞｳ表示,
// 木箱の情報を終了 and すべてを保存して閉じる.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/instance_messages.h"
#include "app/instance_windows.h"
#include "platform/instance_dir.h"

class QSocketNotifier;

namespace kibako::ui {

class MainWindow;

// Installs the feature on a new main window (it lives as the window's child).
void InstallInstanceFeature(MainWindow& window);

// True when another of the program's windows shows the untitled name with number n; for the
// document's untitled numbering ("無題 %02d").
bool UntitledNumberInUseElsewhere(int n);

class InstanceFeature : public QObject {
  Q_OBJECT

 public:
  explicit InstanceFeature(MainWindow& window);
  ~InstanceFeature() override;

  // This window's entry (tests and diagnostics).
  platform::InstanceDir& instances() { return dir_; }
  // Publishes the present title, file and stacking; re-publishes when the entry was lost.
  void Publish();

  // The commands.
  void ChooseWindow();     // ｳｲﾝﾄﾞｳ一覧選択
  void ShowNextWindow();   // 次のｳｲﾝﾄﾞｳ表示
  void EndAll();           // 木箱の情報を終了
  void SaveAndCloseAll();  // すべてを保存して閉じる

  // The list dialog of ｳｲﾝﾄﾞｳ一覧選択: returns the chosen row, nullopt on cancel. Tests replace
  // it.
  std::function<std::optional<int>(const app::WindowListModel&)> chooseRow;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadMessages();
  void Handle(app::InstanceRequest request);
  void BringToFront();
  void WatchSocket();
  platform::InstanceEntry CurrentEntry() const;

  MainWindow& window_;
  platform::InstanceDir dir_;
  QSocketNotifier* notifier_ = nullptr;
  int64_t order_ = 0;
  bool handling_ = false;
  bool withdrawn_ = false;  // the window was closed: no entry until it is shown again
};

}  // namespace kibako::ui
