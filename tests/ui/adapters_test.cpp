// The adapters between Qt and the logic: key codes, file-dialog filters, the font fallback, the
// password dialog over its model, and the attachment count of the status bar.
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/key_code.h"
#include "storage/record_cipher.h"
#include "ui/font_choice.h"
#include "ui/key_mapping.h"
#include "ui/main_window.h"
#include "platform/cp932.h"
#include "ui/prompt_dialogs.h"
#include "ui/qt_clipboard.h"
#include "ui/qt_prompt.h"
#include "ui/status_panes.h"
#include "ui_test.h"

// QTEST_MAIN supplies main(), which creates the application object the widget tests need and runs
// each private slot of UiTest.
QTEST_MAIN(UiTest)

void UiTest::keyCodesOfQtKeys() {
  namespace app = kibako::app;
  // Each case pairs a Qt key and its modifiers with the KeyCode the adapter must return.
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    app::KeyCode expected;
  };
  // Keypad Enter becomes a plain return while keypad 5 becomes kVkNumpad0 + 5, and the same digit
  // without KeypadModifier is the character '5'; Key_unknown maps to 0.
  const Case cases[] = {
      {Qt::Key_Left, Qt::NoModifier, app::kVkLeft},
      {Qt::Key_Up, Qt::ControlModifier, app::Ctrl(app::kVkUp)},
      {Qt::Key_Home, Qt::ShiftModifier, app::Shift(app::kVkHome)},
      {Qt::Key_S, Qt::ControlModifier, app::Ctrl('S')},
      {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, app::Ctrl(app::Alt('Q'))},
      {Qt::Key_Return, Qt::ShiftModifier, app::Shift(app::kVkReturn)},
      {Qt::Key_Enter, Qt::KeypadModifier, app::kVkReturn},
      {Qt::Key_5, Qt::KeypadModifier, app::kVkNumpad0 + 5},
      {Qt::Key_5, Qt::NoModifier, '5'},
      {Qt::Key_Percent, Qt::ShiftModifier, app::Shift('5')},  // the shifted digit's key
      {Qt::Key_F3, Qt::ShiftModifier, app::Shift(app::kVkF3)},
      {Qt::Key_At, Qt::NoModifier, app::kVkOem3},
      {Qt::Key_Backtab, Qt::ShiftModifier, app::Shift(app::kVkTab)},
      {Qt::Key_Delete, Qt::MetaModifier, app::kVkDelete},  // Meta is no modifier of the table
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    QCOMPARE(kibako::ui::KeyCodeOf(c.key, c.modifiers), c.expected);
  }
}

void UiTest::fileDialogFilters() {
  // The "text|pattern|...||" form becomes Qt's "text (patterns)", and an upper-case pattern gains
  // its lower-case twin, so *.KPM is offered as "*.KPM *.kpm".
  QCOMPARE(kibako::ui::FileDialogFilter("木箱ﾌｧｲﾙ(*.KPM)|*.KPM||"), QString::fromUtf8("木箱ﾌｧｲﾙ(*.KPM) (*.KPM *.kpm)"));
  // Several pairs are joined with ";;"; *.* and a pattern already in lower case (*.doc) gain no
  // twin, while *.TXT still gains *.txt.
  QCOMPARE(kibako::ui::FileDialogFilter("全ﾌｧｲﾙ(*.*)|*.*|*.TXT|*.TXT|*.DOC;*.TXT|*.doc;*.TXT||"),
           QString::fromUtf8("全ﾌｧｲﾙ(*.*) (*.*);;*.TXT (*.TXT *.txt);;*.DOC;*.TXT (*.doc *.TXT *.txt)"));
  // An empty filter gives a null QString rather than an empty filter entry.
  QCOMPARE(kibako::ui::FileDialogFilter(""), QString());
}

void UiTest::fontFallbackPicksInstalledJapaneseFont() {
  // The installed list is passed in explicitly, so the checks through the next four calls do not
  // depend on the fonts of the machine.
  const QStringList installed = {QStringLiteral("DejaVu Sans"), QStringLiteral("IPAGothic"),
                                 QStringLiteral("IPAMincho"), QStringLiteral("Noto Sans CJK JP")};
  QCOMPARE(kibako::ui::InstalledFamilyFor(QString::fromUtf8("ＭＳ 明朝"), installed), QStringLiteral("IPAMincho"));
  QCOMPARE(kibako::ui::InstalledFamilyFor(QString::fromUtf8("ＭＳ ゴシック"), installed), QStringLiteral("IPAGothic"));
  // A name that is installed, compared without regard to case, is returned exactly as it was asked
  // for.
  QCOMPARE(kibako::ui::InstalledFamilyFor(QStringLiteral("dejavu sans"), installed), QStringLiteral("dejavu sans"));
  // A name with no installed match falls back to the installed Japanese family, here the only
  // family given.
  QCOMPARE(kibako::ui::InstalledFamilyFor(QStringLiteral("Mincho X"), {QStringLiteral("Noto Sans CJK JP")}),
           QStringLiteral("Noto Sans CJK JP"));
  // On this machine the default stored font ends on an installed Japanese font.
  const kibako::app::FontSettings defaults;
  // Unlike the checks above, this one uses the real font database of the machine.
  const QFont font = kibako::ui::EditorFont(defaults, 15);
  QVERIFY(QFontDatabase::families().contains(font.family()));
  QVERIFY(QFontDatabase::families(QFontDatabase::Japanese).contains(font.family()));
}

void UiTest::passwordDialogFollowsItsModel() {
  using Model = kibako::storage::PasswordDialogModel;
  Model model(true);
  kibako::ui::PasswordDialog dialog(model, prompt_);
  // A three-character password is refused with the model's too-short message, and the dialog is
  // not accepted.
  dialog.field()->setText(QStringLiteral("abc"));
  dialog.Ok();
  QCOMPARE(prompt_.messages.back(), std::string(Model::kTooShort));
  QVERIFY(dialog.result() != QDialog::Accepted);
  // Four characters pass the first entry: the label changes to the confirmation text and the field
  // is emptied for retyping.
  dialog.field()->setText(QStringLiteral("abcd"));
  dialog.Ok();
  QCOMPARE(dialog.label()->text(), QString::fromUtf8(Model::kLabelConfirm));
  QVERIFY(dialog.field()->text().isEmpty());
  dialog.field()->setText(QString::fromUtf8("한글"));  // refused before it reaches the model
  dialog.Ok();
  QCOMPARE(QString::fromStdString(prompt_.messages.back()), QString::fromUtf8("パスワードに使えない文字が含まれています"));
  // Retyping the same four characters accepts the dialog, and the model then holds the password.
  dialog.field()->setText(QStringLiteral("abcd"));
  dialog.Ok();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(model.password(), std::string("abcd"));
}

void UiTest::attachmentCount() {
  struct Case {
    std::string list;
    int expected;
  };
  const Case cases[] = {
      {"", 0},
      {"*Na.txt", 1},
      {"*Na.txt*L/tmp/b*Nc", 3},
      {"*N\x83\x2A.txt", 1},  // 0x2A as the trail byte of a double-byte character starts nothing
  };
  // Entries are counted by their leading '*', so "*Na.txt*L/tmp/b*Nc" gives 3 and an empty list
  // gives 0.
  for (const Case& c : cases) QCOMPARE(kibako::ui::CountAttachments(c.list), c.expected);
}

void UiTest::askShowsTheQuestionsLabelsAndMapsTheChoice() {
  kibako::ui::QtPrompt prompt(window_.get());
  kibako::platform::Question q;
  q.caption = "データの保存";
  q.text = "データを保存しますか";
  q.buttons = kibako::platform::Buttons::SaveDontSaveCancel;
  q.defaultAnswer = kibako::platform::Answer::Yes;
  // The labels replace the standard button texts; the loop below finds each button by its label.
  q.labels = {"保存する(&S)", "保存しない(&N)", "ｷｬﾝｾﾙ(&C)"};
  struct Case {
    const char* click;
    kibako::platform::Answer expected;
  };
  const Case cases[] = {{"保存する(&S)", kibako::platform::Answer::Yes},
                        {"保存しない(&N)", kibako::platform::Answer::No},
                        {"ｷｬﾝｾﾙ(&C)", kibako::platform::Answer::Cancel}};
  for (const Case& c : cases) {
    QStringList seen;
    QString caption;
    // The box is modal: a timer finds it once its loop runs, records it and clicks one button.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      caption = box->windowTitle();
      for (QAbstractButton* b : box->buttons()) {
        seen << b->text();
        if (b->text() == QString::fromUtf8(c.click)) b->click();
      }
    });
    // Ask returns only after the click closes the box, so caption and seen are filled by the time
    // they are compared.
    QCOMPARE(prompt.Ask(q), c.expected);
    QCOMPARE(caption, QString::fromUtf8("データの保存"));
    // Exactly three buttons are shown, so no standard button is added beside the three labels.
    QCOMPARE(seen.size(), 3);
  }
}

void UiTest::clipboardConvertsCodePageAndLineEnds() {
  using kibako::editor::ClipboardStatus;
  using kibako::platform::Cp932Literal;
  kibako::ui::QtClipboard clipboard;
  // CP932 bytes with CR LF go onto the system clipboard as Unicode with bare LF.
  QCOMPARE(clipboard.SetText(Cp932Literal("一行目\r\n二行目\r\n")), ClipboardStatus::Ok);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("一行目\n二行目\n"));
  std::string back;
  // Reading our own text back restores both the code page and the CR LF line ends.
  QCOMPARE(clipboard.GetText(&back), ClipboardStatus::Ok);
  QCOMPARE(back, Cp932Literal("一行目\r\n二行目\r\n"));

  // Text of other programs: any line end becomes CR LF, a character CP932 lacks a '?'.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("a\rb\r\nc\n한"));
  QCOMPARE(clipboard.GetText(&back), ClipboardStatus::Ok);
  // A lone CR and a lone LF each become CR LF, while an existing CR LF is not doubled.
  QCOMPARE(back, std::string("a\r\nb\r\nc\r\n?"));
  QGuiApplication::clipboard()->clear();
  // An empty clipboard reports NoText rather than Ok.
  QCOMPARE(clipboard.GetText(&back), ClipboardStatus::NoText);
}
