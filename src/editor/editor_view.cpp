// EditorView: construction, the dispatcher, undo records, and the cursor and screen bookkeeping.
#include "editor/editor_view.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "editor/editor_messages.h"
#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {
// Stands between the lines and whoever paints them: keeps the selection's line numbers right
// while lines come and go, and passes every notice on.
class EditorView::Relay final : public LineWatcher {
 public:
  // count_ starts from the list's count here and afterwards follows only the notices; LinesRemoved
  // compares each removal against it to spot a full replacement.
  explicit Relay(EditorView& view) : view_(view), count_(view.lines_.Count()) {}

  void LinesChanged(int32_t firstLine, int32_t lastLine) override {
    if (view_.watcher_) view_.watcher_->LinesChanged(firstLine, lastLine);
  }
  void LinesInserted(int32_t atLine, int32_t count) override {
    count_ += count;
    for (SelectionEnd* e : {&view_.selection_.anchor, &view_.selection_.end}) {
      if (e->line >= atLine) e->line += count;
    }
    if (view_.watcher_) view_.watcher_->LinesInserted(atLine, count);
  }
  void LinesRemoved(int32_t atLine, int32_t count) override {
    // Every line at once goes only when the body is replaced or laid out anew: nothing recorded
    // about the old lines applies any more.
    if (atLine == 0 && count >= count_) view_.LinesReplaced();
    count_ -= count;
    for (SelectionEnd* e : {&view_.selection_.anchor, &view_.selection_.end}) {
      if (e->line >= atLine + count) {
        e->line -= count;
      } else if (e->line >= atLine) {
        // The end's line is gone; it is found again from its (clamped) number when needed.
        e->line = atLine;
        e->node = nullptr;
      }
    }
    if (view_.watcher_) view_.watcher_->LinesRemoved(atLine, count);
  }

 private:
  EditorView& view_;
  int32_t count_;  // the lines as the notices so far leave them
};

// SetOptions rebuilds stops_ and copies the free-cursor and auto-indent options into the list's
// state. Once the relay is registered, the list's notices pass through it, so the selection is
// kept in step before the outer watcher hears of them.
EditorView::EditorView(CUmeDList& lines, EditorServices services, EditorOptions options)
    : lines_(lines),
      prompt_(services.prompt),
      clipboard_(services.clipboard),
      host_(services.host),
      fs_(services.fs),
      stops_(options.stopAt, options.stopNext),
      relay_(std::make_unique<Relay>(*this)) {
  SetOptions(std::move(options));
  lines_.SetWatcher(relay_.get());
}

// Unregisters the relay so that the list keeps no pointer to it after relay_ is destroyed.
EditorView::~EditorView() { lines_.SetWatcher(nullptr); }

void EditorView::SetOptions(EditorOptions options) {
  options_ = std::move(options);
  stops_ = WordStops(options_.stopAt, options_.stopNext);
  lines_.State().freeCursor = options_.freeCursor;
  lines_.State().autoIndent = options_.autoIndent;
}

void EditorView::SetScreenSize(int32_t rows, int32_t columns) {
  // Both sizes are at least 1, and the row is pulled into the new range: row 12 with 10 rows
  // becomes 9.
  screenRows_ = std::max(rows, 1);
  screenColumns_ = std::max(columns, 1);
  screenRow_ = std::clamp(screenRow_, 0, screenRows_ - 1);
}

void EditorView::SetLineWatcher(LineWatcher* watcher) { watcher_ = watcher; }

// Changes the view makes itself go through the relay just as the list's own do, so selection line
// numbers shift and the outer watcher hears of them.
void EditorView::ReportChanged(int32_t firstLine, int32_t lastLine) { relay_->LinesChanged(firstLine, lastLine); }
void EditorView::ReportInserted(int32_t atLine, int32_t count) { relay_->LinesInserted(atLine, count); }
void EditorView::ReportRemoved(int32_t atLine, int32_t count) { relay_->LinesRemoved(atLine, count); }

TextPos EditorView::Cursor() const { return {CursorIndex(), CursorColumn()}; }

// ---------------------------------------------------------------------------------------------
// The dispatcher

namespace {

// Each group test mirrors the numbering in edit_command_ids.h, and a number outside all these
// ranges and lists is unknown to RunEditCommand.
bool IsMotion(int c) { return c >= cmd::kCursorLeft && c <= cmd::kParagraphDown; }

bool IsDeletion(int c) {
  return (c >= cmd::kDeleteChar && c <= cmd::kDeleteToPreviousLineEnd) || c == cmd::kUndeleteLine ||
         c == cmd::kUndeleteChar;
}

bool IsInsertion(int c) {
  return (c >= cmd::kInsertLineEnd && c <= cmd::kInsertLine) || c == cmd::kToggleOverwrite ||
         c == cmd::kInsertDate || (c >= cmd::kInsertRegisteredString && c <= cmd::kBracketTriangle);
}

bool IsConversion(int c) {
  return (c >= cmd::kAlignRight && c <= cmd::kToggleCaseKana) || c == cmd::kAlignMargin ||
         c == cmd::kToggleWidth;
}

bool IsSelection(int c) {
  return (c >= cmd::kSelectRight && c <= cmd::kSelectPageDown) ||
         (c >= cmd::kRectSelectRight && c <= cmd::kRectSelectPageDown) ||
         c == cmd::kSelectToLineStart || c == cmd::kSelectToLineEnd || c == cmd::kSelectAll ||
         c == cmd::kClearSelection;
}

bool IsBlock(int c) {
  return (c >= cmd::kCopy && c <= cmd::kCopyAll && c != cmd::kUndo) || c == cmd::kDeleteSelection ||
         c == cmd::kInsertFile || c == cmd::kWriteSelection || c == cmd::kSelectionToTitle ||
         c == cmd::kSelectionToKeywords;
}

}  // namespace

// Returns false only for numbers in no group; a known command returns true even when it does
// nothing. Every command except undo first pushes a record of the state before it, and record_
// points at that record only while the command runs.
bool EditorView::RunEditCommand(int command) {
  const bool known = IsMotion(command) || IsDeletion(command) || IsInsertion(command) ||
                     IsConversion(command) || IsSelection(command) || IsBlock(command) ||
                     command == cmd::kUndo;
  if (!known) return false;
  const int32_t oldIndex = CursorIndex();
  if (command == cmd::kUndo) {
    Undo();
    AfterCommand(oldIndex);
    return true;
  }
  // A cut without a selection returns before any undo record is pushed, so it leaves no entry.
  if (command == cmd::kCut && !selection_.IsActive()) return true;
  record_ = &PushUndoRecord(command);
  if (IsMotion(command)) {
    ClearSelection();
    RunMotion(command);
  } else if (IsDeletion(command)) {
    RunDeletion(command);
    SettleCursor();
  } else if (IsInsertion(command)) {
    RunInsertion(command);
    SettleCursor();
  } else if (IsConversion(command)) {
    if (command == cmd::kToggleCaseKana || command == cmd::kToggleWidth) {
      ConvertAtCursor(command);
    } else if (command == cmd::kAlignMargin) {
      AlignMargin();
    } else {
      Align(command);
    }
    SettleCursor();
  } else if (IsSelection(command)) {
    RunSelection(command);
  } else {
    RunBlock(command);
    SettleCursor();
  }
  record_ = nullptr;
  AfterCommand(oldIndex);
  return true;
}

UndoRecord& EditorView::PushUndoRecord(int command) {
  UndoRecord& r = undo_.Push();
  r.command = command;
  r.cursorLine = CursorIndex();
  r.cursorColumn = CursorColumn();
  r.selectionMode = selection_.mode;
  r.anchorLine = selection_.anchor.line;
  r.anchorColumn = selection_.anchor.column;
  r.endLine = selection_.end.line;
  r.endColumn = selection_.end.column;
  r.lineFlags = CursorLine() ? CursorLine()->flags : 0;
  r.modified = host_.IsModified();
  r.lineCount = lines_.Count();
  r.desiredColumn = desiredColumn_;
  r.screenRow = screenRow_;
  r.horizontalOffset = horizontalOffset_;
  return r;
}

void EditorView::AfterCommand(int32_t oldIndex) {
  const int32_t index = CursorIndex();
  if (!rowSet_) screenRow_ += index - oldIndex;
  rowSet_ = false;
  screenRow_ = std::clamp(screenRow_, 0, std::min(screenRows_ - 1, std::max(index, 0)));
  // The view scrolls sideways only as far as it takes to show the cursor.
  const int32_t column = CursorColumn();
  // With 80 columns and offset 0, a cursor at column 90 sets the offset to 11; a later cursor at
  // column 5 sets it back to 5.
  if (column < horizontalOffset_) horizontalOffset_ = column;
  if (column >= horizontalOffset_ + screenColumns_) horizontalOffset_ = column - screenColumns_ + 1;
  Notify();
}

void EditorView::Notify() {
  if (observer_) observer_->ViewMoved();
}

void EditorView::ShowLine(int32_t targetIndex) {
  // A line that is on the screen keeps its row; another comes in at the nearer edge.
  const int32_t top = CursorIndex() - screenRow_;
  if (targetIndex >= top && targetIndex < top + screenRows_) {
    screenRow_ = targetIndex - top;
  } else {
    screenRow_ = targetIndex < top ? 0 : screenRows_ - 1;
  }
  rowSet_ = true;
}

void EditorView::LinesReplaced() {
  // During ChangeWidth the relayout removes every line; returning here keeps the undo records, and
  // ChangeWidth clears the selection itself.
  if (ownRelayout_) return;
  undo_.Clear();
  selection_ = Selection();
}

void EditorView::BodyReplaced() {
  undo_.Clear();
  selection_ = Selection();
  screenRow_ = 0;
  horizontalOffset_ = 0;
  desiredColumn_ = 0;
  Notify();
}

// ---------------------------------------------------------------------------------------------
// Cursor and lines

CUmeStringList::Node* EditorView::LineAt(int32_t index) const {
  const int32_t count = lines_.Count();
  if (count == 0) return nullptr;
  index = std::clamp(index, 0, count - 1);
  Node* node = lines_.Head();
  int32_t at = 0;
  int32_t best = index;
  if (count - 1 - index < best) {
    node = lines_.Tail();
    at = count - 1;
    best = count - 1 - index;
  }
  if (CursorLine() != nullptr && std::abs(index - CursorIndex()) < best) {
    node = CursorLine();
    at = CursorIndex();
  }
  for (; at < index; ++at) node = node->Next();
  for (; at > index; --at) node = node->Prev();
  return node;
}

void EditorView::PlaceCursor(Node* line, int32_t index, int32_t column) {
  // The list's SetCursor counts the line's index from the head; the view always knows it.
  EditState& state = lines_.State();
  // The state is written directly with the index the caller supplies, so that index must match
  // line. A null line stores index 0, and a negative column becomes 0.
  state.currentLine = line;
  state.currentLineIndex = line ? index : 0;
  state.cursorColumn = std::max(column, 0);
}

void EditorView::PlaceCursor(TextPos pos) {
  Node* node = LineAt(pos.line);
  if (node == nullptr) return;
  // Only the line is clamped here; the column is stored as given, whereas MoveCursorTo passes it
  // through ClampColumn.
  PlaceCursor(node, std::clamp(pos.line, 0, lines_.Count() - 1), pos.column);
}

bool EditorView::FreeCursorInEffect() const {
  return options_.freeCursor || selection_.IsRectangular();
}

int32_t EditorView::ClampColumn(const Node* line, int32_t column, bool rightward) const {
  const std::string& text = line->text;
  const auto size = static_cast<int32_t>(text.size());
  int32_t c = std::max(column, 0);
  // A column on a trail byte moves one byte right. Past the end without the free cursor, the
  // column falls back to ContentLength. On a filler it skips right past the fillers or back to the
  // tab: for a, TAB, filler, filler, b, column 3 gives 4 or 1.
  if (c < size && platform::ByteKindAt(text, static_cast<size_t>(c)) == platform::ByteKind::Trail) ++c;
  if (c >= size && !FreeCursorInEffect()) c = static_cast<int32_t>(ContentLength(text));
  if (c < size && text[static_cast<size_t>(c)] == kFillerByte) {
    if (rightward) {
      while (c < size && text[static_cast<size_t>(c)] == kFillerByte) ++c;
    } else {
      while (c > 0 && text[static_cast<size_t>(c)] == kFillerByte) --c;
    }
  }
  return c;
}

void EditorView::MoveCursorTo(TextPos pos) {
  Node* node = LineAt(pos.line);
  if (node == nullptr) return;
  // ShowLine comes before PlaceCursor because it measures from the old cursor, and passing index
  // as the old index leaves AfterCommand no row shift.
  const int32_t index = std::clamp(pos.line, 0, lines_.Count() - 1);
  const int32_t column = ClampColumn(node, pos.column, false);
  ShowLine(index);
  PlaceCursor(node, index, column);
  desiredColumn_ = column;
  AfterCommand(index);
}

void EditorView::EnsureBodyLine() {
  if (lines_.IsEmpty()) lines_.AddTail(std::string());
}

bool EditorView::LineLimitReached() {
  // Only a count above kMaxLines is refused, and the refusal shows the warning; a count equal to
  // kMaxLines passes.
  if (lines_.Count() <= CUmeDList::kMaxLines) return false;
  prompt_.Message(platform::MessageKind::Warning, kMsgTooLargeToEdit);
  return true;
}

std::string EditorView::SelectedText() const {
  if (selection_.IsStream()) {
    const TextPos start = NormalizeStreamPos(selection_.Start());
    const TextPos finish = NormalizeStreamPos(selection_.Finish());
    return RangeText(LineAt(start.line), start, finish, true);
  }
  if (selection_.IsRectangular()) {
    const int32_t first = selection_.FirstLine();
    return RectangleText(LineAt(first), selection_.LastLine() - first + 1, selection_.LeftColumn(),
                         selection_.RightColumn());
  }
  return {};
}

bool EditorView::ChangeWidth(int32_t newWidth) {
  const int32_t oldIndex = CursorIndex();
  const int32_t oldWidth = lines_.Width();
  record_ = &PushUndoRecord(cmd::kChangeWidth);
  ClearSelection();
  // ownRelayout_ brackets Relayout so that the relay's full removal does not clear undo. The
  // record is pushed even when Relayout fails, and previousWidth is set only on success.
  ownRelayout_ = true;
  const bool done = lines_.Relayout(newWidth, prompt_);
  ownRelayout_ = false;
  if (done) record_->previousWidth = oldWidth;
  record_ = nullptr;
  AfterCommand(oldIndex);
  return done;
}

}  // namespace kibako::editor
