// The features of the main window beyond the frame itself: each installs its command handlers
// (and whatever windows it keeps) on a newly built main window.
#pragma once

namespace kibako::ui {

class MainWindow;

// Called once by the main window's constructor, after the frame and editor commands are bound.
void InstallFeatures(MainWindow& window);

}  // namespace kibako::ui
