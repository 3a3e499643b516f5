// The progress dialog of the sort and the similarity commands: a caption, a text, a status line,
// a meter and a stop button, as a platform::Progress (and a search meter) for the logic.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/user_prompt.h"
#include "search/search_condition.h"

class QLabel;
class QProgressDialog;
class QWidget;

namespace kibako::ui {

// Shown (window-modal over `parent`) for the lifetime of the object. Step() moves the meter and
// lets pending events through, so the window stays alive and the stop button is heard; it
// returns false once the button was pressed. Notify() shows the running hit count.
class OperationProgress final : public platform::Progress, public search::SearchMeter {
 public:
  // UTF-8 texts; an empty `stopLabel` shows no stop button.
  OperationProgress(QWidget* parent, std::string_view caption, std::string_view text,
                    std::string_view stopLabel);
  ~OperationProgress() override;
  OperationProgress(const OperationProgress&) = delete;
  OperationProgress& operator=(const OperationProgress&) = delete;

  bool Step(uint64_t done, uint64_t total) override;
  void Notify(uint16_t hits, int percent) override;
  // The status line under the text (UTF-8).
  void SetStatus(std::string_view status);
  bool stopped() const { return stopped_; }
  QProgressDialog* dialog() const { return dialog_.get(); }

 private:
  void UpdateLabel();
  void Pump();

  std::unique_ptr<QProgressDialog> dialog_;
  QString text_;
  QString status_;
  QString hits_;
  bool stopped_ = false;
  uint64_t steps_ = 0;
};

// An OperationProgress that appears only when the operation first reports: the questions and
// dialogs a command shows before its long part are not covered by it. Gone with the object.
class DeferredProgress final : public platform::Progress, public search::SearchMeter {
 public:
  DeferredProgress(QWidget* parent, std::string caption, std::string text, std::string stopLabel);
  // The progress dialog "検索中！" of a search, with its 検索中止 button.
  static std::unique_ptr<DeferredProgress> ForSearch(QWidget* parent);

  bool Step(uint64_t done, uint64_t total) override { return Get().Step(done, total); }
  void Notify(uint16_t hits, int percent) override { Get().Notify(hits, percent); }
  void SetStatus(std::string_view status) { Get().SetStatus(status); }
  // Null until the operation first reported.
  OperationProgress* shown() const { return progress_.get(); }

 private:
  OperationProgress& Get();

  QPointer<QWidget> parent_;
  std::string caption_;
  std::string text_;
  std::string stopLabel_;
  std::unique_ptr<OperationProgress> progress_;
};

}  // namespace kibako::ui
