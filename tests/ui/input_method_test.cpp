// The input method in the editor widget: the composition stays an overlay until committed, a
// commit goes in as CP932 or is refused whole, the cursor rectangle, and commit on click.
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCharFormat>

#include "editor/display_model.h"
#include "platform/cp932.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"
#include "ui_test.h"

using kibako::platform::Cp932Literal;

namespace {

void SendPreedit(QWidget* w, const QString& text, int caret) {
  QList<QInputMethodEvent::Attribute> attributes;
  attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, caret, 1, QVariant());
  QTextCharFormat format;
  format.setUnderlineStyle(QTextCharFormat::DashUnderline);
  attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, static_cast<int>(text.size()), format);
  QInputMethodEvent e(text, attributes);
  QCoreApplication::sendEvent(w, &e);
}

void SendCommit(QWidget* w, const QString& text) {
  QInputMethodEvent e;
  e.setCommitString(text);
  QCoreApplication::sendEvent(w, &e);
}

// Pixels darker than the background inside `rect` of the widget's rendering.
int InkIn(QWidget* w, const QRect& rect) {
  const QImage image = w->grab().toImage();
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128) ++ink;
    }
  }
  return ink;
}

}  // namespace

void UiTest::preeditLeavesBodyUntouchedAndShowsInk() {
  // The empty space after the last line's end, where nothing is drawn before the overlay.
  Editor()->RunEditorCommand(8);   // 末尾へジャンプ: the last line
  Editor()->RunEditorCommand(14);  // 画面の右端へ: its end
  const std::string before = Body();
  const QRect caret = Editor()->CursorRectangle();
  const QRect overlay(caret.left(), caret.top(), Editor()->cellWidth() * 6, caret.height());
  const int inkBefore = InkIn(Editor(), overlay.adjusted(Editor()->cellWidth(), 0, 0, 0));

  SendPreedit(Editor(), QString::fromUtf8("にほん"), 3);
  QCOMPARE(Body(), before);
  QVERIFY(!window_->document().IsModified());
  QVERIFY(Editor()->composition().IsActive());
  QVERIFY2(InkIn(Editor(), overlay.adjusted(Editor()->cellWidth(), 0, 0, 0)) > inkBefore + 20,
           "the composition is not drawn at the caret");

  // An empty preedit without a commit cancels: nothing remains.
  SendPreedit(Editor(), QString(), 0);
  QVERIFY(!Editor()->composition().IsActive());
  QCOMPARE(Body(), before);
  QVERIFY(!window_->document().IsModified());
}

void UiTest::commitStoresExactCp932Bytes() {
  const std::string before = Body();
  const QString title = window_->windowTitle();
  SendPreedit(Editor(), QString::fromUtf8("にほんご"), 4);
  SendCommit(Editor(), QString::fromUtf8("日本語ｶﾅ①"));
  QVERIFY(!Editor()->composition().IsActive());
  // 日本語 in double-byte codes, ｶﾅ as single bytes, ① as the NEC special 0x8740.
  QCOMPARE(Body(), std::string("\x93\xfa\x96\x7b\x8c\xea\xb6\xc5\x87\x40") + before);
  QVERIFY(window_->document().IsModified());
  QCOMPARE(window_->document().lines().CursorColumn(), 10);
  // The status bar follows: the character after the text, one undo step, column 11 of line 1;
  // the record shown (the title) is the same.
  using Pane = kibako::ui::MainWindow::Pane;
  QCOMPARE(window_->PaneText(Pane::kCodePane), QStringLiteral("96D8"));  // 木
  QCOMPARE(window_->PaneText(Pane::kUndoPane), QStringLiteral("UD:0001"));
  QCOMPARE(window_->PaneText(Pane::kPositionPane), QStringLiteral("011:00001 "));
  QCOMPARE(window_->windowTitle(), title);
}

void UiTest::commitWithCharacterOutsideCp932IsRefused() {
  const std::string before = Body();
  SendPreedit(Editor(), QString::fromUtf8("한국"), 2);  // the overlay may show it
  QVERIFY(Editor()->composition().IsActive());
  SendCommit(Editor(), QString::fromUtf8("日本한국"));
  QCOMPARE(Body(), before);
  QVERIFY(!window_->document().IsModified());
  QCOMPARE(prompt_.messages.size(), size_t{1});
  QCOMPARE(QString::fromStdString(prompt_.messages[0]),
           QString::fromUtf8("「한」(U+D55C) はシフトJIS (CP932) で表せないため入力できません"));
}

void UiTest::cursorRectangleFollowsCaretAndStaysWhileComposing() {
  auto rect = [&] { return Editor()->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
  const QRect start = rect();
  QVERIFY(start.width() >= 1);
  QCOMPARE(start.height(), Editor()->displayGeometry().lineHeight);
  QTest::keyClick(Editor(), Qt::Key_Right);  // over 木, two cells
  QCOMPARE(rect().left(), start.left() + 2 * Editor()->cellWidth());
  QTest::keyClick(Editor(), Qt::Key_Down);
  QCOMPARE(rect().top(), start.top() + Editor()->displayGeometry().lineHeight);

  const QRect anchor = rect();
  SendPreedit(Editor(), QString::fromUtf8("かんじ"), 1);
  QCOMPARE(rect(), anchor);
  SendPreedit(Editor(), QString::fromUtf8("かんじへ"), 4);  // the preedit's caret moves on
  QCOMPARE(rect(), anchor);
  SendCommit(Editor(), QString::fromUtf8("漢字へ"));
  QCOMPARE(rect().left(), anchor.left() + 6 * Editor()->cellWidth());
}

void UiTest::clickDuringCompositionCommitsFirst() {
  const std::string before = Body();
  SendPreedit(Editor(), QString::fromUtf8("かな"), 2);
  // A click on the second line, second cell.
  const auto& g = Editor()->displayGeometry();
  const QPoint target(g.leftMargin + Editor()->cellWidth() * 2 + 1, g.lineHeight + g.lineHeight / 2);
  QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, target);
  QVERIFY(!Editor()->composition().IsActive());
  QCOMPARE(Body(), Cp932Literal("かな") + before);
  QVERIFY(window_->document().IsModified());
  // The click itself still places the cursor where it landed.
  QCOMPARE(window_->document().lines().CurrentLineIndex(), 1);
  QCOMPARE(window_->document().lines().CursorColumn(), 2);
}

void UiTest::commitHonoursItsReplacementRange() {
  const std::string rest = Body().substr(10);  // after 木箱の情報
  for (int i = 0; i < 5; ++i) QTest::keyClick(Editor(), Qt::Key_Right);
  QCOMPARE(window_->document().lines().CursorColumn(), 10);
  // Reconversion of 木箱 (5 and 4 UTF-16 units before the caret) into 気箱.
  QInputMethodEvent e;
  e.setCommitString(QString::fromUtf8("気箱"), -5, 2);
  QCoreApplication::sendEvent(Editor(), &e);
  QCOMPARE(Body(), Cp932Literal("気箱の情報") + rest);
  QCOMPARE(window_->document().lines().CursorColumn(), 4);

  // A refused commit removes nothing either.
  QInputMethodEvent refused;
  refused.setCommitString(QString::fromUtf8("한"), -4, 4);
  QCoreApplication::sendEvent(Editor(), &refused);
  QCOMPARE(Body(), Cp932Literal("気箱の情報") + rest);
  QCOMPARE(prompt_.messages.size(), size_t{1});
}

void UiTest::queriesDescribeTheCurrentLine() {
  QTest::keyClick(Editor(), Qt::Key_Right);
  QTest::keyClick(Editor(), Qt::Key_Right);
  QCOMPARE(Editor()->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("木箱の情報へようこそ。"));
  QCOMPARE(Editor()->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
  QCOMPARE(Editor()->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);
  QVERIFY(Editor()->inputMethodQuery(Qt::ImEnabled).toBool());
  QVERIFY(!Editor()->inputMethodQuery(Qt::ImReadOnly).toBool());
  QCOMPARE(Editor()->inputMethodQuery(Qt::ImFont).value<QFont>().pixelSize(), Editor()->displayGeometry().fontHeight);
  QVERIFY(Editor()->testAttribute(Qt::WA_InputMethodEnabled));
}
