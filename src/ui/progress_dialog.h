// ProgressDialog: the small window of a long operation ("検索中！" for searches): a percentage, a
// running count, a progress bar and a stop button. It pumps the window's events while the
// operation runs on the user-interface thread, so that the stop button can be pressed.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include "platform/user_prompt.h"
#include "search/search_condition.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kibako::ui {

class ProgressDialog : public QDialog, public platform::Progress, public search::SearchMeter {
  Q_OBJECT

 public:
  // `countLabel` names the running count ("該当データ数"); empty hides the count.
  ProgressDialog(const QString& caption, const QString& countLabel, const QString& stopLabel,
                 QWidget* parent = nullptr);
  // The search's progress window: "検索中！", "該当データ数", "検索中止".
  static ProgressDialog* ForSearch(QWidget* parent);

  // platform::Progress: shows done/total and pumps events; false once stop was pressed.
  bool Step(uint64_t done, uint64_t total) override;
  // search::SearchMeter: the running hit count and the percentage.
  void Notify(uint16_t hits, int percent) override;

  bool stopped() const { return stopped_; }
  QPushButton* stopButton() const { return stop_; }
  QProgressBar* bar() const { return bar_; }
  QString countText() const;

 protected:
  // Closing the window (Esc, the title bar) stops the operation like the button.
  void reject() override;

 private:
  void SetPercent(int percent);
  void Pump();

  QLabel* percent_;
  QLabel* countName_;
  QLabel* count_;
  QProgressBar* bar_;
  QPushButton* stop_;
  QElapsedTimer sincePump_;
  bool stopped_ = false;
};

}  // namespace kibako::ui
