// EditorView: the text changes that every editing command is made of, and their undo records:
// places counted in text bytes, the lines kept for undo, range deletion, insertion at the cursor
// and replacement.
#include <algorithm>
#include <utility>

#include "editor/editor_messages.h"
#include "editor/editor_view.h"
#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {
namespace {

// Undo keeps the lines a change may re-break when their paragraph is no longer than this; a
// longer paragraph is laid out again from its text instead.
constexpr int32_t kMaxKeptLayoutLines = 256;

}  // namespace

EditorView::ChangeStart EditorView::ChangeAnchor(TextPos start) const {
  ChangeStart c;
  c.baseLine = std::max(start.line - 1, 0);
  c.offset = OffsetFrom(c, start);
  return c;
}

EditorView::ChangeStart EditorView::BeginChange(TextPos start, TextPos oldEnd) {
  const ChangeStart c = ChangeAnchor(start);
  if (record_ != nullptr && !record_->layoutTaken) {
    record_->layoutTaken = true;
    // An edit re-breaks lines from the line before its start to the end of the paragraph it ends
    // in, never beyond; those lines as they are now are what undo puts back.
    int32_t endLine = 0;
    if (ParagraphEndLine(oldEnd, c.baseLine, kMaxKeptLayoutLines, &endLine)) {
      const Node* node = LineAt(c.baseLine);
      for (int32_t line = c.baseLine; node != nullptr && line <= endLine; ++line, node = node->Next()) {
        record_->layoutLines.push_back(node->text);
        record_->layoutMarks.push_back(node->flags & kLineMarked);
      }
    } else if (record_->cursorLine >= c.baseLine) {
      // Without the lines, the cursor comes back to its place in the text, wherever the lines
      // then break.
      const Node* line = LineAt(record_->cursorLine);
      const auto content = static_cast<int32_t>(ContentLength(line->text));
      record_->cursorOffset = OffsetFrom(c, {record_->cursorLine, std::min(record_->cursorColumn, content)});
      record_->cursorBeyond = std::max(record_->cursorColumn - content, 0);
    }
  }
  return c;
}

bool EditorView::ParagraphEndLine(TextPos pos, int32_t fromLine, int32_t maxLines, int32_t* endLine) const {
  const Node* node = LineAt(pos.line);
  if (node == nullptr) return false;
  int32_t line = std::clamp(pos.line, 0, lines_.Count() - 1);
  if (pos.column >= static_cast<int32_t>(node->text.size()) && node->Next() != nullptr) {
    node = node->Next();
    ++line;
  }
  while (!IsClosedLine(node->text) && node->Next() != nullptr) {
    if (line - fromLine >= maxLines) return false;
    node = node->Next();
    ++line;
  }
  *endLine = line;
  return line - fromLine < maxLines;
}

void EditorView::ReplaceLines(int32_t first, int32_t last, const std::vector<std::string>& texts,
                              const std::vector<uint32_t>& marks) {
  Node* node = LineAt(first);
  if (node == nullptr || texts.empty()) return;
  first = std::clamp(first, 0, lines_.Count() - 1);
  PlaceCursor(node, first, 0);  // on a line that stays
  const auto oldCount = static_cast<int32_t>(last - first + 1);
  const auto newCount = static_cast<int32_t>(texts.size());
  const int32_t common = std::min(oldCount, newCount);
  Node* reused = nullptr;
  for (int32_t i = 0; i < common; ++i) {
    node->text = texts[static_cast<size_t>(i)];
    node->flags = (node->flags & ~(kLineMarked | kSelectionBits)) | marks[static_cast<size_t>(i)];
    reused = node;
    node = node->Next();
  }
  ReportChanged(first, first + common - 1);
  if (newCount > oldCount) {
    for (int32_t i = common; i < newCount; ++i) {
      reused = lines_.CUmeStringList::InsertAfter(reused, texts[static_cast<size_t>(i)], marks[static_cast<size_t>(i)]);
    }
    ReportInserted(first + common, newCount - common);
  } else if (oldCount > newCount) {
    for (int32_t i = common; i < oldCount && node != nullptr; ++i) {
      Node* next = node->Next();
      lines_.CUmeStringList::Remove(node);
      node = next;
    }
    ReportRemoved(first + common, oldCount - common);
  }
}

int64_t EditorView::OffsetFrom(const ChangeStart& start, TextPos pos) const {
  const Node* node = LineAt(start.baseLine);
  int64_t offset = 0;
  for (int32_t line = start.baseLine; node != nullptr && line < pos.line; ++line, node = node->Next()) {
    offset += static_cast<int64_t>(StreamLength(node->text));
  }
  if (node != nullptr) {
    offset += static_cast<int64_t>(StreamLengthBefore(node->text, static_cast<size_t>(std::max(pos.column, 0))));
  }
  return offset;
}

TextPos EditorView::PlaceAt(int32_t baseLine, int64_t offset) const {
  const Node* node = LineAt(baseLine);
  int32_t line = std::clamp(baseLine, 0, std::max(lines_.Count() - 1, 0));
  int64_t rest = offset;
  while (node != nullptr) {
    const auto length = static_cast<int64_t>(StreamLength(node->text));
    if (rest < length || node->Next() == nullptr) {
      return {line, static_cast<int32_t>(ColumnOfStreamCount(node->text, static_cast<size_t>(std::max<int64_t>(rest, 0))))};
    }
    rest -= length;
    node = node->Next();
    ++line;
  }
  return {line, 0};
}

void EditorView::NoteChange(const ChangeStart& start, int64_t endOffset, std::string oldText,
                            bool removedSelection, int32_t insertedChars) {
  if (record_ != nullptr) {
    record_->change = TextChange{start.baseLine, start.offset, endOffset};
    record_->insertedChars = insertedChars;
    if (!oldText.empty()) {
      if (removedSelection) {
        record_->removedBlock = std::move(oldText);
      } else {
        record_->text = std::move(oldText);
      }
    }
  }
  host_.SetModified(true);
}

void EditorView::DeleteRange(TextPos from, TextPos to, bool rebreak) {
  Node* first = LineAt(from.line);
  if (first == nullptr) return;
  from.line = std::clamp(from.line, 0, lines_.Count() - 1);
  // A place at the end of a line's text (past its line end, or at the end of a soft-wrapped
  // line) is the start of the next line.
  if (from.column >= static_cast<int32_t>(first->text.size()) && first->Next() != nullptr) {
    first = first->Next();
    from = {from.line + 1, 0};
  }
  if (!(from < to)) {
    PlaceCursor(first, from.line, from.column);
    return;
  }
  std::string& text = first->text;
  const size_t begin = std::min<size_t>(static_cast<size_t>(std::max(from.column, 0)), text.size());
  // With rebreak the range's first character is left for the list to delete: the list then lets
  // the text after it flow back from this line, whose index it knows (its re-break of a given
  // line would count the index from the head).
  size_t keep = 0;
  if (rebreak && begin < text.size()) {
    const size_t content = ContentLength(text);
    if (begin >= content) {
      keep = 1;  // the line end
    } else if (text[begin] == kTabByte) {
      keep = 1;
      while (begin + keep < content && text[begin + keep] == kFillerByte) ++keep;
    } else {
      keep = CharBytesAt(text, begin);
    }
  }
  PlaceCursor(first, from.line, static_cast<int32_t>(begin));
  if (to.line == from.line) {
    const size_t end = std::min<size_t>(static_cast<size_t>(std::max(to.column, 0)), text.size());
    keep = std::min(keep, end - begin);
    if (end > begin + keep) text.erase(begin + keep, end - begin - keep);
  } else {
    Node* last = first;
    for (int32_t i = from.line; i < to.line && last->Next() != nullptr; ++i) last = last->Next();
    const size_t end = std::min<size_t>(static_cast<size_t>(std::max(to.column, 0)), last->text.size());
    std::string tail = last->text.substr(end);
    // A mark stays with the text of its line: the last line's goes with its remaining text, and
    // the first line's goes when none of its text remains.
    const uint32_t mark = tail.empty() ? 0 : (last->flags & kLineMarked);
    if (begin == 0) first->flags &= ~kLineMarked;
    int32_t removed = 0;
    // The lines go straight out of the list: the list's own Remove would count each one's index
    // from the head. The cursor already stands on the first line, before all of them.
    for (Node* n = first->Next(); n != nullptr;) {
      Node* next = n->Next();
      const bool done = n == last;
      lines_.CUmeStringList::Remove(n);
      ++removed;
      if (done) break;
      n = next;
    }
    // A kept line end stands inside the joined text until the list deletes it.
    text.resize(begin + keep);
    text += tail;
    first->flags |= mark;
    if (removed > 0) ReportRemoved(from.line + 1, removed);
  }
  ReportChanged(from.line, from.line);
  if (keep > 0) {
    // What the list pushes on the deleted-character ring here is no deletion of the user's.
    const DeletedCharRing ring = lines_.State().deletedChars;
    lines_.DeleteCharAtCursor();
    lines_.State().deletedChars = ring;
  }
  // The list re-breaks from the cursor's line on; two leftovers at the start of a line that
  // continues a soft-wrapped one are tidied: an emptied last line goes, and a line end left
  // alone goes back to the end of the line before it (where a re-break would put it).
  Node* line = CursorLine();
  Node* prev = line->Prev();
  const int32_t index = CursorIndex();
  if (CursorColumn() == 0 && prev != nullptr && !IsClosedLine(prev->text)) {
    if (line->text.empty() && line->Next() == nullptr) {
      PlaceCursor(prev, index - 1, static_cast<int32_t>(prev->text.size()));
      lines_.CUmeStringList::Remove(line);
      ReportRemoved(index, 1);
    } else if (line->text.size() == 1 && IsLineEndByte(line->text[0])) {
      prev->text.push_back(line->text[0]);
      prev->flags |= line->flags & kLineMarked;
      PlaceCursor(prev, index - 1, static_cast<int32_t>(prev->text.size()) - 1);
      lines_.CUmeStringList::Remove(line);
      ReportChanged(index - 1, index - 1);
      ReportRemoved(index, 1);
    }
  }
  // A cursor left at the end of a soft-wrapped line stands at the start of the next.
  line = CursorLine();
  if (line->Next() != nullptr && !IsClosedLine(line->text) &&
      CursorColumn() >= static_cast<int32_t>(line->text.size())) {
    PlaceCursor(line->Next(), CursorIndex() + 1, 0);
  }
}

void EditorView::InsertStream(const ChangeStart& start, TextPos at, std::string_view stream) {
  if (stream.empty()) return;
  PlaceForInsertion(at);
  // Text put in front of a whole line pushes that line's text into a new node; its mark goes with
  // it.
  Node* pushed = CursorColumn() == 0 ? CursorLine() : nullptr;
  const uint32_t pushedMark = pushed ? pushed->flags & kLineMarked : 0;
  const int32_t pushedLine = CursorIndex();
  // One insertion (the line limit is tested once, at its start), except that a CR followed by an
  // LF line end must not be taken for one CR LF line end.
  size_t from = 0;
  for (size_t i = 0; i + 1 < stream.size(); ++i) {
    if (stream[i] == kCrByte && stream[i + 1] == kLfByte) {
      lines_.InsertAtCursor(stream.substr(from, i + 1 - from), prompt_);
      from = i + 1;
    }
  }
  lines_.InsertAtCursor(stream.substr(from), prompt_);
  if (pushed != nullptr) {
    const TextPos after = PlaceAt(start.baseLine, start.offset + static_cast<int64_t>(stream.size()));
    if (after.line > pushedLine && after.column == 0) {
      pushed->flags &= ~kLineMarked;
      LineAt(after.line)->flags |= pushedMark;
      ReportChanged(pushedLine, after.line);
    }
  }
  // Every line end came in as CR; those that were LF become LF again.
  for (size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] != kLfByte) continue;
    const TextPos p = PlaceAt(start.baseLine, start.offset + static_cast<int64_t>(i));
    Node* node = LineAt(p.line);
    if (node != nullptr && static_cast<size_t>(p.column) < node->text.size() &&
        node->text[static_cast<size_t>(p.column)] == kCrByte) {
      node->text[static_cast<size_t>(p.column)] = kLfByte;
      ReportChanged(p.line, p.line);
    }
  }
}

void EditorView::PlaceForInsertion(TextPos at) {
  PlaceCursor(at);
  Node* line = CursorLine();
  if (line == nullptr) return;
  // Past the line end of the last line is the start of a line that does not exist yet; the list
  // would insert in front of that line end.
  if (line->Next() == nullptr && IsClosedLine(line->text) && at.column >= static_cast<int32_t>(line->text.size())) {
    Node* fresh = lines_.AddTail(std::string());
    PlaceCursor(fresh, lines_.Count() - 1, 0);
  }
}

TextPos EditorView::InsertionPoint() const {
  const Node* line = CursorLine();
  if (line == nullptr) return {0, 0};
  const std::string& text = line->text;
  size_t column = static_cast<size_t>(std::max(CursorColumn(), 0));
  const size_t content = ContentLength(text);
  if (column > content) {
    // Past the end the list pads with spaces (free cursor) or inserts at the end: either way the
    // change begins at the end of the text.
    column = content;
  } else if (column < text.size()) {
    if (text[column] == kFillerByte) {
      while (column > 0 && text[column] == kFillerByte) --column;
    } else {
      const size_t start = CharStartAt(text, column);
      if (start != column) column = start + 2;
    }
  }
  return {CursorIndex(), static_cast<int32_t>(column)};
}


int64_t EditorView::PadToCursor() {
  Node* line = CursorLine();
  if (line == nullptr || !lines_.State().freeCursor) return 0;
  const auto content = static_cast<int32_t>(ContentLength(line->text));
  const int32_t spaces = CursorColumn() - content;
  if (spaces <= 0) return 0;
  // The spaces go in as typed text, so that the line is laid out again with them before the
  // insertion that follows (the list's own padding would leave a TAB cut at the width short of
  // its fillers).
  PlaceCursor(line, CursorIndex(), content);
  if (!lines_.InsertAtCursor(std::string(static_cast<size_t>(spaces), ' '), prompt_).applied) return 0;
  return spaces;
}

int64_t EditorView::InsertedLength(std::string_view text) {
  // Every byte becomes one byte of the line (a TAB one TAB, a byte a line cannot hold one mark),
  // and every line end one line end; a CR LF pair is one line end.
  int64_t pairs = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') ++pairs;
  }
  return static_cast<int64_t>(text.size()) - pairs;
}

void EditorView::SettleCursor() {
  // Keeps the cursor where a cursor may stand whatever an edit left: at the start of a character,
  // never on a filler, and before the line end unless the free cursor allows more.
  Node* line = CursorLine();
  if (line == nullptr) return;
  const std::string& text = line->text;
  const auto size = static_cast<int32_t>(text.size());
  int32_t column = CursorColumn();
  if (column < size && platform::ByteKindAt(text, static_cast<size_t>(column)) == platform::ByteKind::Trail) ++column;
  while (column < size && text[static_cast<size_t>(column)] == kFillerByte) ++column;
  if (!FreeCursorInEffect()) column = std::min(column, static_cast<int32_t>(ContentLength(text)));
  if (column != CursorColumn()) PlaceCursor(line, CursorIndex(), column);
}

bool EditorView::InsertRecorded(std::string_view text) {
  if (text.empty()) return false;
  EnsureBodyLine();
  const ChangeStart start = BeginChange(InsertionPoint());
  const int64_t padding = PadToCursor();
  if (!lines_.InsertAtCursor(text, prompt_).applied) {
    if (padding > 0) NoteChange(start, start.offset + padding, {}, false, 0);
    return false;
  }
  NoteChange(start, start.offset + padding + InsertedLength(text), {}, false, CountChars(text));
  return true;
}

int64_t EditorView::InsertChunked(std::string_view text) {
  int64_t inserted = PadToCursor();
  bool any = inserted > 0;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) {
      end = text.size();
    } else {
      end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    }
    const std::string_view chunk = text.substr(from, end - from);
    if (!lines_.InsertAtCursor(chunk, prompt_).applied) break;
    any = true;
    inserted += InsertedLength(chunk);
    from = end;
  }
  return any ? inserted : -1;
}

bool EditorView::ReplaceRecorded(TextPos from, TextPos to, std::string_view text) {
  EnsureBodyLine();
  const Node* first = LineAt(from.line);
  const std::string old = RangeText(first, from, to, false);
  if (old.empty() && text.empty()) return false;
  if (!old.empty() && lines_.Count() > CUmeDList::kMaxLines && !text.empty()) {
    // The insertion would be refused after the deletion: refuse the whole replacement.
    LineLimitReached();
    return false;
  }
  const ChangeStart start = BeginChange(from, to);
  // Text of the same length takes the place of the old without any line moving back; otherwise
  // the shortened line takes text back from below before the new text goes in.
  const bool sameLength = StreamLength(text) == old.size() && text.find_first_of("\r\n") == std::string_view::npos;
  DeleteRange(from, to, !sameLength);
  if (!text.empty()) {
    // Where the deletion left the cursor: `from` itself may have joined the line before it.
    PlaceForInsertion(Cursor());
    lines_.InsertAtCursor(text, prompt_);
  }
  NoteChange(start, start.offset + InsertedLength(text), old, false, CountChars(text));
  return true;
}

bool EditorView::ReplaceText(TextPos from, TextPos to, std::string_view cp932, int command) {
  const int32_t oldIndex = CursorIndex();
  record_ = &PushUndoRecord(command);
  ClearSelection();
  const bool changed = ReplaceRecorded(NormalizeStreamPos(from), NormalizeStreamPos(to), cp932);
  SettleCursor();
  record_ = nullptr;
  desiredColumn_ = CursorColumn();
  AfterCommand(oldIndex);
  return changed;
}

TextPos EditorView::NormalizeStreamPos(TextPos pos) const {
  const Node* node = LineAt(pos.line);
  if (node == nullptr) return {0, 0};
  pos.line = std::clamp(pos.line, 0, lines_.Count() - 1);
  const std::string& text = node->text;
  const auto size = static_cast<int32_t>(text.size());
  pos.column = std::max(pos.column, 0);
  if (pos.column > static_cast<int32_t>(ContentLength(text))) pos.column = size;
  if (pos.column < size && platform::ByteKindAt(text, static_cast<size_t>(pos.column)) == platform::ByteKind::Trail) {
    ++pos.column;
  }
  // The end of a line's text (past its line end, or the end of a soft-wrapped line) is the start
  // of the next line.
  if (pos.column >= size && node->Next() != nullptr) return {pos.line + 1, 0};
  return pos;
}

}  // namespace kibako::editor
