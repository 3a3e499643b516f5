// The editor widget: painting the display model, keys, mouse, scrolling and the input method,
// over the editing view and its find commands.
#include "ui/editor_widget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "app/command_state.h"
#include "app/command_table.h"
#include "app/document_editor_host.h"
#include "app/found_set_replace.h"
#include "app/placeholder_menu.h"
#include "app/view_commands.h"
#include "editor/find_commands.h"
#include "editor/line_encoding.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "ui/command_router.h"
#include "ui/find_dialogs.h"
#include "ui/font_choice.h"
#include "ui/key_mapping.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// 改行挿入 carries no state flag beyond the plain editing ones: where it may run, typing may too.
constexpr int kTypingProbeCommand = 201;

QColor ToQColor(editor::DisplayColor c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

editor::DisplayColors ToDisplayColors(const app::ColorSettings& c) {
  editor::DisplayColors d;
  d.text = c.text;
  d.textBk = c.textBk;
  d.cr = c.cr;
  d.blockText = c.blockText;
  d.blockBk = c.blockBk;
  d.markText = c.markText;
  d.markBk = c.markBk;
  return d;
}

// The number of code points in the first `utf16` units of `s`.
int CodePointIndex(const QString& s, int utf16) {
  utf16 = std::clamp(utf16, 0, static_cast<int>(s.size()));
  return static_cast<int>(s.left(utf16).toUcs4().size());
}

// The UTF-16 length of a CP932 display-line prefix as Unicode text (fillers dropped).
int Utf16Length(std::string_view cp932) {
  std::string external;
  editor::AppendLineText(cp932, false, &external);
  return static_cast<int>(QString::fromStdString(platform::Cp932ToUtf8(external)).size());
}

bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  }
  return true;
}

editor::DisplaySelection ToDisplaySelection(const editor::Selection& s) {
  editor::DisplaySelection d;
  if (s.IsStream()) {
    d.mode = editor::DisplaySelection::Mode::Stream;
    d.startColumn = s.Start().column;
    d.endColumn = s.Finish().column;
  } else if (s.IsRectangular()) {
    d.mode = editor::DisplaySelection::Mode::Rectangle;
    d.firstLine = s.FirstLine();
    d.lastLine = s.LastLine();
    d.leftColumn = s.LeftColumn();
    d.rightColumn = s.RightColumn();
  }
  return d;
}

}  // namespace

// The ruler row: a plain child above the viewport that the editor paints, so that the viewport
// (and with it every row, click and caret position) starts below it.
class EditorWidget::ColumnRuler final : public QWidget {
 public:
  explicit ColumnRuler(EditorWidget* editor) : QWidget(editor), editor_(editor) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    editor_->PaintRuler(p, rect());
  }
  // A click on the ruler places nothing.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }

 private:
  EditorWidget* editor_;
};

EditorWidget::EditorWidget(app::CUmeDoc& doc, app::AppPrompt& prompt, platform::ProfileStore& profile,
                           const app::ViewSettings& settings, QWidget* parent)
    : QAbstractScrollArea(parent),
      doc_(doc),
      prompt_(prompt),
      profile_(profile),
      host_(std::make_unique<app::DocumentEditorHost>(doc, profile, prompt)),
      view_(std::make_unique<editor::EditorView>(doc.lines(), editor::EditorServices{prompt, clipboard_, *host_})),
      findSettings_(editor::ReadFindSettings(profile)),
      findHost_(std::make_unique<QtFindHost>(this, prompt, [this] { CursorOrTextChanged(); })),
      find_(std::make_unique<editor::FindCommands>(
          *view_, editor::FindServices{*findHost_, prompt, findSettings_, &profile})),
      target_(std::make_unique<app::ViewCommandTarget>(*view_, [this](int command) { return RunFindCommand(command); })) {
  findHost_->SetCommands(find_.get());
  findHost_->SetHistory(&findSettings_.history);
  view_->SetObserver(this);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::StrongFocus);
  setInputMethodHints(Qt::ImhMultiLine);
  ruler_ = new ColumnRuler(this);
  ruler_->hide();
  ApplySettings(settings);
  doc_.AddObserver(this);
}

EditorWidget::~EditorWidget() {
  doc_.RemoveObserver(this);
  view_->SetObserver(nullptr);
}

app::EditorCommandTarget& EditorWidget::commandTarget() { return *target_; }

void EditorWidget::BindCommands(CommandRouter& router) {
  router_ = &router;
  app::BindEditorCommands(router.executor(), *target_);
  router.executor().SetStandardBlockDeletion(settings_.stdBlkDel);
}

bool EditorWidget::RunFindCommand(int commandId) {
  // The batch replace may offer the found set only while the document is in the found state.
  if (commandId == editor::cmd::kDictionaryReplace) app::BindFoundSetReplace(doc_, *find_, prompt_);
  return find_->RunCommand(commandId);
}

bool EditorWidget::RunEditorCommand(int commandId) {
  const bool known = view_->RunEditCommand(commandId) || RunFindCommand(commandId);
  CursorOrTextChanged();
  return known;
}

int EditorWidget::UndoCount() const { return static_cast<int>(view_->undo().Count()); }

void EditorWidget::ApplySettings(const app::ViewSettings& settings) {
  settings_ = settings;
  colors_ = ToDisplayColors(settings.colors);
  setVerticalScrollBarPolicy(settings.useScrBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(settings.useScrBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  editor::EditorOptions options = view_->options();
  options.freeCursor = settings.freeCur;
  options.autoIndent = settings.autoIndent;
  options.stdBlkDel = settings.stdBlkDel;
  options.stopAt = settings.stopAt;
  options.stopNext = settings.stopNext;
  view_->SetOptions(std::move(options));
  find_->SetExtendedMode(settings.regExp);
  if (router_ != nullptr) router_->executor().SetStandardBlockDeletion(settings.stdBlkDel);
  UpdateMetrics();
  CursorOrTextChanged();
}

void EditorWidget::UpdateMetrics() {
  geometry_ = editor::ComputeDisplayGeometry(settings_.font.size, settings_.prop, settings_.lineSpacing);
  font_ = EditorFont(settings_.font, geometry_.fontHeight);
  const QFontMetrics fm(font_);
  // One cell is half a full-width character; a font whose half-width digits are wider than that
  // widens the grid instead of letting glyphs overlap.
  cellWidth_ = std::max({1, fm.horizontalAdvance(QLatin1Char('0')), (fm.horizontalAdvance(QChar(0x6F22)) + 1) / 2});
  ascent_ = fm.ascent();
  // The ruler's numbers are smaller than the text, so that a number and its tick fit one row.
  rulerFont_ = font_;
  rulerFont_.setPixelSize(std::max(5, geometry_.fontHeight * 3 / 4));
  rulerHeight_ = settings_.ruler ? std::max(geometry_.lineHeight, QFontMetrics(rulerFont_).height() + 4) : 0;
  setViewportMargins(0, rulerHeight_, 0, 0);
  ruler_->setVisible(settings_.ruler);
  LayOutRuler();
  view_->SetScreenSize(VisibleRows(), VisibleColumns());
}

QWidget* EditorWidget::ruler() const { return ruler_; }

void EditorWidget::LayOutRuler() {
  if (rulerHeight_ <= 0) return;
  const QRect vp = viewport()->geometry();
  ruler_->setGeometry(vp.x(), vp.y() - rulerHeight_, vp.width(), rulerHeight_);
}

bool EditorWidget::IsReadOnly() const {
  return !app::IsCommandAllowed(kTypingProbeCommand, app::StateOf(doc_));
}

int EditorWidget::VisibleRows() const {
  return std::max(1, editor::RowsThatFit(viewport()->height(), geometry_.lineHeight));
}

int EditorWidget::VisibleColumns() const {
  return std::max(1, (viewport()->width() - geometry_.leftMargin) / cellWidth_);
}

int EditorWidget::topLine() const {
  // The view keeps the cursor's screen row; a cursor placed from outside near the top may stand
  // on a row below its own line number until the next command settles it.
  const int count = doc_.lines().Count();
  return std::clamp(view_->TopLine(), 0, std::max(0, count - 1));
}

editor::DisplayRequest EditorWidget::Request() const {
  editor::DisplayRequest r;
  r.topLine = topLine();
  r.rows = VisibleRows() + 1;  // a partly visible last row is painted too
  r.leftColumn = leftColumn_;
  r.columns = VisibleColumns() + 1;
  r.showCr = settings_.showCr;
  r.colors = colors_;
  r.selection = ToDisplaySelection(view_->selection());
  r.composition = composition_.IsActive() ? &composition_ : nullptr;
  return r;
}

QPoint EditorWidget::CellOrigin(int row, int column) const {
  return QPoint(geometry_.leftMargin + column * cellWidth_, row * geometry_.lineHeight);
}

QPoint EditorWidget::PointOfCell(int line, int column) const {
  return CellOrigin(line - topLine(), column - leftColumn_) + QPoint(cellWidth_ / 4, geometry_.lineHeight / 2);
}

editor::TextPos EditorWidget::PlaceAt(const QPoint& pos) const {
  const editor::CUmeDList& lines = doc_.lines();
  const int lh = std::max(1, geometry_.lineHeight);
  // Above the top (a drag past the edge) counts as the row before it.
  const int row = pos.y() >= 0 ? pos.y() / lh : -1 - (-pos.y() - 1) / lh;
  const int line = std::clamp(topLine() + row, 0, std::max(0, lines.Count() - 1));
  // A click on the right half of a cell lands after it, as text editors place the caret.
  const int column = std::max(0, (pos.x() - geometry_.leftMargin + cellWidth_ / 2) / cellWidth_) + leftColumn_;
  const editor::CUmeStringList::Node* node = lines.NodeAt(line);
  // On a character's start; past the text the view decides (a rectangle may reach there).
  return {line, node != nullptr ? editor::CursorColumnForClick(node->text, column, true) : 0};
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void EditorWidget::EnsureCursorVisible() {
  const editor::CUmeDList& lines = doc_.lines();
  const int32_t column = composition_.IsActive() ? composition_.column : lines.CursorColumn();
  leftColumn_ = editor::FollowCursorHorizontally(leftColumn_, column, VisibleColumns());
}

int EditorWidget::HorizontalSpan() const { return std::max(1, doc_.lines().Width() + VisibleColumns()); }

void EditorWidget::UpdateScrollBars() {
  const editor::CUmeDList& lines = doc_.lines();
  updatingScrollBars_ = true;
  // The vertical bar shows the cursor's line (1 to the line count, at least 2), as the
  // position of the caret in the body rather than of the page.
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, editor::VerticalScrollMaximum(lines.Count()) - 1);
  v->setPageStep(VisibleRows());
  v->setValue(lines.CurrentLineIndex());
  // The horizontal bar runs in percent of the line width plus the visible columns.
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, 100);
  h->setPageStep(std::max(1, VisibleColumns() * 100 / HorizontalSpan()));
  h->setSingleStep(std::max(1, 100 / HorizontalSpan()));
  h->setValue(leftColumn_ * 100 / HorizontalSpan());
  updatingScrollBars_ = false;
}

void EditorWidget::scrollContentsBy(int dx, int dy) {
  (void)dy;
  if (updatingScrollBars_) return;
  editor::CUmeDList& lines = doc_.lines();
  CommitPendingComposition();
  if (!lines.IsEmpty()) {
    // Scrolling moves the cursor with the view, as the bar stands for the cursor's line.
    const int target = std::clamp(verticalScrollBar()->value(), 0, lines.Count() - 1);
    const editor::CUmeStringList::Node* node = lines.NodeAt(target);
    int32_t column = lines.CursorColumn();
    if (dx != 0) leftColumn_ = std::max(0, horizontalScrollBar()->value() * HorizontalSpan() / 100);
    // Strictly right of the left edge, or the offset would shrink back at once.
    column = std::clamp(column, leftColumn_ > 0 ? leftColumn_ + 1 : 0, leftColumn_ + VisibleColumns());
    column = editor::CursorColumnForClick(node->text, column, lines.State().freeCursor);
    inViewUpdate_ = true;
    view_->MoveCursorTo({target, column});
    inViewUpdate_ = false;
  }
  CursorOrTextChanged();
}

void EditorWidget::CursorOrTextChanged() {
  EnsureCursorVisible();
  UpdateScrollBars();
  viewport()->update();
  if (rulerHeight_ > 0) ruler_->update();
  NotifyInputMethod(Qt::ImCursorRectangle);
  emit cursorMoved();
}

void EditorWidget::ViewMoved() {
  if (inViewUpdate_) return;
  // A command changed the body or moved the cursor while the user was composing (a menu item, a
  // panel's button): the half-typed text no longer belongs where it stood.
  if (composition_.IsActive()) {
    ClearComposition();
    QGuiApplication::inputMethod()->reset();
  }
  CursorOrTextChanged();
}

void EditorWidget::ResetView() {
  ClearComposition();
  leftColumn_ = 0;
  CursorOrTextChanged();
}

void EditorWidget::OnBodyReplaced() {
  // Another record: whatever was being composed belonged to the old one.
  if (composition_.IsActive()) QGuiApplication::inputMethod()->reset();
  ClearComposition();
  inViewUpdate_ = true;
  view_->BodyReplaced();
  inViewUpdate_ = false;
  ResetView();
}

void EditorWidget::OnHint(int hint) {
  if (hint == app::kHintFileOpened) {
    inViewUpdate_ = true;
    view_->BodyReplaced();
    inViewUpdate_ = false;
    ResetView();
  } else if (hint == app::kHintBeforeSave && !clearUndoAfterSave_) {
    // Once the record is saved the undo ring is emptied: what it would give back is stored. The
    // save runs on after this notice; its outcome shows in the modified flag afterwards.
    clearUndoAfterSave_ = true;
    QTimer::singleShot(0, this, [this] {
      clearUndoAfterSave_ = false;
      if (!doc_.IsModified()) {
        view_->ClearUndo();
        emit cursorMoved();
      }
    });
  }
}

void EditorWidget::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  LayOutRuler();
  view_->SetScreenSize(VisibleRows(), VisibleColumns());
  CursorOrTextChanged();
}

// ---------------------------------------------------------------------------------------------
// Painting

void EditorWidget::paintEvent(QPaintEvent* e) {
  (void)e;
  QPainter p(viewport());
  const QColor background = ToQColor(colors_.textBk);
  p.fillRect(viewport()->rect(), background);
  p.setFont(font_);
  const editor::DisplayModel model = editor::BuildDisplayModel(doc_.lines(), Request());
  const int lh = geometry_.lineHeight;
  const int cw = cellWidth_;
  const QFontMetrics fm(font_);
  const int baselineOffset = (lh - fm.height()) / 2 + ascent_;

  for (size_t r = 0; r < model.rows.size(); ++r) {
    const editor::DisplayRow& row = model.rows[r];
    const int y = static_cast<int>(r) * lh;
    const int textEnd = geometry_.leftMargin + static_cast<int>(row.cells.size()) * cw;
    if (row.fill != colors_.textBk) {
      p.fillRect(QRect(textEnd, y, viewport()->width() - textEnd, lh), ToQColor(row.fill));
    }
    // A rectangle reaches past the ends of short lines: its blank part shows in the block colour too.
    const editor::Selection& selection = view_->selection();
    if (selection.IsRectangular() && row.lineIndex >= selection.FirstLine() && row.lineIndex <= selection.LastLine()) {
      const int from = std::max(static_cast<int>(row.cells.size()), selection.LeftColumn() - leftColumn_);
      const int to = selection.RightColumn() - leftColumn_;
      if (to > from) {
        p.fillRect(QRect(CellOrigin(0, from).x(), y, (to - from) * cw, lh), ToQColor(colors_.blockBk));
      }
    }
    for (size_t i = 0; i < row.cells.size(); ++i) {
      const editor::DisplayCell& cell = row.cells[i];
      const QPoint o = CellOrigin(static_cast<int>(r), static_cast<int>(i));
      const bool target = (cell.attributes & editor::kCellPreeditTarget) != 0;
      // The target clause shows inverted, so it stands out from the rest of the overlay.
      const QColor bg = ToQColor(target ? cell.foreground : cell.background);
      const QColor fg = ToQColor(target ? cell.background : cell.foreground);
      if (cell.background != colors_.textBk || target) p.fillRect(QRect(o.x(), y, cw, lh), bg);
      if (cell.attributes & (editor::kCellHardLineEnd | editor::kCellSoftLineEnd)) {
        // The line-end mark: a small down-left arrow for CR, a plain down arrow for a soft CR.
        p.setPen(ToQColor(cell.foreground));
        const int x = o.x() + cw / 2;
        const int top = y + lh / 4;
        const int bottom = y + lh * 3 / 4;
        p.drawLine(x, top, x, bottom);
        p.drawLine(x, bottom, x - cw / 3, bottom - cw / 3);
        if (cell.attributes & editor::kCellHardLineEnd) p.drawLine(x, bottom, x + cw / 3, bottom - cw / 3);
        continue;
      }
      if ((cell.attributes & (editor::kCellBlank | editor::kCellContinuation)) == 0) {
        p.setPen(fg);
        const char32_t ch = cell.ch;
        p.drawText(QPoint(o.x(), y + baselineOffset), QString::fromUcs4(&ch, 1));
      }
      if (cell.attributes & editor::kCellPreedit) {
        QPen pen(ToQColor(colors_.text));
        pen.setStyle((cell.attributes & editor::kCellPreeditRaw) ? Qt::DotLine : Qt::SolidLine);
        pen.setWidth(target ? 2 : 1);
        p.setPen(pen);
        p.drawLine(o.x(), y + lh - 2, o.x() + cw - 1, y + lh - 2);
      }
    }
  }

  if (model.caretVisible && hasFocus()) {
    const QPoint o = CellOrigin(model.caretRow, model.caretColumn);
    const int caretTop = o.y() + (lh - geometry_.caretHeight) / 2;
    // In overwrite mode the caret covers the cell that the next character replaces.
    const int width = view_->IsOverwrite() && !composition_.IsActive() ? cw : geometry_.caretWidth;
    p.fillRect(QRect(o.x(), caretTop, width, geometry_.caretHeight), ToQColor(colors_.text));
  }
}

void EditorWidget::PaintRuler(QPainter& p, const QRect& rect) const {
  const QColor background = palette().color(QPalette::Window);
  const QColor ink = palette().color(QPalette::WindowText);
  p.fillRect(rect, background);
  const int cw = cellWidth_;
  const int h = rect.height();
  const int left = geometry_.leftMargin;
  // The cursor's column in the block colour, so the eye finds it from the ruler.
  const editor::CUmeDList& lines = doc_.lines();
  const int cursorCell = (lines.IsEmpty() ? 0 : lines.CursorColumn()) - leftColumn_;
  if (cursorCell >= 0) p.fillRect(QRect(left + cursorCell * cw, 0, cw, h), ToQColor(colors_.blockBk));
  p.setPen(ink);
  p.drawLine(rect.left(), h - 1, rect.right(), h - 1);
  p.setFont(rulerFont_);
  const QFontMetrics fm(rulerFont_);
  // A tick at the left edge of every column: short ones, longer every 5, longest every 10 with
  // the number of columns to its left.
  const int columns = VisibleColumns() + 1;
  for (int i = 0; i <= columns; ++i) {
    const int column = leftColumn_ + i;
    const int x = left + i * cw;
    int tick = std::max(2, h / 6);
    if (column % 10 == 0) {
      tick = h / 2;
    } else if (column % 5 == 0) {
      tick = h / 3;
    }
    p.drawLine(x, h - 1 - tick, x, h - 1);
    if (column % 10 == 0 && column > 0) p.drawText(QPoint(x + 2, fm.ascent() + 1), QString::number(column));
  }
}

QRect EditorWidget::CursorRectangle() const {
  const editor::CUmeDList& lines = doc_.lines();
  int row = lines.CurrentLineIndex() - topLine();
  int column = lines.CursorColumn() - leftColumn_;
  if (composition_.IsActive()) {
    // The candidate window stays at the start of the composition instead of following its caret.
    row = composition_.lineIndex - topLine();
    column = composition_.column - leftColumn_;
  }
  const QPoint o = CellOrigin(row, column) + viewport()->pos();
  return QRect(o.x(), o.y(), std::max(1, geometry_.caretWidth), std::max(1, geometry_.lineHeight));
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse

bool EditorWidget::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto* ke = static_cast<QKeyEvent*>(e);
    const app::KeyCode code = KeyCodeOf(ke->key(), ke->modifiers());
    const bool plainTyping = IsTypedText(ke->text()) &&
                             !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Alt+P belongs to the placeholder while one is shown, before any menu mnemonic.
    const bool placeholderKey = code == app::kPlaceholderKey && doc_.IsPlaceholder();
    if (placeholderKey || (router_ != nullptr && code != 0 && router_->IsBound(code)) || plainTyping) {
      e->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void EditorWidget::keyPressEvent(QKeyEvent* e) {
  // While composing, the keys belong to the input method.
  if (composition_.IsActive()) {
    e->accept();
    return;
  }
  const app::KeyCode code = KeyCodeOf(e->key(), e->modifiers());
  if (code == app::kPlaceholderKey && doc_.IsPlaceholder()) {
    if (router_ != nullptr) router_->ResetPendingStroke();
    const QRect caret = CursorRectangle();
    OfferPlaceholderAction(mapToGlobal(QPoint(caret.left(), caret.bottom())));
    e->accept();
    return;
  }
  if (router_ != nullptr && code != 0 && router_->HandleKey(code, e->isAutoRepeat())) {
    CursorOrTextChanged();
    e->accept();
    return;
  }
  if (IsTypedText(e->text()) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    if (IsReadOnly()) {
      prompt_.Beep();
    } else {
      InsertUtf8(e->text());
    }
    e->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

bool EditorWidget::focusNextPrevChild(bool next) {
  (void)next;
  return false;  // Tab is an editing key here
}

void EditorWidget::mousePressEvent(QMouseEvent* e) {
  CommitPendingComposition();
  if (router_ != nullptr) router_->ResetPendingStroke();
  if (e->button() == Qt::LeftButton && !doc_.lines().IsEmpty()) {
    // A press anchors a selection (with Ctrl a rectangle); a drag extends it, and a release that
    // encloses nothing leaves a plain click.
    const editor::TextPos place = PlaceAt(e->position().toPoint());
    mouseSelecting_ = true;
    view_->BeginMouseSelection(place.line, place.column, (e->modifiers() & Qt::ControlModifier) != 0);
  } else if (e->button() == Qt::RightButton) {
    // On a text body the right button does nothing here.
    OfferPlaceholderAction(e->globalPosition().toPoint());
  }
  e->accept();
}

bool EditorWidget::OfferPlaceholderAction(const QPoint& globalPos) {
  switch (app::PlaceholderKindOf(doc_)) {
    case app::PlaceholderKind::None:
      return false;
    case app::PlaceholderKind::Encrypted:
      // データの暗号化/解除 asks for the password and, when it is right, shows the text.
      if (router_ != nullptr) router_->RunMenuCommand(app::cmd::kEncrypt);
      CursorOrTextChanged();
      return true;
    case app::PlaceholderKind::Binary:
      break;
  }
  if (router_ == nullptr) {
    prompt_.Beep();
    return true;
  }
  QMenu menu(this);
  for (const app::PlaceholderMenuItem& item : app::BinaryDataMenu(router_->executor())) {
    QAction* action = menu.addAction(QString::fromStdString(item.label));
    action->setData(item.commandId);
    action->setEnabled(item.enabled);
  }
  QAction* chosen = menuRunner_ ? menuRunner_(menu, globalPos) : menu.exec(globalPos);
  if (chosen != nullptr && chosen->isEnabled()) {
    router_->RunMenuCommand(chosen->data().toInt());
    CursorOrTextChanged();
  }
  return true;
}

void EditorWidget::mouseMoveEvent(QMouseEvent* e) {
  if (mouseSelecting_ && (e->buttons() & Qt::LeftButton)) {
    const editor::TextPos place = PlaceAt(e->position().toPoint());
    view_->ExtendMouseSelection(place.line, place.column);
  }
  e->accept();
}

void EditorWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (mouseSelecting_ && e->button() == Qt::LeftButton) {
    mouseSelecting_ = false;
    view_->EndMouseSelection();
  }
  e->accept();
}

void EditorWidget::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  viewport()->update();
  NotifyInputMethod(Qt::ImCursorRectangle);
}

void EditorWidget::focusOutEvent(QFocusEvent* e) {
  CommitPendingComposition();
  if (router_ != nullptr) router_->ResetPendingStroke();
  if (mouseSelecting_) {
    mouseSelecting_ = false;
    view_->EndMouseSelection();
  }
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}

bool EditorWidget::InsertUtf8(const QString& text, int replaceStart, int replaceLength) {
  const std::optional<std::string> cp932 = platform::Utf8ToCp932(text.toStdString());
  if (!cp932) {
    // Name the first character that cannot be held, so the user knows what to change.
    for (const char32_t ch : text.toUcs4()) {
      const QString one = QString::fromUcs4(&ch, 1);
      if (!platform::Utf8ToCp932(one.toStdString())) {
        prompt_.Message(platform::MessageKind::Warning,
                        platform::Printf(kMsgCommitNotInCp932, one.toStdString().c_str(),
                                         static_cast<unsigned>(ch)));
        break;
      }
    }
    return false;
  }
  if (cp932->empty()) return false;
  int32_t from = 0;
  int32_t to = 0;
  if (replaceLength > 0 && ReplacedColumns(replaceStart, replaceLength, &from, &to)) {
    // Reconversion: the range and the new text go as one undo step.
    const int32_t line = doc_.lines().CurrentLineIndex();
    return view_->ReplaceText({line, from}, {line, to}, *cp932, editor::cmd::kTypedText);
  }
  view_->TypeText(*cp932);
  return true;
}

bool EditorWidget::ReplacedColumns(int replaceStart, int replaceLength, int32_t* from, int32_t* to) const {
  const editor::CUmeDList& lines = doc_.lines();
  const editor::CUmeStringList::Node* line = lines.CurrentLine();
  if (line == nullptr) return false;
  // Where each character of the line starts, as a column and as a UTF-16 offset of the line's
  // Unicode text; fillers take no place in that text.
  struct Start {
    int32_t column;
    int utf16;
  };
  std::vector<Start> starts;
  const std::string_view text = line->text;
  const auto content = static_cast<int32_t>(editor::ContentLength(text));
  int utf16 = 0;
  int cursorUtf16 = -1;
  for (int32_t column = 0; column < content;) {
    if (column == lines.CursorColumn()) cursorUtf16 = utf16;
    const auto n = static_cast<int32_t>(editor::CharBytesAt(text, static_cast<size_t>(column)));
    if (text[static_cast<size_t>(column)] != editor::kFillerByte) {
      starts.push_back({column, utf16});
      utf16 += Utf16Length(text.substr(static_cast<size_t>(column), static_cast<size_t>(n)));
    }
    column += n;
  }
  if (cursorUtf16 < 0) cursorUtf16 = utf16;  // the cursor at (or past) the line's end
  const int first = std::clamp(cursorUtf16 + replaceStart, 0, utf16);
  const int last = std::clamp(first + replaceLength, first, utf16);
  bool any = false;
  *to = content;
  for (const Start& s : starts) {
    if (s.utf16 >= first && s.utf16 < last) {
      if (!any) *from = s.column;
      any = true;
    } else if (any && s.utf16 >= last) {
      // The range ends where the next character begins (a TAB's fillers stay with it).
      *to = s.column;
      break;
    }
  }
  return any;
}

// ---------------------------------------------------------------------------------------------
// Input method

void EditorWidget::ClearComposition() {
  if (!composition_.IsActive()) return;
  composition_ = editor::Composition{};
  viewport()->update();
}

void EditorWidget::CommitPendingComposition() {
  if (!composition_.IsActive()) return;
  const QString text = QString::fromUcs4(composition_.text.data(), static_cast<qsizetype>(composition_.text.size()));
  // A real input method answers commit() with a commit event at once; on a platform without one
  // (or when it declines) the shown text goes in as the user saw it.
  QGuiApplication::inputMethod()->commit();
  if (!composition_.IsActive()) return;
  ClearComposition();
  QGuiApplication::inputMethod()->reset();
  if (!IsReadOnly()) InsertUtf8(text);
  CursorOrTextChanged();
}

void EditorWidget::inputMethodEvent(QInputMethodEvent* e) {
  if (IsReadOnly()) {
    e->ignore();
    return;
  }
  if (!e->commitString().isEmpty()) {
    ClearComposition();
    InsertUtf8(e->commitString(), e->replacementStart(), e->replacementLength());
  }
  const QString preedit = e->preeditString();
  if (preedit.isEmpty()) {
    ClearComposition();
  } else {
    if (!composition_.IsActive()) {
      const editor::CUmeDList& lines = doc_.lines();
      composition_.lineIndex = lines.IsEmpty() ? 0 : lines.CurrentLineIndex();
      composition_.column = lines.IsEmpty() ? 0 : lines.CursorColumn();
    }
    const QList<uint> ucs4 = preedit.toUcs4();
    composition_.text.assign(ucs4.begin(), ucs4.end());
    composition_.caretOffset = static_cast<int32_t>(composition_.text.size());
    composition_.caretHidden = false;
    composition_.segments.clear();
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
      if (a.type == QInputMethodEvent::Cursor) {
        composition_.caretOffset = CodePointIndex(preedit, a.start);
        composition_.caretHidden = a.length == 0;
      } else if (a.type == QInputMethodEvent::TextFormat) {
        const QTextCharFormat f = a.value.value<QTextFormat>().toCharFormat();
        editor::Composition::Segment s;
        s.start = CodePointIndex(preedit, a.start);
        s.length = CodePointIndex(preedit, a.start + a.length) - s.start;
        if (f.background().style() != Qt::NoBrush) {
          s.kind = editor::Composition::SegmentKind::Target;
        } else if (f.underlineStyle() == QTextCharFormat::SingleUnderline) {
          s.kind = editor::Composition::SegmentKind::Converted;
        } else {
          s.kind = editor::Composition::SegmentKind::Raw;
        }
        composition_.segments.push_back(s);
      }
    }
  }
  CursorOrTextChanged();
  NotifyInputMethod(Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImAnchorPosition |
                    Qt::ImSurroundingText);
  e->accept();
}

QVariant EditorWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  const editor::CUmeDList& lines = doc_.lines();
  const editor::CUmeStringList::Node* line = lines.CurrentLine();
  switch (query) {
    case Qt::ImEnabled:
      return !IsReadOnly();
    case Qt::ImReadOnly:
      return IsReadOnly();
    case Qt::ImCursorRectangle:
      return CursorRectangle();
    case Qt::ImFont:
      return font_;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImCurrentSelection:
      return QString::fromStdString(platform::Cp932ToUtf8(view_->SelectedText()));
    case Qt::ImSurroundingText: {
      if (line == nullptr) return QString();
      std::string_view text = line->text;
      text = text.substr(0, editor::ContentLength(text));
      std::string external;
      editor::AppendLineText(text, false, &external);
      return QString::fromStdString(platform::Cp932ToUtf8(external));
    }
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
      if (line == nullptr) return 0;
      const auto column = std::min<size_t>(static_cast<size_t>(lines.CursorColumn()), editor::ContentLength(line->text));
      return Utf16Length(std::string_view(line->text).substr(0, column));
    }
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void EditorWidget::NotifyInputMethod(Qt::InputMethodQueries queries) {
  if (hasFocus()) QGuiApplication::inputMethod()->update(queries);
}

}  // namespace kibako::ui
