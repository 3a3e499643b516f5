// The view-tools feature: binds the Qt-free view tools to the window's editor.
#include "ui/view_tools_feature.h"

#include <QObject>
#include <memory>

#include "app/view_tools.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"

namespace kibako::ui {

namespace {

constexpr char kFeatureName[] = "kibakoViewToolsFeature";

// Lives as a child of the editor widget: the window deletes the editor while the document still
// exists, so the marker leaves the document's observers in time.
class ViewToolsFeature : public QObject {
 public:
  ViewToolsFeature(MainWindow& window, EditorWidget& editor) : QObject(&editor) {
    setObjectName(QString::fromLatin1(kFeatureName));
    EditorWidget* e = &editor;
    auto repaint = [e] {
      // The widget paints from the lines on every paint: a full update shows them anew.
      e->CursorOrTextChanged();
      e->viewport()->update();
    };
    app::RegisterViewToolCommands(window.router().executor().handlers(), editor.view(), window.document(),
                                  window.prompt(), window.profile(), app::ViewToolsHooks{repaint});
    marker_ = std::make_unique<app::SearchedKeyMarker>(window.document(), window.profile(), repaint);
  }

 private:
  std::unique_ptr<app::SearchedKeyMarker> marker_;
};

}  // namespace

void InstallViewToolsFeature(MainWindow& window) {
  if (window.editor() == nullptr) return;
  new ViewToolsFeature(window, *window.editor());
}

}  // namespace kibako::ui
