// The dialogs of the maintenance commands: the file check with its live counters, the progress of
// a rebuild or conversion with its stop button, and the runners that the commands take.
#pragma once

#include <QDialog>
#include <QPointer>

#include "app/maintenance_commands.h"
#include "platform/user_prompt.h"
#include "storage/maintenance.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kibako::ui {

// "木箱ファイルチェック": the number of blocks and records, the read and link errors, the block being
// checked, and "OK" at the end. While the check runs the button stops it; afterwards it closes
// the dialog.
class FileCheckDialog : public QDialog, private platform::Progress {
  Q_OBJECT
 public:
  FileCheckDialog(const storage::CheckCounters& counters, QWidget* parent = nullptr);

  // Runs the check now, showing the counters as it goes; false when stopped. The dialog may be
  // shown (exec) around it: Start() runs it as soon as the dialog is up.
  bool RunCheck(const app::CheckWork& check);
  void Start(app::CheckWork check);
  bool running() const { return running_; }

  QLabel* blocksLabel() const { return blocks_; }
  QLabel* recordsLabel() const { return records_; }
  QLabel* readErrorsLabel() const { return readErrors_; }
  QLabel* linkErrorsLabel() const { return linkErrors_; }
  QLabel* progressLabel() const { return progress_; }
  QLabel* resultLabel() const { return result_; }
  QPushButton* button() const { return button_; }

 protected:
  void reject() override;

 private:
  bool Step(uint64_t done, uint64_t total) override;
  void Refresh();

  const storage::CheckCounters& counters_;
  QLabel* blocks_;
  QLabel* records_;
  QLabel* readErrors_;
  QLabel* linkErrors_;
  QLabel* progress_;
  QLabel* result_;
  QPushButton* button_;
  bool running_ = false;
  bool stop_ = false;
};

// The progress of a long operation: "%lu / %lu", a bar and 中止. It appears with the first step
// (the operation may ask its own question first) and keeps the rest of the program's windows
// from input while it is up.
class MaintenanceProgressDialog : public QDialog, public platform::Progress {
  Q_OBJECT
 public:
  explicit MaintenanceProgressDialog(const QString& caption, QWidget* parent = nullptr);
  bool Step(uint64_t done, uint64_t total) override;
  // 中止, as the button does.
  void Stop() { stop_ = true; }
  QLabel* countLabel() const { return count_; }

 protected:
  void reject() override { Stop(); }

 private:
  QLabel* count_;
  QProgressBar* bar_;
  bool stop_ = false;
};

// The runners of the maintenance commands over these dialogs, parented to `parent`.
app::MaintenanceRunner MakeProgressRunner(QWidget* parent);
app::FileCheckDialog MakeFileCheckDialog(QWidget* parent);

}  // namespace kibako::ui
