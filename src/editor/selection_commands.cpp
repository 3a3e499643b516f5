// EditorView: making, moving and clearing selections by command and by mouse, and keeping the
// selection bits of the lines of a stream selection.
#include <algorithm>

#include "editor/editor_view.h"
#include "editor/line_encoding.h"

namespace kibako::editor {

void EditorView::RunSelection(int command) {
  using M = SelectionMode;
  switch (command) {
    case cmd::kSelectRight: SelectByMotion(cmd::kCursorRight, M::Stream); break;
    case cmd::kSelectLeft: SelectByMotion(cmd::kCursorLeft, M::Stream); break;
    case cmd::kSelectUp: SelectByMotion(cmd::kCursorUp, M::Stream); break;
    case cmd::kSelectDown: SelectByMotion(cmd::kCursorDown, M::Stream); break;
    case cmd::kSelectPageUp: SelectByMotion(cmd::kPageUp, M::Stream); break;
    case cmd::kSelectPageDown: SelectByMotion(cmd::kPageDown, M::Stream); break;
    case cmd::kRectSelectRight: SelectByMotion(cmd::kCursorRight, M::Rectangular); break;
    case cmd::kRectSelectLeft: SelectByMotion(cmd::kCursorLeft, M::Rectangular); break;
    case cmd::kRectSelectUp: SelectByMotion(cmd::kCursorUp, M::Rectangular); break;
    case cmd::kRectSelectDown: SelectByMotion(cmd::kCursorDown, M::Rectangular); break;
    case cmd::kRectSelectPageUp: SelectByMotion(cmd::kPageUp, M::Rectangular); break;
    case cmd::kRectSelectPageDown: SelectByMotion(cmd::kPageDown, M::Rectangular); break;
    case cmd::kSelectToLineStart: SelectLineSide(true); break;
    case cmd::kSelectToLineEnd: SelectLineSide(false); break;
    case cmd::kSelectAll: SelectAll(); break;
    case cmd::kClearSelection: ClearSelection(); break;
    // Other commands are ignored.
    default: break;
  }
}

void EditorView::SelectByMotion(int motion, SelectionMode mode) {
  // Nothing happens without a cursor line.
  if (CursorLine() == nullptr) return;
  if (!selection_.IsActive()) {
    // A first motion anchors the selection at the cursor before it moves.
    StartSelection(mode);
  } else if (selection_.mode != mode) {
    // The other kind of selection keeps the anchor.
    const TextPos anchor = selection_.anchor.Pos();
    const TextPos end = selection_.end.Pos();
    // ClearSelection strips the old kind's bits first; SetSelection then lays out the new kind
    // over the same two ends.
    ClearSelection();
    SetSelection(mode, anchor, end);
  }
  RunMotion(motion);
  // The cursor's new place becomes the selection's end.
  MoveSelectionEnd();
}

void EditorView::NotifySelectionLines(int32_t first, int32_t last) {
  // A negative first means no line changed.
  if (first < 0 || lines_.IsEmpty()) return;
  const int32_t lastLine = lines_.Count() - 1;
  first = std::min(first, lastLine);
  // last is kept between first and the last line, so a range past the list's end still reports at
  // least one line.
  last = std::clamp(last, first, lastLine);
  ReportChanged(first, last);
}

void EditorView::StartSelection(SelectionMode mode) {
  selection_.mode = mode;
  selection_.anchor = {CursorIndex(), CursorColumn(), CursorLine()};
  selection_.end = selection_.anchor;
  if (mode == SelectionMode::Stream) {
    const int32_t line = CursorIndex();
    int32_t first = -1;
    int32_t last = -1;
    // A one-line stream selection gives the cursor's line all three bits.
    ApplyStreamSelectionBits(CursorLine(), line, 1, line, line, &first, &last);
    NotifySelectionLines(first, last);
  } else {
    NotifySelectionLines(CursorIndex(), CursorIndex());
  }
}

void EditorView::MoveSelectionEnd() {
  // The old end is kept to know which lines the move crossed.
  const SelectionEnd old = selection_.end;
  selection_.end = {CursorIndex(), CursorColumn(), CursorLine()};
  const int32_t anchorLine = selection_.anchor.line;
  const int32_t newLine = selection_.end.line;
  if (!selection_.IsStream()) {
    // A rectangle has no bits; its old and new lines are repainted.
    NotifySelectionLines(std::min({anchorLine, old.line, newLine}), std::max({anchorLine, old.line, newLine}));
    return;
  }
  // Only the lines between the old and the new end change, and the anchor's line (its begin and
  // end bits follow the order of the two ends).
  const int32_t startLine = selection_.FirstLine();
  const int32_t finishLine = selection_.LastLine();
  const int32_t low = std::min(old.line, newLine);
  const int32_t high = std::max(old.line, newLine);
  int32_t first = -1;
  int32_t last = -1;
  ApplyStreamSelectionBits(LineAt(low), low, high - low + 1, startLine, finishLine, &first, &last);
  NotifySelectionLines(first, last);
  // A dropped anchor node is found again from its line index.
  if (selection_.anchor.node == nullptr) selection_.anchor.node = LineAt(anchorLine);
  ApplyStreamSelectionBits(selection_.anchor.node, anchorLine, 1, startLine, finishLine, &first, &last);
  NotifySelectionLines(first, last);
}

void EditorView::SetSelection(SelectionMode mode, TextPos anchor, TextPos end) {
  // With no lines or mode None the selection is left as it is.
  if (lines_.IsEmpty() || mode == SelectionMode::None) return;
  const int32_t lastLine = lines_.Count() - 1;
  // Only the lines are clamped; the columns stay as given.
  anchor.line = std::clamp(anchor.line, 0, lastLine);
  end.line = std::clamp(end.line, 0, lastLine);
  selection_.mode = mode;
  selection_.anchor = {anchor.line, anchor.column, LineAt(anchor.line)};
  selection_.end = {end.line, end.column, LineAt(end.line)};
  const int32_t first = selection_.FirstLine();
  const int32_t last = selection_.LastLine();
  if (mode == SelectionMode::Stream) {
    int32_t changedFirst = -1;
    int32_t changedLast = -1;
    ApplyStreamSelectionBits(LineAt(first), first, last - first + 1, first, last, &changedFirst, &changedLast);
  }
  // The whole span is repainted in both modes, so the range of changed bits is not needed.
  NotifySelectionLines(first, last);
}

// Strips the bits and repaints but leaves selection_ itself; ClearSelection resets it.
void EditorView::StripSelectionBits() {
  if (!selection_.IsActive()) return;
  const int32_t first = selection_.FirstLine();
  const int32_t last = selection_.LastLine();
  if (selection_.IsStream() && !lines_.IsEmpty()) {
    Node* node = LineAt(first);
    for (int32_t i = first; node != nullptr && i <= last; ++i, node = node->Next()) node->flags &= ~kSelectionBits;
  }
  NotifySelectionLines(first, last);
}

void EditorView::ClearSelection() {
  StripSelectionBits();
  selection_ = Selection();
}

void EditorView::SelectLineSide(bool left) {
  if (CursorLine() == nullptr) return;
  ClearSelection();
  const int32_t index = CursorIndex();
  const int32_t edge = left ? 0 : static_cast<int32_t>(ContentLength(CursorLine()->text));
  // The anchor is the line's edge and the end is the cursor, so the cursor stays where it is.
  SetSelection(SelectionMode::Stream, {index, edge}, Cursor());
}

void EditorView::SelectAll() {
  if (lines_.IsEmpty()) return;
  ClearSelection();
  const int32_t last = lines_.Count() - 1;
  Node* tail = lines_.Tail();
  // The selection takes the last line with its line end; the cursor stops in front of it.
  SetSelection(SelectionMode::Stream, {0, 0}, {last, static_cast<int32_t>(tail->text.size())});
  const auto column = static_cast<int32_t>(ContentLength(tail->text));
  ShowLine(last);
  // The cursor goes to the content end of the last line, while the selection's end was set at the
  // full text size.
  PlaceCursor(tail, last, column);
  desiredColumn_ = column;
}

void EditorView::SelectText(TextPos anchor, TextPos end) {
  if (lines_.IsEmpty()) return;
  const int32_t oldIndex = CursorIndex();
  ClearSelection();
  SetSelection(SelectionMode::Stream, anchor, end);
  const SelectionEnd& e = selection_.end;
  ShowLine(e.line);
  // The cursor goes to the end side as SetSelection clamped it, with the node found there.
  PlaceCursor(e.node, e.line, e.column);
  desiredColumn_ = e.column;
  // AfterCommand is given the line the cursor left.
  AfterCommand(oldIndex);
}

void EditorView::BeginMouseSelection(int32_t line, int32_t column, bool rectangular) {
  if (CursorLine() == nullptr) return;
  const int32_t oldIndex = CursorIndex();
  ClearSelection();
  // The mode comes first: in a rectangle the cursor may stand past a line's end.
  selection_.mode = rectangular ? SelectionMode::Rectangular : SelectionMode::Stream;
  // A line outside the list is clamped to the first or last line.
  const int32_t index = std::clamp(line, 0, lines_.Count() - 1);
  Node* node = LineAt(index);
  const int32_t col = ClampColumn(node, column, false);
  ShowLine(index);
  PlaceCursor(node, index, col);
  desiredColumn_ = col;
  // StartSelection sets the anchor and end at the placed cursor in the mode set above.
  StartSelection(selection_.mode);
  AfterCommand(oldIndex);
}

void EditorView::ExtendMouseSelection(int32_t line, int32_t column) {
  // Without an active selection a drag does nothing.
  if (!selection_.IsActive() || CursorLine() == nullptr) return;
  const int32_t oldIndex = CursorIndex();
  const int32_t index = std::clamp(line, 0, lines_.Count() - 1);
  Node* node = LineAt(index);
  const int32_t col = ClampColumn(node, column, false);
  ShowLine(index);
  PlaceCursor(node, index, col);
  desiredColumn_ = col;
  MoveSelectionEnd();
  AfterCommand(oldIndex);
}

void EditorView::EndMouseSelection() {
  // A click without a drag leaves anchor and end equal; that empty selection is dropped.
  if (selection_.IsActive() && selection_.anchor.Pos() == selection_.end.Pos()) ClearSelection();
  Notify();
}

}  // namespace kibako::editor
