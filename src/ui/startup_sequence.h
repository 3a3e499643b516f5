// The program's start: settings, splash window, key bindings, the main window, the program's
// path for other programs, the menu-kind choice of the first run, and the file of the command
// line, the last session or the start dialog, with the steps that follow opening it.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup_plan.h"

namespace kibako::ui {

class MainWindow;

// Runs the program with the arguments after the program's name; returns the exit code.
int RunProgram(const std::vector<std::string>& args);

// Opens the planned file in the window (a missing ".kpm" file is created first), then: " -PO"
// shows the first record; a resume record n > 0 shows record n when the file still has it; a
// start line puts the cursor on that line; a search text marks the lines that hold it and puts
// the cursor on the first of them. False when the file could not be opened (the reason was
// shown): the window is to close.
bool OpenPlannedFile(MainWindow& window, const app::StartupPlan& plan);

// The start dialog "ファイルの選択" and what its choice opens. The window stays empty when the
// dialog is cancelled or the chosen file is not opened.
void RunStartFileDialog(MainWindow& window);

}  // namespace kibako::ui
