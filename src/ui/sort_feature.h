// The sort and similarity feature of the main window: 索引による整列 (727) and 整列結果の書き込み
// (728) as command handlers, and the 検索 menu's 類似テキスト検索, 似ているデータ検索 and 重複チェック,
// with their dialogs and progress.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "search/keyword_sort.h"

class QAction;
class QDialog;
class QMenu;

namespace kibako::ui {

class MainWindow;

// Installs the feature on a newly built main window (one line of InstallFeatures).
void InstallSortAndSimilarityFeature(MainWindow& window);

// Owned by the window (a child object named kObjectName). The three similarity commands have no
// command number: they are the actions similarTextAction() .. duplicateCheckAction(), which are
// added at the end of the 検索 menu whenever that menu opens.
class SortAndSimilarityFeature : public QObject {
  Q_OBJECT
 public:
  static constexpr char kObjectName[] = "sortAndSimilarityFeature";

  // Shows a modal dialog; returns its result code. Tests replace it to fill in and close the
  // dialogs without a user.
  using DialogRunner = std::function<int(QDialog&)>;

  explicit SortAndSimilarityFeature(MainWindow& window);

  void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

  // The commands as the window runs them.
  void SortByKeywords();
  void WriteSortResult();
  void SimilarTextSearch();
  void SimilarDataSearch();
  void DuplicateCheck();

  QAction* similarTextAction() const { return similarText_; }
  QAction* similarDataAction() const { return similarData_; }
  QAction* duplicateCheckAction() const { return duplicateCheck_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int RunDialog(QDialog& dialog);
  // The block selected in the editor (CP932), "" without one.
  std::string SelectedBlock() const;
  // Hooks a menu of the bar when it is the 検索 menu.
  void WatchMenu(QMenu* menu);
  // Puts the similarity actions at the end of `menu` unless they are there already, enabled
  // while a data file is open.
  void AddToSearchMenu(QMenu* menu);
  // After a command: the editor follows the document, the status bar too.
  void Refresh();

  MainWindow& window_;
  // The menu bar watched for the search menu (held apart from the window, which may be half
  // destroyed when the bar's last events arrive).
  QPointer<QObject> menuBar_;
  DialogRunner runner_;
  // The marks, direction and output of the last sort: the dialog starts with them.
  search::SortRequest lastSort_;
  QAction* similarText_;
  QAction* similarData_;
  QAction* duplicateCheck_;
};

}  // namespace kibako::ui
