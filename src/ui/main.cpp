// The program kibako: one main window over the data file or text file named on the command line,
// the data file of the last session, the file chosen in the start dialog, or an untitled window.
#include <QStringList>
#include <string>
#include <vector>

#include "ui/kibako_application.h"
#include "ui/startup_sequence.h"

int main(int argc, char** argv) {
  kibako::ui::KibakoApplication application(argc, argv);
  std::vector<std::string> args;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments.at(i).toStdString());
  return kibako::ui::RunProgram(args);
}
