// The data search commands bound to the main window's dialogs.
#include "ui/search_feature.h"

#include <QDialog>
#include <memory>

#include "app/command_executor.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/keyword_feature.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "ui/search_dialog.h"
#include "ui/title_list_dialog.h"

namespace kibako::ui {

namespace {

// Command ids that Register binds to handlers on the window's executor, one per search command.
constexpr int kDataSearch = 704;
constexpr int kTitleList = 705;
constexpr int kSaveSearchResult = 725;
constexpr int kLoadSearchResult = 726;

}  // namespace

// Parenting to the window makes Qt delete this object with the window. The object name lets other
// features find it with findChild, as Ui does for KeywordFeature. The handlers are registered
// immediately, so constructing the object is all installation needs.
SearchFeature::SearchFeature(MainWindow& window) : QObject(&window), window_(window) {
  setObjectName(QString::fromLatin1(kObjectName));
  Register();
}

// With no runner set, the dialog runs modally through exec.
int SearchFeature::Run(QDialog& dialog) const { return runner_ ? runner_(dialog) : dialog.exec(); }

app::SearchUi SearchFeature::Ui() {
  MainWindow* w = &window_;
  app::SearchUi ui;
  ui.searchDialog = [this, w](search::SearchDialogModel& model) {
    DataSearchDialog::Pickers pickers;
    // The dictionary list opens over the search dialog, which exists only below.
    QWidget* over = nullptr;
    // 文字列 and 辞書 pick as in the keyword entry dialog (the window's keyword feature).
    if (auto* keywords = w->findChild<KeywordFeature*>(QString::fromLatin1(KeywordFeature::kObjectName),
                                                       Qt::FindDirectChildrenOnly)) {
      pickers.registeredString = [keywords] { return keywords->PickRegisteredString(); };
      // over is captured by reference and only set once the dialog exists, so the dictionary list
      // opens over the search dialog; the picker must only be called while Ui's lambda is still
      // running.
      pickers.dictionaryEntry = [keywords, &over] { return keywords->PickDictionaryEntry(over); };
    }
    // Today is left empty so the dialog uses the system date. The runner is routed through Run, so
    // a test's runner also drives 特殊設定.
    DataSearchDialog dialog(model, w->prompt(), w, {}, [this](QDialog& d) { return Run(d); }, std::move(pickers));
    over = &dialog;
    return Run(dialog) == QDialog::Accepted;
  };
  ui.charFrequencyDialog = [this, w](search::CharFrequencyDialogModel& model) {
    return AskCharFrequency(model, w->prompt(), w, [this](QDialog& d) { return Run(d); });
  };
  ui.withProgress = [w](const app::ProgressWork& work) {
    // The progress window lives only while work runs and is deleted by unique_ptr when work
    // returns or throws.
    std::unique_ptr<ProgressDialog> progress(ProgressDialog::ForSearch(w));
    progress->show();
    work(*progress, progress.get());
  };
  ui.titleList = [this, w](search::TitleListModel& model, bool& listAfterSearch) {
    // 文字頻度検索 from the title list runs the full command again with a fresh Ui.
    const auto statistics = [this, w] { app::CharFrequencyCommand(w->document(), w->prompt(), w->profile(), Ui()); };
    TitleListDialog dialog(model, w->prompt(), listAfterSearch, statistics, w);
    const bool accepted = Run(dialog) == QDialog::Accepted;
    // The check box state is written back even on cancel; a choice is returned only on accept,
    // otherwise a default TitleListChoice.
    listAfterSearch = dialog.listAfterSearch();
    return accepted ? dialog.choice() : app::TitleListChoice{};
  };
  return ui;
}

void SearchFeature::Register() {
  MainWindow* w = &window_;
  app::CommandHandlers& handlers = window_.router().executor().handlers();
  // After every command, any editor is told the cursor or text may have changed and the status is
  // refreshed. The outcome is Done whatever the command did.
  const auto done = [w] {
    if (w->editor() != nullptr) w->editor()->CursorOrTextChanged();
    w->RefreshStatus();
    return app::CommandOutcome::Done;
  };
  handlers.Register(kDataSearch, [this, w, done](const app::CommandCall&) {
    app::DataSearchCommand(w->document(), w->prompt(), w->profile(), Ui());
    return done();
  });
  handlers.Register(kTitleList, [this, w, done](const app::CommandCall&) {
    app::TitleListCommand(w->document(), w->prompt(), w->profile(), Ui());
    return done();
  });
  handlers.Register(kSaveSearchResult, [w, done](const app::CommandCall&) {
    app::SaveSearchResultCommand(w->document(), w->prompt());
    return done();
  });
  handlers.Register(kLoadSearchResult, [w, done](const app::CommandCall&) {
    app::LoadSearchResultCommand(w->document(), w->prompt());
    return done();
  });
}

void InstallSearchFeature(MainWindow& window) { new SearchFeature(window); }

}  // namespace kibako::ui
