// The keyword feature of the main window.
#include "ui/keyword_feature.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>

#include "app/command_executor.h"
#include "app/keyword_commands.h"
#include "app/keyword_dictionary.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/keyword_dialog.h"
#include "ui/main_window.h"

namespace kibako::ui {

namespace {

// The bulk commands run under a wait cursor, which appears with the first record (after the
// questions and the input); they are not stopped halfway.
class WaitCursorProgress final : public platform::Progress {
 public:
  WaitCursorProgress() = default;
  WaitCursorProgress(const WaitCursorProgress&) = delete;
  WaitCursorProgress& operator=(const WaitCursorProgress&) = delete;
  // Restores the cursor only if Step set it, so a run whose Step is never called leaves the cursor
  // untouched and each override gets exactly one restore.
  ~WaitCursorProgress() override {
    if (shown_) QApplication::restoreOverrideCursor();
  }
  // Ignores both counts and always returns true, so a bulk command is never cancelled. The cursor
  // is set only on the first call because each setOverrideCursor stacks and needs its own restore.
  bool Step(uint64_t, uint64_t) override {
    if (!shown_) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    shown_ = true;
    return true;
  }

 private:
  bool shown_ = false;
};

}  // namespace

// The constructor parents the feature to the window, so the window owns and frees this bare new.
void InstallKeywordFeature(MainWindow& window) { new KeywordFeature(window); }

KeywordFeature::KeywordFeature(MainWindow& window)
    : QObject(&window), window_(window), programFolder_(QCoreApplication::applicationDirPath().toStdString()) {
  // The name lets the feature be found among the window's children.
  setObjectName(QString::fromLatin1(kObjectName));
  // Each of the three handlers ignores the call's arguments and reports Done whatever happened,
  // including a dialog the user cancelled.
  app::CommandHandlers& handlers = window.router().executor().handlers();
  handlers.Register(kKeywordEntryCommand, [this](const app::CommandCall&) {
    OpenKeywordEntry();
    return app::CommandOutcome::Done;
  });
  handlers.Register(kTitlesFromBodiesCommand, [this](const app::CommandCall&) {
    TitlesFromBodies();
    return app::CommandOutcome::Done;
  });
  handlers.Register(kBulkKeywordCommand, [this](const app::CommandCall&) {
    BulkKeywords();
    return app::CommandOutcome::Done;
  });
}

KeywordEntryDialog* KeywordFeature::entryDialog() const { return entry_.data(); }

// A runner set by SetDialogRunner takes the place of exec, so tests can close modal dialogs;
// otherwise this is exec's result code.
int KeywordFeature::RunDialog(QDialog& dialog) { return runner_ ? runner_(dialog) : dialog.exec(); }

void KeywordFeature::Refresh() {
  if (EditorWidget* editor = window_.editor()) editor->CursorOrTextChanged();
  window_.RefreshStatus();
  // entry_ is a QPointer, so this is null once the dialog has deleted itself on closing, and Sync
  // is skipped.
  if (entry_) entry_->Sync();
}

void KeywordFeature::OpenKeywordEntry() {
  // A second call brings the open modeless dialog to the front instead of building another one.
  if (entry_) {
    entry_->raise();
    entry_->activateWindow();
    return;
  }
  KeywordEntryDialog::Pickers pickers;
  pickers.registeredString = [this] { return PickRegisteredString(); };
  pickers.dictionaryEntry = [this] { return PickDictionaryEntry(); };
  entry_ = new KeywordEntryDialog(window_.document(), window_.profile(), window_.prompt(), std::move(pickers), &window_);
  // The window destroys its editor before its document: the dialog lets go of the document then,
  // before the window's children (the dialog among them) are torn down.
  if (EditorWidget* editor = window_.editor()) {
    // The lambda keeps its own QPointer, so a dialog already closed and deleted makes the editor's
    // destroyed signal a no-op. Using entry_ as the context also drops the connection when the
    // dialog goes.
    QPointer<KeywordEntryDialog> dialog = entry_;
    connect(editor, &QObject::destroyed, entry_, [dialog] {
      if (dialog) dialog->Detach();
    });
  }
  entry_->show();
}

std::optional<std::string> KeywordFeature::PickRegisteredString() {
  EditorWidget* editor = window_.editor();
  if (editor == nullptr) return std::nullopt;
  const std::vector<std::string>& strings = editor->view().options().registeredStrings;
  // With no registered strings the user is not asked at all. A cancelled or out-of-range choice
  // also gives nullopt.
  if (strings.empty()) return std::nullopt;
  const std::optional<size_t> choice = window_.prompt().ChooseRegisteredString(strings);
  if (!choice || *choice >= strings.size()) return std::nullopt;
  return strings[*choice];
}

std::optional<std::string> KeywordFeature::PickDictionaryEntry(QWidget* parent) {
  app::KeywordDictionaryModel model(window_.profile(), window_.prompt(), programFolder_);
  // If the dictionary fails to load, no dialog is shown. The model lives until the end of the
  // call, so the chosen row indexes the same entries the dialog listed.
  if (!model.Load()) return std::nullopt;
  if (parent == nullptr) parent = entry_ ? static_cast<QWidget*>(entry_.data()) : &window_;
  KeywordDictionaryDialog dialog(model.entries(), parent);
  if (RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
  const std::optional<int> row = dialog.chosen();
  if (!row) return std::nullopt;
  return model.entries()[static_cast<size_t>(*row)];
}

void KeywordFeature::TitlesFromBodies() {
  {
    // The inner block ends the progress, restoring the cursor, before Refresh updates the editor,
    // status bar and entry dialog.
    WaitCursorProgress progress;
    app::TitlesFromBodiesCommand(window_.document(), progress);
  }
  Refresh();
}

void KeywordFeature::BulkKeywords() {
  app::AppPrompt& prompt = window_.prompt();
  {
    WaitCursorProgress progress;
    app::BulkKeywordCommand(
        window_.document(),
        [this, &prompt](app::BulkKeywordDialogModel& model) {
          BulkKeywordInputDialog dialog(model, prompt, &window_);
          return RunDialog(dialog) == QDialog::Accepted;
        },
        progress);
  }
  Refresh();
}

}  // namespace kibako::ui
