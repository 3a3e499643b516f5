// The program kibako: one main window over the data file or text file named on the command line,
// or an empty untitled window.
#include <QStringList>

#include "app/key_bindings.h"
#include "app/settings.h"
#include "platform/profile_store.h"
#include "ui/kibako_application.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  kibako::ui::KibakoApplication application(argc, argv);
  kibako::platform::ProfileStore profile(kibako::app::kSettingsKey);
  kibako::app::CUmeCmd bindings;
  bindings.Load(profile);

  kibako::ui::MainWindow window(profile, bindings);
  window.show();
  const QStringList args = QCoreApplication::arguments();
  if (args.size() > 1 && !window.OpenStartupFile(args.at(1).toStdString())) {
    // A window whose file failed to open at start-up closes at once; the reason was shown.
    return 1;
  }
  return QApplication::exec();
}
