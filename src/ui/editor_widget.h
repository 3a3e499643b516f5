// EditorWidget: the custom-painted editor view of the body. It owns no text: it paints the
// display model of the document's lines, turns keys into command numbers or typed text, and keeps
// the input method's composition as an overlay until it is committed.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <memory>
#include <string>

#include "app/document.h"
#include "app/view_settings.h"
#include "editor/display_model.h"

namespace kibako::ui {

class CommandRouter;
class InterimEditorCommands;

class EditorWidget : public QAbstractScrollArea, public app::DocumentObserver {
  Q_OBJECT

 public:
  // Requires: doc and prompt outlive the widget.
  EditorWidget(app::CUmeDoc& doc, app::AppPrompt& prompt, const app::ViewSettings& settings,
               QWidget* parent = nullptr);
  ~EditorWidget() override;

  // Keys go through `router` (bindings and executor); null: only typing reaches the body.
  void SetCommandRouter(CommandRouter* router) { router_ = router; }
  // The editor commands for the executor (see BindEditorCommands).
  InterimEditorCommands& commands() { return *commands_; }

  // Takes new view settings: font, zoom, spacing, colours, line-end marks.
  void ApplySettings(const app::ViewSettings& settings);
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
  int topLine() const { return topLine_; }

  // What the input method asks: see the cases in the .cpp (public, as QWidget has it).
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // DocumentObserver
  void OnBodyReplaced() override;
  void OnHint(int hint) override;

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
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Typed or committed UTF-8 text into the body as CP932; a character CP932 lacks refuses it
  // all with a message and changes nothing. A replacement range (UTF-16 units relative to the
  // caret, within the cursor's line, as the input method gives it for reconversion) is removed
  // first. True when inserted.
  bool InsertUtf8(const QString& text, int replaceStart = 0, int replaceLength = 0);
  void RemoveReplacedText(int replaceStart, int replaceLength);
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
  void NotifyInputMethod(Qt::InputMethodQueries queries);

  app::CUmeDoc& doc_;
  app::AppPrompt& prompt_;
  CommandRouter* router_ = nullptr;
  std::unique_ptr<InterimEditorCommands> commands_;
  app::ViewSettings settings_;
  editor::DisplayColors colors_;
  editor::DisplayGeometry geometry_;
  QFont font_;
  int cellWidth_ = 8;
  int ascent_ = 12;
  int topLine_ = 0;
  int leftColumn_ = 0;
  bool updatingScrollBars_ = false;
  editor::Composition composition_;
};

}  // namespace kibako::ui
