// EditorView: the cursor motions (by character, line, page, screen, word, mark and paragraph) and
// the character walk of the word motions.
#include <algorithm>

#include "editor/editor_view.h"
#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {
namespace {

// The byte kind is judged on the whole text, since whether a byte is a trail depends on the bytes
// before it.
bool IsTrail(std::string_view text, int32_t column) {
  return platform::ByteKindAt(text, static_cast<size_t>(column)) == platform::ByteKind::Trail;
}

// The first byte of a line that begins a paragraph for the paragraph motions: an indent.
bool StartsIndented(std::string_view text) {
  // An indent is a space, a TAB, or the two-byte pair 0x81 0x40 at the line's start.
  if (text.empty()) return false;
  if (text[0] == ' ' || text[0] == kTabByte) return true;
  return text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0x81 && static_cast<uint8_t>(text[1]) == 0x40;
}

}  // namespace

// Does nothing without a cursor line, so each motion below may assume one. Unknown commands are
// ignored.
void EditorView::RunMotion(int command) {
  if (CursorLine() == nullptr) return;
  switch (command) {
    case cmd::kCursorLeft: MoveLeft(FreeCursorInEffect()); break;
    case cmd::kCursorRight: MoveRight(); break;
    case cmd::kCursorUp: MoveVertical(-1); break;
    case cmd::kCursorDown: MoveVertical(1); break;
    case cmd::kPageDown: MovePage(1); break;
    case cmd::kPageUp: MovePage(-1); break;
    case cmd::kJumpToTop: JumpToTop(); break;
    case cmd::kJumpToBottom: JumpToBottom(); break;
    case cmd::kScrollDown: Scroll(1); break;
    case cmd::kScrollUp: Scroll(-1); break;
    case cmd::kScreenTop: MoveToScreenEdge(false); break;
    case cmd::kScreenBottom: MoveToScreenEdge(true); break;
    case cmd::kLineStart: MoveToLineStart(); break;
    case cmd::kLineEnd: MoveToLineEnd(); break;
    case cmd::kWordRight: MoveWord(true); break;
    case cmd::kWordLeft: MoveWord(false); break;
    case cmd::kPreviousMark: MoveToMark(false); break;
    case cmd::kNextMark: MoveToMark(true); break;
    case cmd::kParagraphUp: MoveToParagraph(false); break;
    case cmd::kParagraphDown: MoveToParagraph(true); break;
    default: break;
  }
}

// desiredColumn_ is left as it is, so moving through short lines and back to a long one returns to
// the same column; ClampColumn fits it to the target line.
void EditorView::MoveToLine(Node* line, int32_t index, bool rightward) {
  PlaceCursor(line, index, ClampColumn(line, desiredColumn_, rightward));
}

// In the free-cursor area past the text, the cursor steps one column. Inside the text it steps
// back a whole character, two bytes when the byte before is a trail, then back over fillers to the
// TAB that owns them. For example, with a TAB at 0, fillers 1..7 and "x" at 8, a cursor at 8 goes
// to 0.
void EditorView::MoveLeft(bool freeCursor) {
  Node* line = CursorLine();
  const std::string& text = line->text;
  int32_t column = CursorColumn();
  if (column > 0) {
    if (column > static_cast<int32_t>(text.size())) {
      --column;  // one column through the empty area past the end
    } else {
      column -= column >= 2 && IsTrail(text, column - 1) ? 2 : 1;
      while (column > 0 && text[static_cast<size_t>(column)] == kFillerByte) --column;
    }
    PlaceCursor(line, CursorIndex(), column);
    desiredColumn_ = column;
    return;
  }
  // At column 0 the cursor wraps to the previous line: to the clamped screen width with a free
  // cursor, before the line end of a closed line, or before the last character of a soft-wrapped
  // line, whose end is the same place as the current line's start.
  Node* prev = line->Prev();
  if (prev == nullptr) return;
  const std::string& p = prev->text;
  int32_t target = 0;
  if (freeCursor) {
    target = ClampColumn(prev, lines_.Width(), false);
  } else if (IsClosedLine(p)) {
    target = static_cast<int32_t>(ContentLength(p));  // before its line end
  } else if (!p.empty()) {
    target = static_cast<int32_t>(CharStartAt(p, p.size() - 1));  // before its last character
    while (target > 0 && p[static_cast<size_t>(target)] == kFillerByte) --target;
  }
  PlaceCursor(prev, CursorIndex() - 1, target);
  desiredColumn_ = target;
}

// Inside the content the cursor advances one character and over any fillers. Reaching the end of a
// soft-wrapped line moves it to the next line's start, except during a rectangular selection or on
// the last line.
void EditorView::MoveRight() {
  Node* line = CursorLine();
  const std::string& text = line->text;
  const auto size = static_cast<int32_t>(text.size());
  const auto content = static_cast<int32_t>(ContentLength(text));
  const bool rectangular = selection_.IsRectangular();
  int32_t column = CursorColumn();
  if (column < content) {
    column += static_cast<int32_t>(CharBytesAt(text, static_cast<size_t>(column)));
    while (column < size && text[static_cast<size_t>(column)] == kFillerByte) ++column;
    if (column >= size && !IsClosedLine(text) && !rectangular && line->Next() != nullptr) {
      // The end of a soft-wrapped line is the start of the next.
      PlaceCursor(line->Next(), CursorIndex() + 1, 0);
      desiredColumn_ = 0;
      return;
    }
    PlaceCursor(line, CursorIndex(), column);
    desiredColumn_ = column;
    return;
  }
  // Past the content a free cursor may go up to the screen width, two more in a rectangular
  // selection. Otherwise the cursor goes to the next line's start and the horizontal scroll
  // resets.
  const int32_t limit = lines_.Width() + (rectangular ? 2 : 0);
  if (FreeCursorInEffect() && column < limit) {
    PlaceCursor(line, CursorIndex(), column + 1);
    desiredColumn_ = column + 1;
    return;
  }
  if (line->Next() == nullptr) return;
  PlaceCursor(line->Next(), CursorIndex() + 1, 0);
  desiredColumn_ = 0;
  horizontalOffset_ = 0;
}

void EditorView::MoveVertical(int32_t delta) {
  Node* target = delta < 0 ? CursorLine()->Prev() : CursorLine()->Next();
  if (target == nullptr) return;
  MoveToLine(target, CursorIndex() + delta, false);
}

// The target index is clamped to the body. For example, index 5, 20 rows and 12 lines give 11. The
// walk is node by node, so it costs one step per line passed.
void EditorView::MovePage(int32_t direction) {
  const int32_t index = CursorIndex();
  const int32_t target = std::clamp(index + direction * screenRows_, 0, lines_.Count() - 1);
  Node* node = CursorLine();
  for (int32_t i = index; i < target; ++i) node = node->Next();
  for (int32_t i = index; i > target; --i) node = node->Prev();
  // The cursor keeps its screen row; near the top it cannot (the row is clamped to the index).
  rowSet_ = true;
  MoveToLine(node, target, false);
}

void EditorView::JumpToTop() {
  MoveToLine(lines_.Head(), 0, false);
  screenRow_ = 0;
  rowSet_ = true;
}

void EditorView::JumpToBottom() {
  const int32_t last = lines_.Count() - 1;
  MoveToLine(lines_.Tail(), last, false);
  // A body shorter than the screen puts its last line on its own row rather than the bottom one.
  screenRow_ = std::min(screenRows_ - 1, last);
  rowSet_ = true;
}

void EditorView::Scroll(int32_t direction) {
  const int32_t index = CursorIndex();
  const int32_t top = index - screenRow_;
  rowSet_ = true;
  if (direction > 0) {
    // The text moves down one line: the line above the top comes in.
    if (top <= 0) return;
    if (screenRow_ + 1 < screenRows_) {
      ++screenRow_;
    } else {
      MoveToLine(CursorLine()->Prev(), index - 1, false);
    }
  } else {
    // The text moves up one line; the last line may go up to the top row.
    if (top + 1 >= lines_.Count()) return;
    if (screenRow_ > 0) {
      --screenRow_;
    } else {
      MoveToLine(CursorLine()->Next(), index + 1, false);
    }
  }
}

// The target is the top row's line, or the bottom row's clamped to the last line. For example,
// index 30 on row 10 gives top 20; the bottom edge with 25 rows and 40 lines is min(44, 39) = 39,
// on row 19.
void EditorView::MoveToScreenEdge(bool bottom) {
  const int32_t index = CursorIndex();
  const int32_t top = index - screenRow_;
  const int32_t target = bottom ? std::min(top + screenRows_ - 1, lines_.Count() - 1) : top;
  Node* node = CursorLine();
  for (int32_t i = index; i < target; ++i) node = node->Next();
  for (int32_t i = index; i > target; --i) node = node->Prev();
  MoveToLine(node, target, false);
  screenRow_ = target - top;
  rowSet_ = true;
}

void EditorView::MoveToLineStart() {
  PlaceCursor(CursorLine(), CursorIndex(), 0);
  desiredColumn_ = 0;
}

// ContentLength puts the cursor after the text, before any line end.
void EditorView::MoveToLineEnd() {
  const auto column = static_cast<int32_t>(ContentLength(CursorLine()->text));
  PlaceCursor(CursorLine(), CursorIndex(), column);
  desiredColumn_ = column;
}

// WordStop returns a null node only without a cursor line; otherwise the cursor may stay where it
// is.
void EditorView::MoveWord(bool right) {
  const CharPlace p = WordStop(right);
  if (p.node == nullptr) return;
  PlaceCursor(p.node, p.line, p.column);
  desiredColumn_ = p.column;
}

// The cursor's own line is skipped. Without a marked line that way nothing moves. ShowLine runs
// before the cursor is placed.
void EditorView::MoveToMark(bool down) {
  Node* node = CursorLine();
  int32_t index = CursorIndex();
  do {
    node = down ? node->Next() : node->Prev();
    index += down ? 1 : -1;
  } while (node != nullptr && (node->flags & kLineMarked) == 0);
  if (node == nullptr) return;
  ShowLine(index);
  MoveToLine(node, index, false);
}

void EditorView::MoveToParagraph(bool down) {
  Node* node = CursorLine();
  int32_t index = CursorIndex();
  do {
    node = down ? node->Next() : node->Prev();
    index += down ? 1 : -1;
  } while (node != nullptr && !StartsIndented(node->text));
  if (node == nullptr) return;  // no indented line that way: the cursor stays
  ShowLine(index);
  PlaceCursor(node, index, 0);
  desiredColumn_ = 0;
}

// ---------------------------------------------------------------------------------------------
// The character walk of the word motions. A TAB with its fillers is one character, a line end
// is one character, and the end of a soft-wrapped line is the start of the next.

EditorView::CharPlace EditorView::PlaceOfCursor() const {
  // Brings the cursor into the walk's terms. Past the content it goes to a closed line's line end,
  // or to the text end of a soft-wrapped line, and that end becomes the next line's start when
  // there is a next line. On a trail byte it moves one byte forward; on a filler it moves back to
  // its TAB.
  CharPlace p{CursorLine(), CursorIndex(), CursorColumn()};
  if (p.node == nullptr) return p;
  const std::string& text = p.node->text;
  const auto size = static_cast<int32_t>(text.size());
  const auto content = static_cast<int32_t>(ContentLength(text));
  if (p.column > content) p.column = IsClosedLine(text) ? content : size;
  if (p.column >= size && p.node->Next() != nullptr && !IsClosedLine(text)) {
    return {p.node->Next(), p.line + 1, 0};
  }
  if (p.column < size && IsTrail(text, p.column)) ++p.column;
  while (p.column > 0 && p.column < size && text[static_cast<size_t>(p.column)] == kFillerByte) --p.column;
  return p;
}

// Empty at or past the end of the text. A TAB or the line end yields just that one byte, without
// fillers. Any other character yields all its bytes.
std::string_view EditorView::CharAt(const CharPlace& p) const {
  const std::string_view text = p.node->text;
  const auto column = static_cast<size_t>(p.column);
  if (column >= text.size()) return {};
  if (text[column] == kTabByte || column == ContentLength(text)) return text.substr(column, 1);
  return text.substr(column, CharBytesAt(text, column));
}

// Returns false only at or past the end of the text. A TAB is stepped over together with its
// fillers. Reaching the end moves to the next line's start when there is one; otherwise the column
// stays at the text's size.
bool EditorView::NextChar(CharPlace* p) const {
  const std::string& text = p->node->text;
  auto column = static_cast<size_t>(p->column);
  if (column >= text.size()) return false;
  if (text[column] == kTabByte) {
    ++column;
    while (column < text.size() && text[column] == kFillerByte) ++column;
  } else if (column == ContentLength(text)) {
    ++column;
  } else {
    column += CharBytesAt(text, column);
  }
  if (column >= text.size() && p->node->Next() != nullptr) {
    *p = {p->node->Next(), p->line + 1, 0};
  } else {
    p->column = static_cast<int32_t>(std::min(column, text.size()));
  }
  return true;
}

// Within a line it backs over fillers and then over a trail to the character's start. At column 0
// it goes to the previous line's line end, or before the last character of a soft-wrapped line, as
// MoveLeft does without a free cursor.
bool EditorView::PrevChar(CharPlace* p) const {
  if (p->column > 0) {
    const std::string& text = p->node->text;
    int32_t column = p->column - 1;
    while (column > 0 && text[static_cast<size_t>(column)] == kFillerByte) --column;
    if (column > 0 && IsTrail(text, column)) --column;
    p->column = column;
    return true;
  }
  Node* prev = p->node->Prev();
  if (prev == nullptr) return false;
  const std::string& text = prev->text;
  int32_t column = 0;
  if (IsClosedLine(text)) {
    column = static_cast<int32_t>(ContentLength(text));
  } else if (!text.empty()) {
    column = static_cast<int32_t>(CharStartAt(text, text.size() - 1));
    while (column > 0 && text[static_cast<size_t>(column)] == kFillerByte) --column;
  }
  *p = {prev, p->line - 1, column};
  return true;
}

// Rightward, each character is compared with the one before it. The walk stops at the first pair
// stops_ calls a stop, or where no character follows. Leftward, the cursor first steps back one
// character, then keeps stepping while the pair before it is not a stop.
EditorView::CharPlace EditorView::WordStop(bool right) const {
  CharPlace p = PlaceOfCursor();
  if (p.node == nullptr) return p;
  if (right) {
    std::string_view before = CharAt(p);
    if (!NextChar(&p)) return p;
    for (;;) {
      const std::string_view after = CharAt(p);
      if (after.empty() || stops_.IsStop(before, after)) return p;
      before = after;
      NextChar(&p);
    }
  }
  if (!PrevChar(&p)) return p;
  for (;;) {
    CharPlace q = p;
    if (!PrevChar(&q)) return p;  // the start of the body is a stop
    if (stops_.IsStop(CharAt(q), CharAt(p))) return p;
    p = q;
  }
}

}  // namespace kibako::editor
