// EditorView: アンドゥ: taking the newest undo record and reversing its command.
#include <algorithm>

#include "editor/editor_view.h"
#include "editor/line_encoding.h"
#include "editor/view_messages.h"
#include "platform/text_format.h"

namespace kibako::editor {

void EditorView::Undo() {
  if (undo_.IsEmpty()) {
    prompt_.Message(platform::MessageKind::Information,
                    platform::Printf(kMsgNoMoreUndoFormat, static_cast<int>(UndoRing::kCapacity)));
    return;
  }
  const UndoRecord r = undo_.Pop();
  ClearSelection();
  if (!r.blockLines.empty()) {
    // A rectangle command changed its lines in place: they get their old texts back.
    Node* node = LineAt(r.blockFirstLine);
    int32_t line = r.blockFirstLine;
    for (const std::string& text : r.blockLines) {
      if (node == nullptr) break;
      node->text = text;
      node = node->Next();
      ++line;
    }
    ReportChanged(r.blockFirstLine, line - 1);
  } else if (r.change && !r.layoutLines.empty()) {
    // The lines from the change's base line to the end of the paragraph where the command's text
    // ends take back the lines they were.
    const TextChange& c = *r.change;
    int32_t endLine = c.baseLine;
    ParagraphEndLine(PlaceAt(c.baseLine, c.end), c.baseLine, lines_.Count(), &endLine);
    ReplaceLines(c.baseLine, endLine, r.layoutLines, r.layoutMarks);
  } else if (r.change) {
    // The text the command put there goes, and the text it took comes back.
    const TextChange& c = *r.change;
    const TextPos from = PlaceAt(c.baseLine, c.start);
    const TextPos to = PlaceAt(c.baseLine, c.end);
    if (from < to) DeleteRange(from, to, true);
    const std::string& old = r.text ? *r.text : r.removedBlock ? *r.removedBlock : std::string();
    if (!old.empty()) InsertStream({c.baseLine, c.start}, PlaceAt(c.baseLine, c.start), old);
    // Text that ends at the end of the body leaves, or needs, an empty last line that only the
    // layout tells apart; the line count before the command decides.
    const int32_t count = lines_.Count();
    Node* tail = lines_.Tail();
    if (count == r.lineCount + 1 && tail->text.empty() && tail->Prev() != nullptr &&
        IsClosedLine(tail->Prev()->text)) {
      if (CursorLine() == tail) PlaceCursor(tail->Prev(), count - 2, 0);
      lines_.CUmeStringList::Remove(tail);
      ReportRemoved(count - 1, 1);
    } else if (count == r.lineCount - 1 && tail != nullptr && IsClosedLine(tail->text)) {
      lines_.AddTail(std::string());
    }
  }
  if (r.command == cmd::kChangeWidth && r.previousWidth > 0) {
    ownRelayout_ = true;
    lines_.Relayout(r.previousWidth, prompt_);
    ownRelayout_ = false;
  }

  // The cursor, the current line's mark and the selection as the command found them.
  TextPos cursor{r.cursorLine, r.cursorColumn};
  if (r.change && r.cursorOffset) {
    cursor = PlaceAt(r.change->baseLine, *r.cursorOffset);
    cursor.column += r.cursorBeyond;
  }
  Node* node = LineAt(cursor.line);
  if (node != nullptr) {
    const int32_t index = std::clamp(cursor.line, 0, lines_.Count() - 1);
    PlaceCursor(node, index, cursor.column);
    const uint32_t flags = (node->flags & ~kLineMarked) | (r.lineFlags & kLineMarked);
    if (flags != node->flags) {
      node->flags = flags;
      ReportChanged(index, index);
    }
  }
  RestoreSelection(r);
  host_.SetModified(r.modified);
  desiredColumn_ = r.desiredColumn;
  screenRow_ = r.screenRow;
  rowSet_ = true;
  horizontalOffset_ = r.horizontalOffset;
}

void EditorView::RestoreSelection(const UndoRecord& record) {
  if (record.selectionMode == SelectionMode::None) return;
  SetSelection(record.selectionMode, {record.anchorLine, record.anchorColumn},
               {record.endLine, record.endColumn});
}

}  // namespace kibako::editor
