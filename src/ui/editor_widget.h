// EditorWidget: the custom-painted editor view of the body. It owns no text: it paints the
// display model of the document's lines, turns keys into command numbers or typed text for the
// editing view, and keeps the input method's composition as an overlay until it is committed.
// With the ruler on, a column ruler stands above the text.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <functional>
#include <memory>
#include <string>

#include "app/document.h"
#include "app/view_settings.h"
#include "editor/display_model.h"
#include "editor/editor_view.h"
#include "editor/find_settings.h"
#include "platform/profile_store.h"
#include "ui/qt_clipboard.h"

class QAction;
class QMenu;
class QPainter;

namespace kibako::app {
class DocumentEditorHost;
class EditorCommandTarget;
class ViewCommandTarget;
}  // namespace kibako::app

namespace kibako::editor {
class FindCommands;
}  // namespace kibako::editor

namespace kibako::ui {

class CommandRouter;
class QtFindHost;

class EditorWidget : public QAbstractScrollArea, public app::DocumentObserver, public editor::ViewObserver {
  Q_OBJECT

 public:
  // Requires: doc, prompt and profile outlive the widget.
  EditorWidget(app::CUmeDoc& doc, app::AppPrompt& prompt, platform::ProfileStore& profile,
               const app::ViewSettings& settings, QWidget* parent = nullptr);
  ~EditorWidget() override;

  // Keys go through `router` (bindings and executor); null: only typing reaches the body.
  void SetCommandRouter(CommandRouter* router) { router_ = router; }
  // The editor commands for the executor (see BindEditorCommands): the editing view's commands,
  // then the find, replace and mark commands.
  app::EditorCommandTarget& commandTarget();
  // Binds commandTarget() to the router's executor, with the option 標準範囲削除モード.
  void BindCommands(CommandRouter& router);

  editor::EditorView& view() { return *view_; }
  editor::FindCommands& findCommands() { return *find_; }
  QtFindHost& findHost() { return *findHost_; }
  // Runs one editor command by its number as a key would (no state check): motions and edits of
  // the view, then the find family. False when neither knows it.
  bool RunEditorCommand(int commandId);
  // The undo steps held now (the status bar's "UD:").
  int UndoCount() const;

  // Takes new view settings: font, zoom, spacing, colours, line-end marks, the ruler, and the
  // editing options (free cursor, auto indent, word stops, 標準範囲削除, 拡張検索).
  void ApplySettings(const app::ViewSettings& settings);
  const app::ViewSettings& settings() const { return settings_; }
  // The body was replaced or emptied: the overlay is dropped, the view returns to the top.
  void ResetView();
  // After any change of the lines or the cursor from outside: scroll to the cursor, repaint.
  void CursorOrTextChanged();

  // True when the body may not be changed now (reference-only, in use elsewhere, placeholder,
  // locked encryption).
  bool IsReadOnly() const;

  // --- Geometry and state, for the main window and tests ---
  const editor::Composition& composition() const { return composition_; }
  const editor::DisplayGeometry& displayGeometry() const { return geometry_; }
  int cellWidth() const { return cellWidth_; }
  const QFont& editorFont() const { return font_; }
  // The rectangle of the caret in widget coordinates (where the candidate window goes): at the
  // overlay's start while composing. At least 1 pixel wide and one line high.
  QRect CursorRectangle() const;
  int topLine() const;
  int leftColumn() const { return leftColumn_; }
  // The ruler row above the text: its height in pixels (0 when the ruler is off) and its widget.
  int rulerHeight() const { return rulerHeight_; }
  QWidget* ruler() const;
  // The point of the viewport at the middle of the cell (line, column): where a click lands on it.
  QPoint PointOfCell(int line, int column) const;

  // Shows a popup menu at a global point and returns the chosen action (null: none chosen);
  // QMenu::exec when not set. Tests replace it to look at the placeholder's menu.
  using MenuRunner = std::function<QAction*(QMenu&, const QPoint&)>;
  void SetMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }
  // What the right mouse button and Alt+P do on a placeholder body: the password for a locked
  // encrypted record (データの暗号化/解除), the binary-data menu at `globalPos` for binary data.
  // False when the body is no placeholder (nothing happens).
  bool OfferPlaceholderAction(const QPoint& globalPos);

  // What the input method asks: see the cases in the .cpp (public, as QWidget has it).
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // DocumentObserver
  void OnBodyReplaced() override;
  void OnHint(int hint) override;
  // ViewObserver
  void ViewMoved() override;

 signals:
  // The cursor moved or the text changed (the status bar follows).
  void cursorMoved();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

 private:
  class ColumnRuler;
  // The ruler row: column numbers every 10 columns, ticks every column and every 5, the
  // cursor's column highlighted, following the horizontal scroll offset.
  void PaintRuler(QPainter& p, const QRect& rect) const;
  // Puts the ruler above the viewport (the viewport's top margin makes room for it).
  void LayOutRuler();
  // Typed or committed UTF-8 text into the body as CP932 through the view's typed-character path
  // (insert or overwrite, one undo step); a character CP932 lacks refuses it all with a message
  // and changes nothing. A replacement range (UTF-16 units relative to the caret, within the
  // cursor's line, as the input method gives it for reconversion) is replaced by the text in the
  // same undo step. True when inserted.
  bool InsertUtf8(const QString& text, int replaceStart = 0, int replaceLength = 0);
  // A command of the find family (the `more` of the command target); false when not one.
  bool RunFindCommand(int commandId);
  // The columns of the cursor's line that a replacement range covers; false when none.
  bool ReplacedColumns(int replaceStart, int replaceLength, int32_t* from, int32_t* to) const;
  // Ends a composition that the input method did not commit itself: its text goes in as typed.
  void CommitPendingComposition();
  void ClearComposition();
  void UpdateMetrics();
  void UpdateScrollBars();
  // The line width plus the visible columns: what the horizontal bar's percent counts.
  int HorizontalSpan() const;
  void EnsureCursorVisible();
  int VisibleRows() const;
  int VisibleColumns() const;
  editor::DisplayRequest Request() const;
  QPoint CellOrigin(int row, int column) const;
  // The text place of a point of the viewport (a click on the right half of a cell lands after it).
  editor::TextPos PlaceAt(const QPoint& pos) const;
  void NotifyInputMethod(Qt::InputMethodQueries queries);

  app::CUmeDoc& doc_;
  app::AppPrompt& prompt_;
  platform::ProfileStore& profile_;
  CommandRouter* router_ = nullptr;
  QtClipboard clipboard_;
  std::unique_ptr<app::DocumentEditorHost> host_;
  std::unique_ptr<editor::EditorView> view_;
  editor::FindSettings findSettings_;
  std::unique_ptr<QtFindHost> findHost_;
  std::unique_ptr<editor::FindCommands> find_;
  std::unique_ptr<app::ViewCommandTarget> target_;
  app::ViewSettings settings_;
  editor::DisplayColors colors_;
  editor::DisplayGeometry geometry_;
  QFont font_;
  int cellWidth_ = 8;
  int ascent_ = 12;
  int leftColumn_ = 0;
  bool updatingScrollBars_ = false;
  bool inViewUpdate_ = false;
  bool mouseSelecting_ = false;
  bool clearUndoAfterSave_ = false;
  editor::Composition composition_;
  ColumnRuler* ruler_ = nullptr;
  QFont rulerFont_;
  int rulerHeight_ = 0;
  MenuRunner menuRunner_;
};

}  // namespace kibako::ui
