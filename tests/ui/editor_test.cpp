// The editor widget on the real editing view: a committed composition is one undo step, mouse
// drags make stream and rectangular selections shown in the block colours, and the find,
// replace, mark and insertion dialogs drive the find commands through their Qt windows; the
// column ruler moves the text below it, and a placeholder body answers the right mouse button
// and Alt+P.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

#include "app/app_prompt.h"
#include "app/key_bindings.h"
#include "app/settings.h"
#include "editor/edit_command_ids.h"
#include "editor/find_commands.h"
#include "editor/find_messages.h"
#include "platform/cp932.h"
#include "platform/profile_store.h"
#include "storage/kib_file.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/find_dialogs.h"
#include "ui/main_window.h"
#include "ui/qt_prompt.h"
#include "ui/sample_data.h"

using kibako::platform::Cp932Literal;
using kibako::ui::EditorWidget;
using kibako::ui::QtFindHost;

namespace {

// Records messages and gives file paths from a queue; every other dialog is cancelled.
class EditorTestPrompt final : public kibako::app::AppPrompt {
 public:
  // Each Message call appends its text here, whatever the kind; tests check both the count and the
  // exact wording.
  std::vector<std::string> messages;
  // Each AskFilePath call takes the front path; a test queues a path before running a command that
  // asks for a file, and an empty queue answers as a cancelled file dialog.
  std::deque<std::string> filePaths;
  std::deque<std::string> passwords;  // answers to the password dialog; empty: cancelled
  // Counts every AskPassword call, including those answered with nullopt, because it is
  // incremented before the queue is checked; the placeholder test reads it to tell whether a click
  // or a key asked for a password.
  int passwordAsks = 0;

  void Message(kibako::platform::MessageKind, std::string_view text) override { messages.emplace_back(text); }
  // Any yes/no question is answered with the answer the question itself offers as default.
  kibako::platform::Answer Ask(const kibako::platform::Question& q) override { return q.defaultAnswer; }
  std::optional<std::string> AskFilePath(const kibako::platform::FilePathRequest&) override {
    if (filePaths.empty()) return std::nullopt;
    std::string path = filePaths.front();
    filePaths.pop_front();
    return path;
  }
  std::optional<kibako::app::NewRecordChoice> AskNewRecord() override { return std::nullopt; }
  std::optional<int> AskRecordNumber(int) override { return std::nullopt; }
  // The user-name dialog is answered by handing back the requested name and flag unchanged.
  std::optional<kibako::app::UserNameResult> AskUserName(const kibako::app::UserNameRequest& r) override {
    return kibako::app::UserNameResult{r.userName, r.dontShowAgain};
  }
  // Whether a confirmation is wanted is ignored; answers come from the passwords queue in order.
  std::optional<std::string> AskPassword(bool) override {
    ++passwordAsks;
    if (passwords.empty()) return std::nullopt;
    std::string p = passwords.front();
    passwords.pop_front();
    return p;
  }
  bool RunQuitRequest(kibako::app::QuitRequestModel&) override { return false; }
};

// Sends a composition that is still being typed: the text is preedit only, with a visible cursor
// attribute at its end, so nothing is committed. For "にほんごのぶん" the cursor sits at 7.
void SendPreedit(QWidget* w, const QString& text) {
  QList<QInputMethodEvent::Attribute> attributes;
  // The Cursor attribute's start is the cursor position within the preedit and its length 1 makes
  // the cursor visible.
  attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant());
  QInputMethodEvent e(text, attributes);
  QCoreApplication::sendEvent(w, &e);
}

// Sends an event with an empty preedit and a commit string, which ends any composition and hands
// the text to the widget as typed input; a "\r" inside the text is treated as a line break.
void SendCommit(QWidget* w, const QString& text) {
  QInputMethodEvent e;
  e.setCommitString(text);
  QCoreApplication::sendEvent(w, &e);
}

// The item of the window's 設定 menu whose text begins with `text`, or null.
QAction* SettingsMenuItem(QMainWindow& window, const QString& text) {
  for (QAction* a : window.menuBar()->actions()) {
    // Only a top-level item that has a submenu and whose text is exactly "設定(&G)", with its
    // accelerator marker, is searched; the first prefix match wins.
    if (a->menu() == nullptr || a->text() != QString::fromUtf8("設定(&G)")) continue;
    for (QAction* item : a->menu()->actions()) {
      if (item->text().startsWith(text)) return item;
    }
  }
  return nullptr;
}

void SendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
  // Qt expects a move event to report no changed button, while a press or release names the left
  // button; `buttons` separately gives the buttons still held, so a release passes NoButton.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

// Each test slot gets a fresh MainWindow on the shared sample file, built in init and destroyed in
// cleanup, so selections, marks, undo steps and panels never carry over between slots.
class EditorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void committedJapaneseIsOneUndoStep();
  void overwriteModeCommitReplacesCharacters();
  void mouseDragsMakeStreamAndRectangularSelections();
  void findThroughThePanelMovesTheCursor();
  void searchStringOutsideCp932IsRefused();
  void replacePanelReplacesEachMatchAsAnUndoStep();
  void marksShowInTheMarkColoursAndTheListMovesTheCursor();
  void outlineJumpGoesToTheChosenHeading();
  void dictionaryReplaceOfTheEditedRecord();
  void dateDialogKeepsAWrongEraYearOpen();
  void rulerMovesTheTextBelowItAndIsStored();
  void placeholderAnswersTheRightButtonAndAltP();

 private:
  EditorWidget* Editor() const { return window_->editor(); }
  // The body is compared against Cp932Literal values, so it holds CP932 bytes: a full-width
  // character takes two bytes here.
  std::string Body() const { return window_->document().lines().BodyText(); }
  kibako::editor::TextPos Cursor() const { return Editor()->view().Cursor(); }
  // Runs the modal dialogs of the find commands through `fill`, which sets the fields; the
  // dialog is then accepted (true) or rejected.
  void AnswerDialogs(std::function<bool(QDialog&)> fill) {
    // The runner replaces the modal run of each find dialog. A rejected fill returns Rejected
    // without accepting; otherwise accept() is called and the dialog's own result is returned, so
    // a dialog that refuses its input on accept still reports Rejected.
    Editor()->findHost().SetDialogRunner([fill = std::move(fill)](QDialog& d) {
      if (!fill(d)) return static_cast<int>(QDialog::Rejected);
      d.accept();
      return d.result();
    });
  }
  // The colour painted at the top of cell (line, column) of the editor.
  QColor CellColour(int line, int column) const {
    // The viewport is grabbed anew on each call, so the colour reflects the painting as it is now.
    const QImage image = Editor()->viewport()->grab().toImage();
    const QPoint p = Editor()->PointOfCell(line, column);
    // Half a line height above the cell point is the top edge of the row. With a line height of
    // 16, the pixel sampled lies 8 above the point PointOfCell gives.
    const int top = p.y() - Editor()->displayGeometry().lineHeight / 2;
    return image.pixelColor(p.x(), top);
  }

  // Holds the sample file and every file the tests write; it lives for the whole run.
  QTemporaryDir dir_;
  std::string dataPath_;
  // Shared by all windows and kept across slots, so values written in initTestCase, or by a test,
  // stay stored.
  std::unique_ptr<kibako::platform::ProfileStore> profile_;
  kibako::app::CUmeCmd bindings_;
  // The window keeps a pointer to prompt_; members are destroyed in reverse order, so window_,
  // declared after it, goes first.
  EditorTestPrompt prompt_;
  std::unique_ptr<kibako::ui::MainWindow> window_;
};

// Runs once before all slots: it stores a user name and sets kOptDontShowUserInput before any
// window opens, and builds the sample data file each slot then opens.
void EditorTest::initTestCase() {
  QVERIFY(dir_.isValid());
  profile_ = std::make_unique<kibako::platform::ProfileStore>(kibako::app::kSettingsKey);
  QVERIFY(WriteString(*profile_, kibako::app::kOptUserName, "tester"));
  QVERIFY(WriteInt(*profile_, kibako::app::kOptDontShowUserInput, 1));
  dataPath_ = dir_.filePath(QStringLiteral("sample.KPM")).toStdString();
  kibako::platform::SilentPrompt silent;
  // A SilentPrompt is used here because no window, and so no test prompt, exists yet.
  QVERIFY(kibako::ui::MakeSampleDataFile(dataPath_, silent));
}

void EditorTest::init() {
  // Clears the recorded messages, queued answers and password count, so each slot's counts start
  // at zero.
  prompt_ = EditorTestPrompt{};
  window_ = std::make_unique<kibako::ui::MainWindow>(*profile_, bindings_, &prompt_);
  QVERIFY(window_->OpenPath(dataPath_));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  // Key clicks and input method events in the tests need an active window with the editor focused,
  // so both are waited for before any slot runs.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Editor()->setFocus();
  QTRY_VERIFY(Editor()->hasFocus());
}

void EditorTest::cleanup() {
  // Nothing of a test is kept: the record is left unsaved.
  window_->document().SetModified(false);
  window_.reset();
}

void EditorTest::committedJapaneseIsOneUndoStep() {
  const std::string before = Body();
  QCOMPARE(Editor()->UndoCount(), 0);
  SendPreedit(Editor(), QString::fromUtf8("にほんごのぶん"));
  // The preedit alone changes nothing; only the commit enters the body, before the existing text
  // because the cursor starts at (0, 0).
  SendCommit(Editor(), QString::fromUtf8("日本語の文"));
  QCOMPARE(Body(), Cp932Literal("日本語の文") + before);
  // Preedit plus commit together add exactly one undo step.
  QCOMPARE(Editor()->UndoCount(), 1);
  QVERIFY(window_->document().IsModified());

  // One アンドゥ takes the whole commit back, with the modified flag.
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kUndo));
  QCOMPARE(Body(), before);
  QVERIFY(!window_->document().IsModified());
  QCOMPARE(Cursor(), (kibako::editor::TextPos{0, 0}));

  // A refused commit leaves no undo step either.
  SendCommit(Editor(), QString::fromUtf8("한"));
  QCOMPARE(Body(), before);
  QCOMPARE(Editor()->UndoCount(), 0);
  QCOMPARE(prompt_.messages.size(), size_t{1});
}

void EditorTest::overwriteModeCommitReplacesCharacters() {
  const std::string before = Body();
  // The overwrite command toggles the mode; it starts in insert mode.
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kToggleOverwrite));
  QVERIFY(Editor()->view().IsOverwrite());
  const int steps = Editor()->UndoCount();
  // Two characters typed in overwrite mode replace the two characters under the cursor.
  SendCommit(Editor(), QString::fromUtf8("紙箱"));  // over 木箱
  // In CP932 "木箱" is four bytes, so substr(4) is the body after the two characters that were
  // replaced.
  QCOMPARE(Body(), Cp932Literal("紙箱") + before.substr(4));
  QCOMPARE(Editor()->UndoCount(), steps + 1);
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kUndo));
  QCOMPARE(Body(), before);
}

void EditorTest::mouseDragsMakeStreamAndRectangularSelections() {
  using kibako::editor::SelectionMode;
  QWidget* vp = Editor()->viewport();
  const kibako::editor::Selection& sel = Editor()->view().selection();
  const QColor plain = CellColour(3, 1);  // an empty line's cell before any selection

  // A plain click places the cursor and selects nothing.
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, Editor()->PointOfCell(1, 4));
  QCOMPARE(sel.mode, SelectionMode::None);
  QCOMPARE(Cursor(), (kibako::editor::TextPos{1, 4}));

  // A drag selects the stream of text between press and release.
  SendMouse(vp, QEvent::MouseButtonPress, Editor()->PointOfCell(0, 2), Qt::LeftButton, Qt::NoModifier);
  SendMouse(vp, QEvent::MouseMove, Editor()->PointOfCell(1, 6), Qt::LeftButton, Qt::NoModifier);
  SendMouse(vp, QEvent::MouseButtonRelease, Editor()->PointOfCell(1, 6), Qt::NoButton, Qt::NoModifier);
  QCOMPARE(sel.mode, SelectionMode::Stream);
  QCOMPARE(Editor()->view().SelectedText(), Cp932Literal("箱の情報へようこそ。\r\nひとつ"));

  // With Ctrl the drag makes a rectangle, which may reach past the ends of short lines.
  const QPoint from = Editor()->PointOfCell(1, 2);
  const QPoint to = Editor()->PointOfCell(4, 8);
  SendMouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
  SendMouse(vp, QEvent::MouseMove, to, Qt::LeftButton, Qt::ControlModifier);
  SendMouse(vp, QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::ControlModifier);
  QCOMPARE(sel.mode, SelectionMode::Rectangular);
  QCOMPARE(sel.FirstLine(), 1);
  QCOMPARE(sel.LastLine(), 4);
  QCOMPARE(sel.LeftColumn(), 2);
  QCOMPARE(sel.RightColumn(), 8);
  // The block shows in the block colours, also on the empty line inside it.
  const QColor block = window_->palette().color(QPalette::Highlight);
  QCOMPARE(CellColour(3, 3), block);
  QCOMPARE(CellColour(3, 1), plain);
  QCOMPARE(CellColour(3, 9), plain);

  // A motion ends the selection.
  QTest::keyClick(Editor(), Qt::Key_Down);
  QCOMPARE(sel.mode, SelectionMode::None);
  QCOMPARE(CellColour(3, 3), plain);
}

void EditorTest::findThroughThePanelMovesTheCursor() {
  // The fill accepts only when the search button is enabled for the typed string; otherwise the
  // dialog is rejected and nothing is searched.
  AnswerDialogs([](QDialog& d) {
    auto* dialog = qobject_cast<kibako::ui::SearchDialog*>(&d);
    if (dialog == nullptr) return false;
    dialog->searchField()->setEditText(QString::fromUtf8("データ"));
    dialog->downButton()->setChecked(true);
    return dialog->searchButton()->isEnabled();
  });
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kFindString));
  // ひとつのデータ: the first match below the cursor, selected.
  QCOMPARE(Cursor(), (kibako::editor::TextPos{1, 8}));
  QCOMPARE(Editor()->view().SelectedText(), Cp932Literal("データ"));
  kibako::ui::SearchPanel* panel = Editor()->findHost().searchPanel();
  QVERIFY(panel != nullptr);
  QVERIFY(panel->isVisible());
  QCOMPARE(panel->textField()->text(), QString::fromUtf8("データ"));

  // 下 goes on to the next one, 上 back; past the last the panel says so and the cursor stays.
  const kibako::editor::TextPos first = Cursor();
  QTest::mouseClick(panel->downButton(), Qt::LeftButton);
  // TextPos has an ordering, so "below" is checked as greater than the first match rather than at
  // a fixed place.
  QVERIFY(first < Cursor());
  const kibako::editor::TextPos second = Cursor();
  QCOMPARE(Editor()->view().SelectedText(), Cp932Literal("データ"));
  QTest::mouseClick(panel->upButton(), Qt::LeftButton);
  QCOMPARE(Cursor(), first);
  // Clicks 下 until the field no longer shows the search string; the bound of 10 stops the test if
  // no message ever appears.
  for (int i = 0; i < 10 && panel->textField()->text() == QString::fromUtf8("データ"); ++i) {
    QTest::mouseClick(panel->downButton(), Qt::LeftButton);
  }
  QCOMPARE(panel->textField()->text(), QString::fromUtf8(kibako::editor::kMsgStringNotFound.data()));
  // After the last match fails, the cursor is not left before the second match.
  QVERIFY(second <= Cursor());

  // 閉じる closes it; 次の文字検索 still searches for the same string.
  QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
  // Polled because the panel may go away only once events have been processed; the find commands
  // must drop their pointer to it as well.
  QTRY_VERIFY(Editor()->findHost().searchPanel() == nullptr);
  QVERIFY(Editor()->findCommands().searchPanel() == nullptr);
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kJumpToTop));
  // FindNext reuses the string of the closed panel; from the top, the first match below is again
  // at (1, 8).
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kFindNext));
  QCOMPARE(Cursor(), first);
}

void EditorTest::searchStringOutsideCp932IsRefused() {
  bool stayedOpen = false;
  Editor()->findHost().SetDialogRunner([&](QDialog& d) {
    auto* dialog = qobject_cast<kibako::ui::SearchDialog*>(&d);
    if (dialog == nullptr) return static_cast<int>(QDialog::Rejected);
    // "한국" cannot be encoded in CP932.
    dialog->searchField()->setEditText(QString::fromUtf8("한국"));
    // The result is preset to Rejected so that, if accept() refuses the string, the result stays
    // Rejected and shows the dialog stayed open.
    d.setResult(QDialog::Rejected);
    dialog->accept();
    stayedOpen = d.result() == QDialog::Rejected;
    return static_cast<int>(QDialog::Rejected);  // the user gives up
  });
  const kibako::editor::TextPos before = Cursor();
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kFindString));
  QVERIFY(stayedOpen);
  // Exactly one message is expected, and it must be kMsgSearchNotInCp932.
  QCOMPARE(prompt_.messages, std::vector<std::string>{kibako::ui::kMsgSearchNotInCp932});
  QCOMPARE(Cursor(), before);
  QVERIFY(Editor()->findHost().searchPanel() == nullptr);
}

void EditorTest::replacePanelReplacesEachMatchAsAnUndoStep() {
  const std::string before = Body();
  // The fill sets both fields and always accepts; the first match is then selected and the replace
  // panel left open.
  AnswerDialogs([](QDialog& d) {
    auto* dialog = qobject_cast<kibako::ui::ReplaceDialog*>(&d);
    if (dialog == nullptr) return false;
    dialog->searchField()->setEditText(QString::fromUtf8("データ"));
    dialog->replacementField()->setText(QString::fromUtf8("記録"));
    return true;
  });
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kReplaceString));
  kibako::ui::ReplacePanel* panel = Editor()->findHost().replacePanel();
  QVERIFY(panel != nullptr);
  using Button = kibako::editor::ReplacePanelButton;
  QCOMPARE(Editor()->view().SelectedText(), Cp932Literal("データ"));

  // ｽｷｯﾌﾟ leaves the first, 置換 replaces the second, 全置換 the rest.
  const int steps = Editor()->UndoCount();
  QTest::mouseClick(panel->button(Button::Skip), Qt::LeftButton);
  QTest::mouseClick(panel->button(Button::Replace), Qt::LeftButton);
  QCOMPARE(Editor()->UndoCount(), steps + 1 + 1);  // the skip's move, the replacement
  QTest::mouseClick(panel->button(Button::ReplaceAll), Qt::LeftButton);
  const std::string after = Body();
  // The skipped match is the one after "ひとつの", so that phrase is still in the body.
  QVERIFY(after.find(Cp932Literal("ひとつのデータ")) != std::string::npos);  // skipped
  // The search starts 14 bytes after the start of "ひとつのデータ": eight bytes for "ひとつの" and six for
  // "データ", which is the end of the skipped match. No later "データ" is left.
  QCOMPARE(after.find(Cp932Literal("データ"), after.find(Cp932Literal("ひとつのデータ")) + 14), std::string::npos);
  QCOMPARE(panel->textLabel()->text(), QString::fromUtf8(kibako::editor::kMsgStringNotFound.data()));
  // With no match left, 置換 is greyed while the panel stays open.
  QVERIFY(!panel->button(Button::Replace)->isEnabled());

  // Each replacement is undone on its own.
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kUndo));
  const std::string oneBack = Body();
  // One undo changes the body, yet it does not go back to the text before the first replacement.
  QVERIFY(oneBack != after);
  QVERIFY(oneBack != before);
  QTest::mouseClick(panel->button(Button::Close), Qt::LeftButton);
  QTRY_VERIFY(Editor()->findHost().replacePanel() == nullptr);
}

void EditorTest::marksShowInTheMarkColoursAndTheListMovesTheCursor() {
  // Sampled before any mark, as the reference for an unmarked cell.
  const QColor plain = CellColour(4, 1);
  QTest::keyClick(Editor(), Qt::Key_Down);
  QTest::keyClick(Editor(), Qt::Key_Down);
  QTest::keyClick(Editor(), Qt::Key_Down);
  QTest::keyClick(Editor(), Qt::Key_Down);  // line 4
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kToggleMark));
  // A marked line is painted in the same highlight colour as a selection.
  QCOMPARE(CellColour(4, 1), window_->palette().color(QPalette::Highlight));
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kJumpToTop));

  AnswerDialogs([](QDialog& d) {
    auto* dialog = qobject_cast<kibako::ui::MarkListDialog*>(&d);
    if (dialog == nullptr) return false;
    // The list shows one-based, five-digit line numbers, so the mark on line index 4 appears as
    // "00005 : "; accepting only that single item moves the cursor to it.
    return dialog->list()->count() == 1 && dialog->list()->item(0)->text().startsWith(QStringLiteral("00005 : "));
  });
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kMarkList));
  QCOMPARE(Cursor().line, 4);

  // 検索マーク with an empty string clears every mark.
  AnswerDialogs([](QDialog& d) {
    auto* dialog = qobject_cast<kibako::ui::SearchMarkDialog*>(&d);
    if (dialog == nullptr) return false;
    dialog->searchField()->setEditText(QString());
    return true;
  });
  // The command runs the SearchMarkDialog, and its empty search string removes the mark set above.
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kMarkSearchedLines));
  QCOMPARE(CellColour(4, 1), plain);
}

void EditorTest::outlineJumpGoesToTheChosenHeading() {
  // Two headings typed at the top of the body: ●first and ◎second.
  SendCommit(Editor(), QString::fromUtf8("●一\r◎二\r"));
  // Each "\r" was stored as "\r\n". The two headings take 12 bytes: two two-byte characters plus
  // "\r\n", twice.
  QCOMPARE(Body().substr(0, 12), Cp932Literal("●一\r\n◎二\r\n"));
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kJumpToTop));
  AnswerDialogs([](QDialog& d) {
    auto* dialog = qobject_cast<kibako::ui::OutlineJumpDialog*>(&d);
    if (dialog == nullptr) return false;
    if (dialog->list()->count() != 1) return false;  // rank 1: the top heading only
    dialog->rankField()->setCurrentIndex(1);         // ランク2 lists the second one too
    if (dialog->list()->count() != 2) return false;
    // Choosing row 1 of the rank-2 list picks the second heading, on line index 1.
    dialog->list()->setCurrentRow(1);
    return true;
  });
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kOutlineJump));
  QCOMPARE(Cursor(), (kibako::editor::TextPos{1, 0}));
}

void EditorTest::dictionaryReplaceOfTheEditedRecord() {
  const QString dictionary = dir_.filePath(QStringLiteral("words.ADC"));
  QFile file(dictionary);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Each line of the file is a search,replacement pair in CP932; the second pair turns the "木箱" at
  // the body's start into "紙箱".
  file.write(QByteArray::fromStdString(Cp932Literal("データ,記録\r\n木箱,紙箱\r\n")));
  file.close();
  prompt_.filePaths.push_back(dictionary.toStdString());
  // Starts as true, so the later check fails unless the dialog actually ran and found the
  // found-set choice greyed.
  bool foundSetOffered = true;
  AnswerDialogs([&](QDialog& d) {
    auto* dialog = qobject_cast<kibako::ui::DictionaryOptionsDialog*>(&d);
    if (dialog == nullptr) return false;
    // Outside the found state only the edited record can be chosen.
    foundSetOffered = dialog->foundSetButton()->isEnabled();
    // Accepted only if the edited-record choice is checked by default.
    return dialog->editedButton()->isChecked();
  });
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kDictionaryReplace));
  QVERIFY(!foundSetOffered);
  const std::string body = Body();
  QCOMPARE(body.find(Cp932Literal("データ")), std::string::npos);
  QCOMPARE(body.find(Cp932Literal("木箱")), std::string::npos);
  // "紙箱" is four CP932 bytes at the start of the body.
  QCOMPARE(body.substr(0, 4), Cp932Literal("紙箱"));
  QVERIFY(window_->document().IsModified());

  // A dictionary that cannot be read says so and changes nothing.
  prompt_.filePaths.push_back(dir_.filePath(QStringLiteral("missing.ADC")).toStdString());
  // The queued path names a file that does not exist; any dialog shown is accepted.
  AnswerDialogs([](QDialog&) { return true; });
  QVERIFY(Editor()->RunEditorCommand(kibako::editor::cmd::kDictionaryReplace));
  QCOMPARE(Body(), body);
  QCOMPARE(prompt_.messages.back(), std::string(kibako::editor::kMsgFileNotFound));
}

void EditorTest::dateDialogKeepsAWrongEraYearOpen() {
  // The date is 2026-12-12 and all date settings are defaults.
  kibako::editor::DateInsertDialogModel model({2026, 12, 12}, kibako::editor::DateSettings{});
  kibako::ui::DateInsertDialog dialog(model, prompt_);
  QVERIFY(!dialog.eraNameField()->isEnabled());
  dialog.formatField()->setCurrentIndex(static_cast<int>(kibako::editor::DateFormat::Era));
  QVERIFY(dialog.eraNameField()->isEnabled());
  dialog.eraFirstYearField()->setText(QStringLiteral("x"));
  // The result is preset to Rejected so that a refused accept can be told apart from an accepted
  // one.
  dialog.setResult(QDialog::Rejected);
  dialog.accept();
  QCOMPARE(dialog.result(), static_cast<int>(QDialog::Rejected));
  // The non-numeric first year is refused with one message, and the dialog stays open.
  QCOMPARE(prompt_.messages.size(), size_t{1});
  dialog.eraFirstYearField()->setText(QStringLiteral("2019"));
  dialog.eraNameField()->setText(QString::fromUtf8("令和"));
  dialog.accept();
  QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
  // The era year is 2026 − 2019 + 1 = 8, so the text reads 令和8年12月12日.
  QCOMPARE(model.Text(), Cp932Literal("令和8年12月12日"));
}

void EditorTest::rulerMovesTheTextBelowItAndIsStored() {
  QWidget* vp = Editor()->viewport();
  QCOMPARE(Editor()->rulerHeight(), 0);
  QVERIFY(!Editor()->ruler()->isVisible());
  // The cursor row's top, the viewport's top and the row count are taken with the ruler hidden,
  // for comparison after it appears.
  const int firstRowTop = Editor()->CursorRectangle().top();
  const int viewportTop = vp->geometry().top();
  const int rows = Editor()->view().ScreenRows();
  QAction* toggle = nullptr;
  // Polled, with the action assigned inside the condition, because the menu item may appear only
  // after events have been processed.
  QTRY_VERIFY((toggle = SettingsMenuItem(*window_, QString::fromUtf8("ルーラーの表示、非表示"))) != nullptr);
  QVERIFY(toggle->isCheckable());
  QVERIFY(!toggle->isChecked());

  toggle->trigger();
  QVERIFY(toggle->isChecked());
  // The toggle stores the new state in the profile at once, and the editor's settings follow it.
  QCOMPARE(ReadInt(*profile_, kibako::app::kOptRuler), 1);
  QVERIFY(Editor()->settings().ruler);
  const int ruler = Editor()->rulerHeight();
  QVERIFY(ruler >= Editor()->displayGeometry().lineHeight);
  QTRY_VERIFY(Editor()->ruler()->isVisible());
  // QRect::bottom() is top + height − 1, so adding 1 gives the first row below the ruler: the
  // ruler sits directly on top of the viewport.
  QCOMPARE(Editor()->ruler()->geometry().bottom() + 1, vp->geometry().top());
  // The text starts below the ruler and loses the rows it covers.
  QCOMPARE(vp->geometry().top(), viewportTop + ruler);
  QCOMPARE(Editor()->CursorRectangle().top(), firstRowTop + ruler);
  QVERIFY(Editor()->view().ScreenRows() < rows);
  // A click still lands on the cell under it, and the ruler marks the cursor's column.
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, Editor()->PointOfCell(1, 4));
  QCOMPARE(Cursor(), (kibako::editor::TextPos{1, 4}));
  const QImage image = Editor()->ruler()->grab().toImage();
  // This is the middle of column 4: left margin, four cell widths and half a cell. With a margin
  // of 4 and cells 8 wide, x is 4 + 32 + 4 = 40.
  const int x = Editor()->displayGeometry().leftMargin + 4 * Editor()->cellWidth() + Editor()->cellWidth() / 2;
  QCOMPARE(image.pixelColor(x, 1), window_->palette().color(QPalette::Highlight));
  // Column 7, three cells further right, is not marked, so only the cursor's column is.
  QVERIFY(image.pixelColor(x + 3 * Editor()->cellWidth(), 1) != window_->palette().color(QPalette::Highlight));

  toggle->trigger();
  QVERIFY(!toggle->isChecked());
  QCOMPARE(ReadInt(*profile_, kibako::app::kOptRuler), 0);
  QCOMPARE(Editor()->rulerHeight(), 0);
  QVERIFY(!Editor()->ruler()->isVisible());
  // Hiding the ruler puts back the viewport's place and the row count exactly.
  QCOMPARE(vp->geometry().top(), viewportTop);
  QCOMPARE(Editor()->view().ScreenRows(), rows);
}

void EditorTest::placeholderAnswersTheRightButtonAndAltP() {
  // A file of its own: a text record that gets encrypted, then a binary one.
  const std::string path = dir_.filePath(QStringLiteral("placeholder.KPM")).toStdString();
  {
    kibako::platform::SilentPrompt silent;
    QVERIFY(kibako::storage::CKibFile::CreateDataFile(path, silent));
    kibako::storage::CKibFile f(path, kibako::platform::OpenMode::ReadWrite, false, silent);
    QVERIFY(f.Open());
    kibako::storage::DataRecord text;
    text.title = "secret";
    text.AddKeyword("k");
    f.GoTo(0);
    // GoTo(0) before each save.
    QVERIFY(f.SaveCurrentTextBody(false, "hidden text\r\n", text));
    const QString binPath = dir_.filePath(QStringLiteral("blob.bin"));
    QFile bin(binPath);
    QVERIFY(bin.open(QIODevice::WriteOnly));
    bin.write(QByteArray("\x89PNG\0\x01", 6));
    bin.close();
    kibako::storage::DataRecord binary;
    binary.title = "blob";
    binary.fileName = "blob.bin";
    binary.AddKeyword("k");
    f.GoTo(0);
    QVERIFY(f.SaveFileAsRecord(false, binPath.toStdString(), binary, false));
  }
  // The window from init is destroyed before one is opened on the new file.
  window_.reset();
  window_ = std::make_unique<kibako::ui::MainWindow>(*profile_, bindings_, &prompt_);
  QVERIFY(window_->OpenPath(path));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  Editor()->setFocus();
  QTRY_VERIFY(Editor()->hasFocus());
  kibako::app::CUmeDoc& doc = window_->document();
  int menusShown = 0;
  std::vector<std::pair<QString, bool>> items;
  QString choose;
  // Records the text and enabled state of each item of the last menu shown, and chooses the item
  // whose text equals `choose`; while `choose` is empty, nothing is chosen and the menu runs no
  // command.
  Editor()->SetMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
    ++menusShown;
    items.clear();
    QAction* chosen = nullptr;
    for (QAction* a : menu.actions()) {
      items.emplace_back(a->text(), a->isEnabled());
      if (a->text() == choose) chosen = a;
    }
    return chosen;
  });
  QWidget* vp = Editor()->viewport();

  // On a text record the right button offers nothing.
  QVERIFY(!doc.IsPlaceholder());
  QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, Editor()->PointOfCell(0, 2));
  QCOMPARE(prompt_.passwordAsks, 0);
  QCOMPARE(menusShown, 0);

  // ToggleEncryption takes the queued password in its one ask and leaves the current record
  // encrypted and shown as a placeholder.
  prompt_.passwords = {"pass1234"};
  QVERIFY(doc.ToggleEncryption());
  QVERIFY(doc.IsPlaceholder() && doc.IsEncrypted());
  QCOMPARE(prompt_.passwordAsks, 1);

  // The right button asks for the password; cancelled, the record stays locked.
  QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, Editor()->PointOfCell(1, 2));
  // The queue is empty now, so this ask returns nullopt, which counts as cancelling.
  QCOMPARE(prompt_.passwordAsks, 2);
  QVERIFY(doc.IsPlaceholder());
  // Alt+P asks too; the right password shows the text.
  prompt_.passwords = {"pass1234"};
  QTest::keyClick(Editor(), Qt::Key_P, Qt::AltModifier);
  QCOMPARE(prompt_.passwordAsks, 3);
  QVERIFY(!doc.IsPlaceholder());
  // The decrypted body is exactly the text saved before encryption.
  QCOMPARE(Body(), std::string("hidden text\r\n"));
  // Neither the click nor Alt+P showed a menu on a text record.
  QCOMPARE(menusShown, 0);

  // Binary data: the binary-data commands, greyed while nothing handles them.
  QVERIFY(doc.MoveNext());
  QVERIFY(doc.IsPlaceholder() && !doc.IsEncrypted());
  QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, Editor()->PointOfCell(1, 2));
  QCOMPARE(menusShown, 1);
  // With no handler for them, both items are listed, disabled.
  const std::vector<std::pair<QString, bool>> greyed = {{QString::fromUtf8("ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み"), false},
                                                        {QString::fromUtf8("ﾊﾞｲﾅﾘﾃﾞｰﾀ書き出し"), false}};
  QCOMPARE(items, greyed);
  // With a handler the item is enabled and choosing it runs the command; Alt+P shows the menu.
  int written = 0;
  // After a handler is registered under 710, the second item is listed enabled, and choosing it
  // runs the handler.
  window_->router().executor().handlers().Register(710, [&written](const kibako::app::CommandCall&) {
    ++written;
    return kibako::app::CommandOutcome::Done;
  });
  choose = QString::fromUtf8("ﾊﾞｲﾅﾘﾃﾞｰﾀ書き出し");
  // On a binary placeholder, Alt+P shows the same menu as the right button and asks for no
  // password.
  QTest::keyClick(Editor(), Qt::Key_P, Qt::AltModifier);
  QCOMPARE(menusShown, 2);
  QCOMPARE(items.at(1), (std::pair<QString, bool>{choose, true}));
  QCOMPARE(written, 1);
  QCOMPARE(prompt_.passwordAsks, 3);
  window_->router().executor().handlers().Register(710, {});
}

// QTEST_MAIN creates the application and runs each private slot, calling initTestCase once and
// init and cleanup around every test slot.
QTEST_MAIN(EditorTest)
#include "editor_test.moc"
