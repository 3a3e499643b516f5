// The keyword feature of the main window: 索引・表題入力 (703) opens the modeless entry dialog,
// 本文→表題一気登録 (729) and 索引一括入力・置換 (737) run over the current set.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace kibako::ui {

class KeywordEntryDialog;
class MainWindow;

// Installs the feature on a newly built main window (one line of InstallFeatures).
void InstallKeywordFeature(MainWindow& window);

// Owned by the window (a child object named kObjectName).
class KeywordFeature : public QObject {
  Q_OBJECT
 public:
  static constexpr char kObjectName[] = "keywordFeature";
  static constexpr int kKeywordEntryCommand = 703;
  static constexpr int kTitlesFromBodiesCommand = 729;
  static constexpr int kBulkKeywordCommand = 737;

  // Shows a modal dialog; returns its result code. Tests replace it to fill in and close the
  // dialogs without a user.
  using DialogRunner = std::function<int(QDialog&)>;

  explicit KeywordFeature(MainWindow& window);

  void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }
  // The folder of the default dictionary (the program's folder unless set).
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }

  // The commands as the window runs them.
  void OpenKeywordEntry();
  void TitlesFromBodies();
  void BulkKeywords();

  // The open entry dialog, or null.
  KeywordEntryDialog* entryDialog() const;

  // The pickers of the entry dialog, for other dialogs too (the data search): a registered
  // string of the editor, or an entry of the keyword dictionary shown over `parent` (the entry
  // dialog or the window when null). CP932 text; nullopt when none was picked.
  std::optional<std::string> PickRegisteredString();
  std::optional<std::string> PickDictionaryEntry(QWidget* parent = nullptr);

 private:
  int RunDialog(QDialog& dialog);
  // After a command: the editor and the status bar follow the document.
  void Refresh();

  MainWindow& window_;
  DialogRunner runner_;
  std::string programFolder_;
  QPointer<KeywordEntryDialog> entry_;
};

}  // namespace kibako::ui
