// The sort and similarity feature of the main window.
#include "ui/sort_feature.h"

#include <QAction>
#include <QActionEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include "app/command_executor.h"
#include "app/command_table.h"
#include "app/similarity_commands.h"
#include "app/sort_commands.h"
#include "search/similarity_messages.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"
#include "ui/similarity_dialogs.h"
#include "ui/sort_dialog.h"
#include "ui/sort_progress.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

constexpr int kSortByKeywords = 727;   // 索引による整列
constexpr int kWriteSortResult = 728;  // 整列結果の書き込み

// The search menu's title as the frame gives it ("検索(&S)"), without its mnemonic.
const QString& SearchMenuTitle() {
  // Matched with startsWith, so the frame's title "検索(&S)" is recognised despite its mnemonic
  // suffix.
  static const QString title = QString::fromUtf8("検索");
  return title;
}

// The editor's selected text when the editor offers its editing view; "" otherwise.
template <typename Editor>
std::string SelectedTextOf(Editor* editor) {
  if (editor == nullptr) return {};
  // Checked at compile time: an editor type without view().SelectedText() makes this return ""
  // without calling anything.
  if constexpr (requires { editor->view().SelectedText(); }) {
    return editor->view().SelectedText();
  } else {
    return {};
  }
}

}  // namespace

// The feature is created with the window as its QObject parent, so the window owns it and deletes
// it.
void InstallSortAndSimilarityFeature(MainWindow& window) { new SortAndSimilarityFeature(window); }

SortAndSimilarityFeature::SortAndSimilarityFeature(MainWindow& window) : QObject(&window), window_(window) {
  setObjectName(QString::fromLatin1(kObjectName));
  app::CommandHandlers& handlers = window.router().executor().handlers();
  // Each handler runs its command and then reports Done, whatever happened inside the command.
  handlers.Register(kSortByKeywords, [this](const app::CommandCall&) {
    SortByKeywords();
    return app::CommandOutcome::Done;
  });
  handlers.Register(kWriteSortResult, [this](const app::CommandCall&) {
    WriteSortResult();
    return app::CommandOutcome::Done;
  });

  // Each action is labelled with "..." because it opens a dialog; it is owned by the feature, and
  // its object name lets tests find it.
  const auto makeAction = [this](const char* name, const char* objectName, void (SortAndSimilarityFeature::*run)()) {
    auto* action = new QAction(QString::fromUtf8(name) + QStringLiteral("..."), this);
    action->setObjectName(QString::fromLatin1(objectName));
    connect(action, &QAction::triggered, this, run);
    return action;
  };
  similarText_ = makeAction(search::msg::kSimilarTextCommand, "similarTextSearch",
                            &SortAndSimilarityFeature::SimilarTextSearch);
  similarData_ = makeAction(search::msg::kSimilarDataCommand, "similarDataSearch",
                            &SortAndSimilarityFeature::SimilarDataSearch);
  duplicateCheck_ = makeAction(search::msg::kDuplicateCheckCommand, "duplicateCheck",
                               &SortAndSimilarityFeature::DuplicateCheck);
  // The menus may be built (and rebuilt) after this: the search menu is found as it is added.
  menuBar_ = window.menuBar();
  // Menus already on the bar are hooked now; menus added later are caught in eventFilter through
  // ActionAdded.
  for (QAction* action : window.menuBar()->actions()) WatchMenu(action->menu());
  window.menuBar()->installEventFilter(this);
}

bool SortAndSimilarityFeature::eventFilter(QObject* watched, QEvent* event) {
  // Compared with the guarded menuBar_ rather than asked of the window, which may be partly
  // destroyed when late events arrive.
  if (event->type() == QEvent::ActionAdded && watched == menuBar_) {
    QAction* added = static_cast<QActionEvent*>(event)->action();
    if (added != nullptr) WatchMenu(added->menu());
  }
  // The event is always passed on; the filter only watches and never consumes it.
  return QObject::eventFilter(watched, event);
}

void SortAndSimilarityFeature::AddToSearchMenu(QMenu* menu) {
  // The searches need an open data file.
  const bool enabled = window_.document().IsDataFile();
  // Enabling is worked out again on every opening, since a data file may have been opened or
  // closed since the menu was last shown.
  for (QAction* action : {similarText_, similarData_, duplicateCheck_}) action->setEnabled(enabled);
  // When the actions are already there only their enabling changes, so reopening the menu never
  // adds them twice; a rebuilt menu lacks them and gets them again.
  if (menu->actions().contains(similarText_)) return;
  // A separator goes in only between existing items and the new ones: an empty menu, or one
  // already ending in a separator, gets none.
  if (!menu->actions().isEmpty() && !menu->actions().back()->isSeparator()) menu->addSeparator();
  menu->addAction(similarText_);
  menu->addAction(similarData_);
  menu->addAction(duplicateCheck_);
}

void SortAndSimilarityFeature::WatchMenu(QMenu* menu) {
  if (menu == nullptr || !menu->title().startsWith(SearchMenuTitle())) return;
  // Hooked once, however often it is seen.
  constexpr char kHooked[] = "kibakoSimilarityItems";
  // The mark is kept on the menu object itself, so a menu seen again is not connected twice, while
  // a newly built menu is hooked afresh.
  if (menu->property(kHooked).toBool()) return;
  menu->setProperty(kHooked, true);
  // Filled after it is added to the bar: the items go in when it first opens.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { AddToSearchMenu(menu); });
}

// With no runner set the dialog runs modally through exec.
int SortAndSimilarityFeature::RunDialog(QDialog& dialog) { return runner_ ? runner_(dialog) : dialog.exec(); }

std::string SortAndSimilarityFeature::SelectedBlock() const { return SelectedTextOf(window_.editor()); }

void SortAndSimilarityFeature::Refresh() {
  // The editor may be absent; the status bar is refreshed either way.
  if (EditorWidget* editor = window_.editor()) editor->CursorOrTextChanged();
  window_.RefreshStatus();
}

void SortAndSimilarityFeature::SortByKeywords() {
  app::AppPrompt& prompt = window_.prompt();
  // The dialog starts from the last sort's request, and lastSort_ changes only when the user
  // accepts; cancelled edits are forgotten.
  const app::SortDialog dialog = [this, &prompt](search::SortDialogModel& model) {
    model.request() = lastSort_;
    SortMarkDialog d(model, prompt, &window_);
    if (RunDialog(d) != QDialog::Accepted) return false;
    lastSort_ = model.request();
    return true;
  };
  // The progress dialog appears once the keys are read, after every question.
  DeferredProgress progress(&window_, search::sortmsg::kProgressCaption, search::sortmsg::kProgressText,
                            kCancelLabel);
  app::SortByKeywordsCommand(window_.document(), prompt, dialog, progress,
                             [&](std::string_view status) { progress.SetStatus(status); });
  Refresh();
}

void SortAndSimilarityFeature::WriteSortResult() {
  app::WriteSortResultCommand(window_.document(), window_.prompt());
  Refresh();
}

void SortAndSimilarityFeature::SimilarTextSearch() {
  app::AppPrompt& prompt = window_.prompt();
  // Built before the command, so one progress object serves the whole command and is released when
  // this method returns.
  const std::unique_ptr<DeferredProgress> progress = DeferredProgress::ForSearch(&window_);
  app::SimilarTextCommand(
      window_.document(), SelectedBlock(),
      [this, &prompt](search::SimilarTextDialogModel& model) {
        SimilarTextDialog d(model, prompt, &window_);
        return RunDialog(d) == QDialog::Accepted;
      },
      *progress, progress.get());
  // Runs whether the command searched, was cancelled or refused, so the editor and status bar
  // always match the document afterwards.
  Refresh();
}

void SortAndSimilarityFeature::SimilarDataSearch() {
  const std::unique_ptr<DeferredProgress> progress = DeferredProgress::ForSearch(&window_);
  app::SimilarDataCommand(
      window_.document(),
      [this](search::SimilarDataDialogModel& model) {
        SimilarDataDialog d(model, &window_);
        return RunDialog(d) == QDialog::Accepted;
      },
      *progress, progress.get());
  Refresh();
}

void SortAndSimilarityFeature::DuplicateCheck() {
  const std::unique_ptr<DeferredProgress> progress = DeferredProgress::ForSearch(&window_);
  app::DuplicateCheckCommand(
      window_.document(),
      [this](search::DuplicateCheckDialogModel& model) {
        DuplicateCheckDialog d(model, &window_);
        return RunDialog(d) == QDialog::Accepted;
      },
      *progress, progress.get());
  Refresh();
}

}  // namespace kibako::ui
