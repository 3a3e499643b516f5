// The list of the main window's features. Each feature's installer lives in its own file.
#include "ui/features.h"

#include "ui/dialogs_feature.h"
#include "ui/instance_feature.h"
#include "ui/keyword_feature.h"
#include "ui/main_window.h"
#include "ui/search_feature.h"
#include "ui/sort_feature.h"
#include "ui/view_tools_feature.h"

namespace kibako::ui {

void InstallFeatures(MainWindow& window) {
  (void)window;
  InstallDialogsFeature(window);
  InstallSearchFeature(window);
  InstallInstanceFeature(window);
  InstallSortAndSimilarityFeature(window);
  InstallKeywordFeature(window);
  InstallViewToolsFeature(window);
}

}  // namespace kibako::ui
