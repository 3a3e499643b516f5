// KibakoApplication: the program's QApplication, with a last-resort catch around event delivery.
#pragma once

#include <QApplication>

namespace kibako::ui {

class KibakoApplication : public QApplication {
  Q_OBJECT

 public:
  KibakoApplication(int& argc, char** argv);

  // Delivers the event; an exception that escaped a handler is shown as a message (the program
  // goes on) instead of ending the process with the user's unsaved text. A failed allocation
  // gives the low-memory notice.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kibako::ui
