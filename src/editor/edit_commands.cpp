// EditorView: deletion (character, backspace, line, to either end of the line, word, to either
// line end of the paragraph) and the restoring of deleted lines and characters.
#include <algorithm>

#include "editor/editor_view.h"
#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {

void EditorView::RunDeletion(int command) {
  ClearSelection();
  if (CursorLine() == nullptr) return;
  switch (command) {
    case cmd::kDeleteChar: DeleteChar(); break;
    case cmd::kBackSpace: BackSpace(); break;
    case cmd::kDeleteLine: DeleteLine(); break;
    case cmd::kDeleteRight: DeleteToLineEnd(); break;
    case cmd::kDeleteLeft: DeleteFromLineStart(); break;
    case cmd::kDeleteWord: DeleteWord(); break;
    case cmd::kDeleteToLineEnd: DeleteToParagraphEnd(); break;
    case cmd::kDeleteToPreviousLineEnd: DeleteToParagraphStart(); break;
    case cmd::kUndeleteLine: UndeleteLine(); break;
    case cmd::kUndeleteChar: UndeleteChar(); break;
    default: break;
  }
  desiredColumn_ = CursorColumn();
}

void EditorView::NormalizeSoftEnd() {
  Node* line = CursorLine();
  if (line != nullptr && line->Next() != nullptr && !IsClosedLine(line->text) &&
      CursorColumn() >= static_cast<int32_t>(line->text.size())) {
    PlaceCursor(line->Next(), CursorIndex() + 1, 0);
  }
}

void EditorView::DeleteChar() {
  NormalizeSoftEnd();
  Node* line = CursorLine();
  const std::string& text = line->text;
  const int32_t index = CursorIndex();
  const size_t content = ContentLength(text);
  // Where the list deletes: the start of the character under the cursor (a filler's TAB), or the
  // line end for a cursor at or past it.
  size_t column = static_cast<size_t>(std::max(CursorColumn(), 0));
  if (column < text.size()) {
    if (text[column] == kFillerByte) {
      while (column > 0 && text[column] == kFillerByte) --column;
    } else {
      column = CharStartAt(text, column);
    }
  }
  if (column >= content) {
    if (!IsClosedLine(text)) return;  // the end of the body
    column = content;
  }
  size_t length = column < content ? CharBytesAt(text, column) : 1;
  if (text[column] == kTabByte) {
    while (column + length < content && text[column + length] == kFillerByte) ++length;
  }
  const TextPos from{index, static_cast<int32_t>(column)};
  const TextPos to{index, static_cast<int32_t>(column + length)};
  std::string old = RangeText(line, from, to, false);
  const ChangeStart start = BeginChange(from, to);
  lines_.DeleteCharAtCursor();
  NoteChange(start, start.offset, std::move(old), false, 0);
}

void EditorView::BackSpace() {
  Node* line = CursorLine();
  const int32_t column = CursorColumn();
  if (column > static_cast<int32_t>(ContentLength(line->text))) {
    // In the empty area past the end (free cursor) there is nothing to delete: the cursor only
    // moves back one column.
    PlaceCursor(line, CursorIndex(), column - 1);
    return;
  }
  if (column == 0 && line->Prev() == nullptr) return;
  // One step left without the free cursor (at column 0: onto the line end of the line above, or
  // its last character), then that character goes.
  MoveLeft(false);
  DeleteChar();
}

void EditorView::DeleteLine() {
  Node* line = CursorLine();
  const int32_t index = CursorIndex();
  const std::string& text = line->text;
  const auto size = static_cast<int32_t>(text.size());
  Node* next = line->Next();
  if (next == nullptr && (text.empty() || (IsClosedLine(text) && text.size() == 1))) return;
  std::string old = RangeText(line, {index, 0}, {index, size}, false);
  const ChangeStart start = BeginChange({index, 0}, {index, size});
  deletedLine_ = old;
  if (next == nullptr && (!IsClosedLine(text) || line->Prev() == nullptr)) {
    // The last line without a line end (or the only line) is emptied rather than removed.
    DeleteRange({index, 0}, {index, size}, true);
  } else {
    // The line goes straight out of the list (the list's Remove counts its index from the head);
    // the cursor goes to column 0 of the line that takes its place, or of the one above.
    Node* to = next ? next : line->Prev();
    const int32_t toIndex = next ? index : index - 1;
    lines_.CUmeStringList::Remove(line);
    PlaceCursor(to, toIndex, 0);
    ReportRemoved(index, 1);
  }
  NoteChange(start, start.offset, std::move(old), false, 0);
}

void EditorView::DeleteToLineEnd() {
  const TextPos from = InsertionPoint();
  const std::string& text = CursorLine()->text;
  const auto content = static_cast<int32_t>(ContentLength(text));
  if (from.column >= content) return;
  const TextPos to{from.line, content};
  std::string old = RangeText(CursorLine(), from, to, false);
  const ChangeStart start = BeginChange(from, to);
  DeleteRange(from, to, true);
  NoteChange(start, start.offset, std::move(old), false, 0);
}

void EditorView::DeleteFromLineStart() {
  const TextPos to = InsertionPoint();
  if (to.column == 0) return;
  const TextPos from{to.line, 0};
  std::string old = RangeText(CursorLine(), from, to, false);
  const ChangeStart start = BeginChange(from, to);
  DeleteRange(from, to, true);
  NoteChange(start, start.offset, std::move(old), false, 0);
}

void EditorView::DeleteWord() {
  NormalizeSoftEnd();
  const CharPlace here = PlaceOfCursor();
  const CharPlace stop = WordStop(true);
  const TextPos from{here.line, here.column};
  const TextPos to{stop.line, stop.column};
  if (!(from < to)) return;
  std::string old = RangeText(here.node, from, to, false);
  // Each character goes on the deleted-character ring as one-character deletions would put it.
  for (size_t i = 0; i < old.size();) {
    const size_t n = platform::IsLeadByte(old[i]) && i + 1 < old.size() ? 2 : 1;
    lines_.State().deletedChars.Push(std::string_view(old).substr(i, n));
    i += n;
  }
  const ChangeStart start = BeginChange(from, to);
  DeleteRange(from, to, true);
  NoteChange(start, start.offset, std::move(old), false, 0);
}

void EditorView::DeleteToParagraphEnd() {
  NormalizeSoftEnd();
  const TextPos from = InsertionPoint();
  Node* first = CursorLine();
  Node* last = first;
  int32_t lastIndex = from.line;
  while (!IsClosedLine(last->text) && last->Next() != nullptr) {
    last = last->Next();
    ++lastIndex;
  }
  const TextPos to{lastIndex, static_cast<int32_t>(ContentLength(last->text))};
  if (!(from < to)) return;
  std::string old = RangeText(first, from, to, false);
  const ChangeStart start = BeginChange(from, to);
  DeleteRange(from, to, true);
  NoteChange(start, start.offset, std::move(old), false, 0);
}

void EditorView::DeleteToParagraphStart() {
  const TextPos to = InsertionPoint();
  Node* first = CursorLine();
  int32_t firstIndex = to.line;
  while (first->Prev() != nullptr && !IsClosedLine(first->Prev()->text)) {
    first = first->Prev();
    --firstIndex;
  }
  const TextPos from{firstIndex, 0};
  if (!(from < to)) return;
  std::string old = RangeText(first, from, to, false);
  const ChangeStart start = BeginChange(from, to);
  DeleteRange(from, to, true);
  NoteChange(start, start.offset, std::move(old), false, 0);
}

void EditorView::UndeleteLine() {
  if (deletedLine_.empty() || LineLimitReached()) return;
  std::string text = deletedLine_;
  // The restored text stands on a line of its own above the cursor's line.
  if (!IsClosedLine(text)) text.push_back(kCrByte);
  const TextPos at{CursorIndex(), 0};
  const ChangeStart start = BeginChange(at);
  InsertStream(start, at, text);
  NoteChange(start, start.offset + static_cast<int64_t>(StreamLength(text)), {}, false, 1);
  PlaceCursor(PlaceAt(start.baseLine, start.offset));
}

void EditorView::UndeleteChar() {
  std::string character = lines_.State().deletedChars.Pop();
  if (character.empty()) return;
  const ChangeStart start = BeginChange(InsertionPoint());
  const int64_t padding = PadToCursor();
  if (!lines_.InsertAtCursor(character, prompt_).applied) {
    lines_.State().deletedChars.Push(character);
    if (padding > 0) NoteChange(start, start.offset + padding, {}, false, 0);
    return;
  }
  NoteChange(start, start.offset + padding + InsertedLength(character), {}, false, 1);
  // The cursor stays before the restored character, so that restoring again puts the character
  // deleted before it in front of it.
  PlaceCursor(PlaceAt(start.baseLine, start.offset));
}

}  // namespace kibako::editor
