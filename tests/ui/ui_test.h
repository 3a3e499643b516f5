// The Qt front end's test case: the main window on a sample data file, the editor widget's keys,
// mouse and input method, the rendering, and the adapters (prompt dialogs, key codes, filters).
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/key_bindings.h"
#include "platform/profile_store.h"
#include "recording_prompt.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"

class UiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  // main_window_test.cpp
  void titleNamesFileAndPosition();
  void recordActionsMoveAndRetitle();
  void statusPanesFollowCursorAndRecord();
  void typingAndEditingKeysChangeTheBody();
  void startupCreatesMissingDataFileAndRefusesDamagedOne();
  void closeCommandLeavesAnEmptyWindow();
  void closingAChangedWindowAsksFirst();
  void scrollBarsStandForTheCursor();
  void renderedWindowIsNotBlank();

  // input_method_test.cpp
  void preeditLeavesBodyUntouchedAndShowsInk();
  void commitStoresExactCp932Bytes();
  void commitWithCharacterOutsideCp932IsRefused();
  void cursorRectangleFollowsCaretAndStaysWhileComposing();
  void clickDuringCompositionCommitsFirst();
  void commitHonoursItsReplacementRange();
  void queriesDescribeTheCurrentLine();

  // adapters_test.cpp
  void keyCodesOfQtKeys();
  void fileDialogFilters();
  void fontFallbackPicksInstalledJapaneseFont();
  void passwordDialogFollowsItsModel();
  void askShowsTheQuestionsLabelsAndMapsTheChoice();
  void attachmentCount();
  void clipboardConvertsCodePageAndLineEnds();

 private:
  kibako::ui::EditorWidget* Editor() const;
  std::string Body() const;
  // The editor shown and focused in an active window.
  void ShowAndFocus();

  QTemporaryDir dir_;
  std::string dataPath_;
  std::unique_ptr<kibako::platform::ProfileStore> profile_;
  kibako::app::CUmeCmd bindings_;
  kibako::ui::test::RecordingPrompt prompt_;
  std::unique_ptr<kibako::ui::MainWindow> window_;
};
