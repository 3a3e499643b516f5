// The application object and its last-resort exception catch.
#include "ui/kibako_application.h"

#include <QMessageBox>
#include <exception>
#include <new>

#include "app/document_messages.h"
#include "platform/text_format.h"
#include "ui/frame_messages.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

KibakoApplication::KibakoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("kibako"));
  setApplicationDisplayName(QString::fromUtf8(app::docmsg::kAppTitle));
}

bool KibakoApplication::notify(QObject* receiver, QEvent* event) {
  std::string what;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    // Memory ran short: the user is told to make room and to save and end this program too.
    QMessageBox::warning(nullptr, QString::fromUtf8(app::docmsg::kAppTitle), QString::fromUtf8(kMsgLowMemory));
    return false;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  // Shown outside the catch so that the message box's own event loop runs normally.
  QMessageBox::critical(nullptr, QString::fromUtf8(app::docmsg::kAppTitle),
                        QString::fromStdString(platform::Printf(kMsgUnexpectedError, what.c_str())));
  return false;
}

}  // namespace kibako::ui
