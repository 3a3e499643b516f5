// Start-up of the program.
#include "ui/startup_sequence.h"

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>

#include "app/key_bindings.h"
#include "app/menu_kind.h"
#include "app/mru_list.h"
#include "app/settings.h"
#include "editor/marks.h"
#include "editor/text_search.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "ui/dialogs_feature.h"
#include "ui/editor_widget.h"
#include "ui/frame_commands.h"
#include "ui/frame_menus.h"
#include "ui/main_window.h"
#include "ui/splash_screen.h"
#include "ui/startup_dialogs.h"

namespace kibako::ui {

namespace {

// The existence test passed to the model and to the start-up planning functions, so that they
// check files on the default file system.
bool Exists(const std::string& path) { return platform::FileSystem::Default().Exists(path); }

// Shows record n of the data file (n counted from the first).
void ShowRecord(app::CUmeDoc& doc, int n) {
  storage::CKibFile* file = doc.file();
  // Accepts only n from 1 through ViewCount. This range check comes before the narrowing cast to
  // uint16_t below.
  if (file == nullptr || n <= 0 || n > doc.ViewCount()) return;
  // If GoTo fails, the record is not reloaded and the title is not changed.
  if (file->GoTo(static_cast<uint16_t>(n)) == storage::kFailure) return;
  doc.LoadCurrentRecord();
  doc.UpdateTitle();
}

void GoToLine(app::CUmeDoc& doc, int lineNo) {
  editor::CUmeDList& lines = doc.lines();
  if (lineNo <= 0 || lines.Count() == 0) return;
  const int32_t index = std::min<int32_t>(lineNo, lines.Count()) - 1;
  lines.SetCursor(lines.NodeAt(index), 0, index);
}

// Marks the lines that hold the text and puts the cursor at the start of the first of them.
void MarkSearchedText(app::CUmeDoc& doc, app::StartupSearchMode mode, const std::string& utf8) {
  // The search runs on CP932 text. If the UTF-8 text converts to nothing, no line is marked and
  // the cursor stays where it is.
  const std::string cp932 = platform::Utf8ToCp932Lossy(utf8);
  if (cp932.empty()) return;
  editor::TextSearch search(cp932, mode == app::StartupSearchMode::IgnoreCase, false);
  if (!search.CanSearch()) return;
  editor::CUmeDList& lines = doc.lines();
  // A return of zero means no line matched, so the cursor is left unmoved.
  if (editor::MarkMatchingLines(lines, search) == 0) return;
  int32_t index = 0;
  // The index is counted alongside the node because SetCursor needs both the node and its line
  // index.
  for (editor::CUmeStringList::Node* n = lines.Head(); n != nullptr; n = n->Next(), ++index) {
    if (editor::IsMarked(*n)) {
      lines.SetCursor(n, 0, index);
      break;
    }
  }
}

// The first run's "メニュー形式の選択"; the menus follow the choice.
void RunMenuKindChoice(MainWindow& window) {
  AskMenuKindIfNeeded(window);
  // The menus are rebuilt after the question, so they take the menu kind chosen just now.
  window.menus().Build(app::CurrentMenuKind(window.profile()));
}

}  // namespace

// Each later step can move the cursor again. For example, with " -PO" and a resume record of 5,
// record 1 is shown first and then record 5. A start line and then a search can each move the
// cursor in turn.
bool OpenPlannedFile(MainWindow& window, const app::StartupPlan& plan) {
  if (!window.OpenStartupFile(plan.path)) return false;
  app::CUmeDoc& doc = window.document();
  const app::CommandLine& cl = plan.commandLine;
  if (cl.previewOnly) {
    if (doc.IsDataFile()) ShowRecord(doc, 1);
    doc.EnterReferenceOnly();
  }
  if (plan.resumeRecord > 0) ShowRecord(doc, plan.resumeRecord);
  if (cl.startLine > 0) GoToLine(doc, cl.startLine);
  if (cl.searchMode != app::StartupSearchMode::None) MarkSearchedText(doc, cl.searchMode, cl.searchText);
  // The editor may be absent. The cursor moves above were made on the line list directly, and this
  // call tells the editor about them.
  if (EditorWidget* editor = window.editor()) editor->CursorOrTextChanged();
  window.RefreshStatus();
  return true;
}

void RunStartFileDialog(MainWindow& window) {
  app::StartFileDialogModel model;
  model.Load(window.profile(), Exists);
  StartFileDialog dialog(model, &window);
  // On cancel this returns before Store, so the profile, including the check box, is left as it
  // was.
  if (dialog.exec() != QDialog::Accepted) return;
  model.Store(window.profile());
  switch (model.choice) {
    case app::StartFileChoice::LastDataFile:
      // When TakeResumeFile yields no plan, nothing is opened and the window stays empty.
      if (const std::optional<app::StartupPlan> plan = app::TakeResumeFile(window.profile(), Exists)) {
        OpenPlannedFile(window, *plan);
      }
      break;
    case app::StartFileChoice::DataFile:
      OpenDataFileDialog(window);
      break;
    case app::StartFileChoice::TextFile:
      OpenTextFileDialog(window);
      break;
    case app::StartFileChoice::RecentList: {
      RecentListDialog list(app::ReadRecentFiles(window.profile()).entries(), &window);
      if (list.exec() != QDialog::Accepted) break;
      // chosen() is nullopt for an empty list, so nothing is opened in that case.
      if (const std::optional<std::string> path = list.chosen()) OpenRecentFile(window, *path);
      break;
    }
  }
}

int RunProgram(const std::vector<std::string>& args) {
  // The profile and the bindings are declared before the window that holds them, so they outlive
  // it. All three live until the event loop below returns.
  platform::ProfileStore profile(app::kSettingsKey);
  // The splash is shown only while the stored option reads 0.
  if (app::ReadInt(profile, app::kOptDontShowOpening) == 0) ShowSplash();
  app::CUmeCmd bindings;
  bindings.Load(profile);

  MainWindow window(profile, bindings);
  window.show();
  app::StoreProgramPath(profile, QCoreApplication::applicationFilePath().toStdString());
  // The first-run menu question comes before any file is planned or opened.
  if (app::MenuKindChoiceNeeded(profile)) RunMenuKindChoice(window);

  const app::StartupPlan plan = app::PlanStartup(profile, app::ParseArguments(args), Exists);
  switch (plan.kind) {
    case app::StartupPlan::Kind::Untitled:
      break;
    case app::StartupPlan::Kind::Open:
      // A window whose file named on the command line failed to open closes at once; the reason
      // was shown. The file of the last session that fails stays an empty window: closing would
      // end every later start the same way.
      if (!OpenPlannedFile(window, plan) && plan.commandLine.NamesFile()) return 1;
      break;
    case app::StartupPlan::Kind::AskFile:
      RunStartFileDialog(window);
      break;
  }
  // Runs the event loop. Its result becomes the exit code.
  return QApplication::exec();
}

}  // namespace kibako::ui
