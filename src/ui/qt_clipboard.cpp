// The system clipboard for the editor, converting code page and line ends.
#include "ui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/cp932.h"

namespace kibako::ui {

// Converts the CP932 text to UTF-8 before handing it to Qt. Replacing "\r\n" before a lone '\r'
// matters: "a\r\nb" becomes "a\nb", whereas the other order would give "a\n\nb".
editor::ClipboardStatus QtClipboard::SetText(std::string_view cp932) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return editor::ClipboardStatus::Unavailable;
  QString text = QString::fromStdString(platform::Cp932ToUtf8(cp932));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  clipboard->setText(text);
  return editor::ClipboardStatus::Ok;
}

// Fills `*cp932` only when it returns Ok. Every line end is first reduced to LF and only then
// widened, so existing CR LF pairs are not doubled: "a\r\nb\rc\n" becomes "a\nb\nc\n" and then
// "a\r\nb\r\nc\r\n".
editor::ClipboardStatus QtClipboard::GetText(std::string* cp932) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return editor::ClipboardStatus::Unavailable;
  const QMimeData* data = clipboard->mimeData();
  if (data == nullptr || !data->hasText()) return editor::ClipboardStatus::NoText;
  QString text = data->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  *cp932 = platform::Utf8ToCp932Lossy(text.toStdString());
  return editor::ClipboardStatus::Ok;
}

}  // namespace kibako::ui
