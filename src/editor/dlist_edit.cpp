// CUmeDList: editing at the cursor (insertion, TAB, line end, deletion) and the re-break that
// follows every edit.
#include <algorithm>
#include <utility>
#include <vector>

#include "editor/dlist.h"
#include "editor/dlist_notes.h"
#include "editor/editor_messages.h"
#include "editor/line_encoding.h"
#include "editor/line_loader.h"

namespace kibako::editor {
namespace {

// A line longer than this many widths is cut in one pass by the loader instead of one break at
// a time, which would copy the rest of the line for every break.
constexpr size_t kChopWidths = 4;
constexpr size_t kChopSlack = 64;

}  // namespace

LineBreakResult CUmeDList::BreakLine(std::string& line, int32_t* cursorColumn) const {
  return editor::BreakLine(line, width_, cursorColumn, tab_, ActiveKinLeft(), ActiveKinRight());
}

void CUmeDList::Rebreak(Node* line) {
  Notes notes(*watcher_);
  Reflow(line, IndexOf(line), true, notes);
}

CUmeDList::Node* CUmeDList::EnsureLine() {
  if (IsEmpty()) {
    Node* node = CUmeStringList::AddTail(std::string());
    SetCursorRaw(node, 0, 0);
    Notes(*watcher_).Inserted(0, 1);
  } else if (state_.currentLine == nullptr) {
    SetCursorRaw(Head(), 0, 0);
  }
  return state_.currentLine;
}

int32_t CUmeDList::PrepareInsertColumn(Node* line) {
  std::string& text = line->text;
  size_t column = static_cast<size_t>(std::max(state_.cursorColumn, 0));
  const size_t content = ContentLength(text);
  if (column > content) {
    // Past the end: the free cursor fills the gap with spaces; otherwise the text goes at the
    // end, in front of any line end.
    if (state_.freeCursor) {
      text.insert(content, column - content, ' ');
    } else {
      column = content;
    }
  } else if (column < text.size()) {
    if (text[column] == kFillerByte) {
      while (column > 0 && text[column] == kFillerByte) --column;
    } else {
      const size_t start = CharStartAt(text, column);
      if (start != column) column = start + 2;
    }
  }
  state_.cursorColumn = static_cast<int32_t>(column);
  return state_.cursorColumn;
}

EditResult CUmeDList::InsertAtCursor(std::string_view text, platform::UserPrompt& prompt) {
  if (Count() > kMaxLines) {
    prompt.Message(platform::MessageKind::Warning, kMsgTooLargeToEdit);
    return {};
  }
  EnsureLine();
  const int32_t startIndex = state_.currentLineIndex;
  // Ordinary bytes are gathered into runs; each run, TAB and line end is inserted on its own.
  std::string run;
  auto flushRun = [&] {
    if (!run.empty()) InsertPiece(run, false);
    run.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b == 0x09) {
      flushRun();
      InsertPiece({}, true);
    } else if (b == 0x0D || b == 0x0A) {
      flushRun();
      InsertLineEnd();
      if (b == 0x0D && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (platform::IsLeadByte(b)) {
      if (i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) >= 0x20) {
        run.push_back(text[i]);
        run.push_back(text[++i]);
      } else {
        run.push_back(kNulMark);
      }
    } else if (b == 0x00 || b == 0x01 || b == 0x1A) {
      // A filler outside a TAB, NUL and the end-of-text mark cannot stand in a line (the mark
      // would cut the body short when it is loaded again).
      run.push_back(kNulMark);
    } else {
      run.push_back(text[i]);
    }
  }
  flushRun();
  return {true, state_.currentLineIndex - startIndex, state_.cursorColumn};
}

EditResult CUmeDList::InsertTab(platform::UserPrompt& prompt) {
  return InsertAtCursor("\t", prompt);
}

void CUmeDList::InsertPiece(std::string_view piece, bool isTab) {
  Node* line = EnsureLine();
  const int32_t index = state_.currentLineIndex;
  Notes notes(*watcher_);
  const int32_t column = PrepareInsertColumn(line);
  std::string tabText;
  if (isTab) {
    tabText.push_back(kTabByte);
    tabText.append(static_cast<size_t>(FillersAfterTab(static_cast<size_t>(column), tab_)),
                   kFillerByte);
    piece = tabText;
  }
  // Typed at the start of a continuation line, a line-start-forbidden character hangs at the
  // end of the line before instead.
  if (column == 0 && kinsoku_ && !piece.empty()) {
    Node* prev = line->Prev();
    if (prev && !IsClosedLine(prev->text) && prev->text.size() <= static_cast<size_t>(width_)) {
      const size_t n = CharBytesAt(piece, 0);
      // Not behind a TAB cut back at the width: the TAB would take its fillers back at the next
      // break and the character would no longer fit there.
      std::string probe = prev->text;
      NormalizeTabs(probe, tab_);
      if (probe.size() == prev->text.size() && state_.kinLeft.Contains(piece.substr(0, n))) {
        prev->text.append(piece.substr(0, n));
        notes.Changed(index - 1);
        piece.remove_prefix(n);
      }
    }
  }
  if (piece.empty()) return;
  line->text.insert(static_cast<size_t>(column), piece);
  state_.cursorColumn = column + static_cast<int32_t>(piece.size());
  Reflow(line, index, false, notes);
}

void CUmeDList::InsertLineEnd() {
  Node* line = EnsureLine();
  const int32_t index = state_.currentLineIndex;
  Notes notes(*watcher_);
  const size_t column = static_cast<size_t>(PrepareInsertColumn(line));
  std::string& text = line->text;
  Node* next = line->Next();
  if (column == text.size() && !IsClosedLine(text) && next != nullptr) {
    // The end of a soft-wrapped line is the start of the next: the line end closes this line
    // and the text after it already starts a line.
    text.push_back(kCrByte);
    notes.Changed(index);
    SetCursorRaw(next, index + 1, 0);
    return;
  }
  if (column == 0) {
    Node* prev = line->Prev();
    if (prev != nullptr && !IsClosedLine(prev->text)) {
      prev->text.push_back(kCrByte);
      notes.Changed(index - 1);
      return;
    }
    // A new empty line above; the line keeps its flags and the cursor stays with its text.
    CUmeStringList::InsertBefore(line, std::string(1, kCrByte));
    state_.currentLineIndex = index + 1;
    notes.Inserted(index, 1);
    return;
  }
  std::string tail(text, column);
  text.resize(column);
  text.push_back(kCrByte);
  notes.Changed(index);
  Node* fresh = CUmeStringList::InsertAfter(line, std::move(tail));
  notes.Inserted(index + 1, 1);
  SetCursorRaw(fresh, index + 1, 0);
  // The text after the cursor starts a paragraph of its own; lay it out from its new start.
  Reflow(fresh, index + 1, true, notes);
}

EditResult CUmeDList::DeleteCharAtCursor() {
  if (IsEmpty()) return {};
  Node* line = EnsureLine();
  const int32_t index = state_.currentLineIndex;
  std::string& text = line->text;
  size_t column = static_cast<size_t>(std::max(state_.cursorColumn, 0));
  if (column < text.size()) {
    if (text[column] == kFillerByte) {
      while (column > 0 && text[column] == kFillerByte) --column;
    } else {
      column = CharStartAt(text, column);
    }
  }
  Notes notes(*watcher_);
  const size_t content = ContentLength(text);
  if (column < content) {
    size_t n = CharBytesAt(text, column);
    state_.deletedChars.Push(std::string_view(text).substr(column, n));
    if (text[column] == kTabByte) {
      while (column + n < content && text[column + n] == kFillerByte) ++n;
    }
    text.erase(column, n);
  } else if (IsClosedLine(text)) {
    // Deleting the line end joins the next line to this one.
    state_.deletedChars.Push(std::string_view(text).substr(content, 1));
    text.pop_back();
    column = content;
    if (Node* next = line->Next()) {
      text.append(next->text);
      line->flags |= next->flags;
      CUmeStringList::Remove(next);
      ShiftCursorForRemove(index + 1, 1);
      notes.Changed(index);
      notes.Removed(index + 1, 1);
    }
  } else {
    return {};
  }
  state_.cursorColumn = static_cast<int32_t>(column);
  Reflow(line, index, true, notes);
  return {true, state_.currentLineIndex - index, state_.cursorColumn};
}

// Re-breaks from `node` on. Without flowBack only overflow moves on: a remainder goes in front of
// the next line of the paragraph (or into a new line after a closed or last line) until a line
// takes it whole. With flowBack a soft-wrapped line that has room also takes text back from the
// next line; the walk stops where a line boundary falls where it fell before. The cursor follows
// the text it stood in.
void CUmeDList::Reflow(Node* node, int32_t index, bool flowBack, Notes& notes) {
  const KinsokuSet& kinLeft = ActiveKinLeft();
  const KinsokuSet& kinRight = ActiveKinRight();
  const size_t width = static_cast<size_t>(width_);
  const size_t chopAbove = kChopWidths * width + kChopSlack;
  notes.Changed(index);
  for (;;) {
    if (node->text.size() > chopAbove) {
      node = ChopLongLine(node, &index, flowBack, notes);
      continue;
    }
    std::string& text = node->text;
    Node* next = node->Next();
    const bool soft = !IsClosedLine(text);
    const bool isCurrent = node == state_.currentLine;
    if (flowBack && soft && next != nullptr && text.size() <= width) {
      const bool cursorInNext = next == state_.currentLine;
      if (!isCurrent && !cursorInNext && !HasTabBytes(text) && !HasTabBytes(next->text)) {
        // The common case of a long paragraph, without tabs or the cursor: text moves between
        // the two lines in place.
        scratch_.assign(text).append(next->text);
        const size_t p = FindBreakPoint(scratch_, width_, kinLeft, kinRight);
        if (p == std::string::npos) {
          text.append(next->text);
          node->flags |= next->flags;
          CUmeStringList::Remove(next);
          ShiftCursorForRemove(index + 1, 1);
          notes.Changed(index);
          notes.Removed(index + 1, 1);
          continue;
        }
        if (p == text.size()) return;  // the old boundary holds
        if (p > text.size()) {
          const size_t taken = p - text.size();
          text.append(next->text, 0, taken);
          next->text.erase(0, taken);
        } else {
          next->text.insert(0, text, p, std::string::npos);
          text.resize(p);
        }
        notes.Changed(index);
        notes.Changed(index + 1);
        node = next;
        ++index;
        continue;
      }
      std::string joined;
      joined.reserve(text.size() + next->text.size());
      joined.append(text).append(next->text);
      int32_t cursor = 0;
      int32_t* cursorPtr = nullptr;
      if (isCurrent) {
        cursor = state_.cursorColumn;
        cursorPtr = &cursor;
      } else if (cursorInNext) {
        cursor = static_cast<int32_t>(text.size()) + state_.cursorColumn;
        cursorPtr = &cursor;
      }
      LineBreakResult cut = editor::BreakLine(joined, width_, cursorPtr, tab_, kinLeft, kinRight);
      if (cut.remainder.empty()) {
        // The next line fits here whole: its node goes and its flags stay with its text.
        text.swap(joined);
        node->flags |= next->flags;
        if (cursorPtr) SetCursorRaw(node, index, cursor);
        CUmeStringList::Remove(next);
        ShiftCursorForRemove(index + 1, 1);
        notes.Changed(index);
        notes.Removed(index + 1, 1);
        continue;
      }
      if (joined == text && cut.remainder == next->text) return;  // the old boundary holds
      text.swap(joined);
      next->text.swap(cut.remainder);
      notes.Changed(index);
      notes.Changed(index + 1);
      if (cursorPtr) {
        if (cut.cursorMoved) {
          SetCursorRaw(next, index + 1, cursor);
        } else {
          SetCursorRaw(node, index, cursor);
        }
      }
      node = next;
      ++index;
      continue;
    }

    int32_t cursor = state_.cursorColumn;
    LineBreakResult cut =
        editor::BreakLine(text, width_, isCurrent ? &cursor : nullptr, tab_, kinLeft, kinRight);
    if (isCurrent && !cut.cursorMoved) state_.cursorColumn = cursor;
    if (cut.remainder.empty()) {
      // Normalising the tabs may have made room for text from below.
      if (flowBack && soft && next != nullptr && text.size() <= width) continue;
      return;
    }
    notes.Changed(index);
    if (!soft || next == nullptr) {
      Node* fresh = CUmeStringList::InsertAfter(node, std::move(cut.remainder));
      ShiftCursorForInsert(index + 1, 1);
      notes.Inserted(index + 1, 1);
      if (isCurrent && cut.cursorMoved) SetCursorRaw(fresh, index + 1, cursor);
      node = fresh;
      ++index;
      continue;
    }
    if (next == state_.currentLine) {
      state_.cursorColumn += static_cast<int32_t>(cut.remainder.size());
    }
    next->text.insert(0, cut.remainder);
    if (isCurrent && cut.cursorMoved) SetCursorRaw(next, index + 1, cursor);
    node = next;
    ++index;
    notes.Changed(index);
  }
}

// Cuts a long line into lines in one pass. Returns the line the re-break goes on with: the last
// new line, or (without flowBack, for a soft-wrapped line) the next line, which then holds the
// final piece in front of its own text. *index follows the returned line.
CUmeDList::Node* CUmeDList::ChopLongLine(Node* node, int32_t* index, bool flowBack, Notes& notes) {
  std::string text = std::move(node->text);
  node->text.clear();
  char lineEnd = 0;
  if (IsClosedLine(text)) {
    lineEnd = text.back();
    text.pop_back();
  }
  Node* next = node->Next();
  const bool continues = lineEnd == 0 && next != nullptr;
  const bool isCurrent = node == state_.currentLine;

  // The loader takes the text without fillers; the cursor goes in as a marker before its byte.
  std::string stripped;
  stripped.reserve(text.size());
  size_t cursorAt = std::string::npos;
  const size_t cursorColumn = static_cast<size_t>(std::max(state_.cursorColumn, 0));
  for (size_t i = 0; i < text.size(); ++i) {
    if (isCurrent && cursorAt == std::string::npos && i >= cursorColumn && text[i] != kFillerByte) {
      cursorAt = stripped.size();
    }
    if (text[i] != kFillerByte) stripped.push_back(text[i]);
  }
  if (isCurrent && cursorAt == std::string::npos) cursorAt = stripped.size();

  std::vector<std::string> lines;
  size_t cursorLine = std::string::npos;
  int32_t cursorCol = 0;
  LineLoader loader({width_, tab_, &ActiveKinLeft(), &ActiveKinRight()}, false,
                    [&](std::string&& line, const std::vector<LineLoader::PlacedMarker>& marks) {
                      if (!marks.empty()) {
                        cursorLine = lines.size();
                        cursorCol = marks.front().column;
                      }
                      lines.push_back(std::move(line));
                      return true;
                    });
  if (isCurrent) {
    loader.Feed(std::string_view(stripped).substr(0, cursorAt));
    loader.MarkNext(0);
    loader.Feed(std::string_view(stripped).substr(cursorAt));
  } else {
    loader.Feed(stripped);
  }
  std::string lastPiece;
  const bool pieceToNext = continues && !flowBack;
  const std::vector<LineLoader::PlacedMarker> rest =
      loader.Finish(pieceToNext ? &lastPiece : nullptr);
  if (!rest.empty()) {
    cursorLine = lines.size();  // in the final piece, or after everything
    cursorCol = std::max(rest.front().column, 0);
  }
  if (lines.empty()) lines.emplace_back();  // cannot happen for a line this long; keeps a node
  if (lineEnd != 0) lines.back().push_back(lineEnd);

  // The first line stays in the old node (with its flags); the others follow it.
  std::vector<Node*> nodes;
  nodes.reserve(lines.size());
  node->text = std::move(lines[0]);
  nodes.push_back(node);
  for (size_t i = 1; i < lines.size(); ++i) {
    nodes.push_back(CUmeStringList::InsertAfter(nodes.back(), std::move(lines[i])));
  }
  const auto added = static_cast<int32_t>(nodes.size() - 1);
  notes.Changed(*index);
  ShiftCursorForInsert(*index + 1, added);
  notes.Inserted(*index + 1, added);
  if (isCurrent && cursorLine < nodes.size()) {
    SetCursorRaw(nodes[cursorLine], *index + static_cast<int32_t>(cursorLine), cursorCol);
  }
  if (pieceToNext) {
    if (next == state_.currentLine) {
      state_.cursorColumn += static_cast<int32_t>(lastPiece.size());
    }
    next->text.insert(0, lastPiece);
    *index += added + 1;
    if (isCurrent && cursorLine >= nodes.size()) SetCursorRaw(next, *index, cursorCol);
    notes.Changed(*index);
    return next;
  }
  if (isCurrent && cursorLine >= nodes.size()) {
    SetCursorRaw(nodes.back(), *index + added, static_cast<int32_t>(nodes.back()->text.size()));
  }
  *index += added;
  return nodes.back();
}

}  // namespace kibako::editor
