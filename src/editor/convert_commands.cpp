// EditorView: line alignment (right, centre, left, the margin of the line above) and the
// conversion of the character at the cursor (case and kana, full and half width).
#include <algorithm>

#include "editor/char_conversion.h"
#include "editor/editor_view.h"
#include "editor/line_encoding.h"

namespace kibako::editor {

void EditorView::Align(int command) {
  ClearSelection();
  Node* line = CursorLine();
  if (line == nullptr || !IsClosedLine(line->text)) return;  // a soft-wrapped line stays as it is
  const std::string& text = line->text;
  // The line's length without its leading blanks, its line end included.
  const auto length = static_cast<int32_t>(text.size() - LeadingBlankBytes(text));
  const int32_t free = lines_.Width() - length;
  int32_t spaces = 0;
  if (command == cmd::kAlignRight) spaces = free;
  if (command == cmd::kAlignCenter) spaces = free / 2;
  ReplaceLeadingBlanks(static_cast<size_t>(std::max(spaces, 0)));
}

void EditorView::AlignMargin() {
  ClearSelection();
  Node* line = CursorLine();
  if (line == nullptr || line->Prev() == nullptr) return;
  const std::string& above = line->Prev()->text;
  ReplaceLeadingBlanks(std::min(LeadingBlankBytes(above), ContentLength(above)));
}

void EditorView::ReplaceLeadingBlanks(size_t newSpaces) {
  Node* line = CursorLine();
  const int32_t index = CursorIndex();
  const std::string& text = line->text;
  const size_t blanks = LeadingBlankBytes(text);
  const std::string spaces(newSpaces, ' ');
  if (text.compare(0, blanks, spaces) == 0) return;  // already so
  // The cursor stays with the text it stood in; within the blanks it goes to the text's start.
  const ChangeStart start = ChangeAnchor({index, 0});
  const int64_t blankBytes = static_cast<int64_t>(StreamLengthBefore(text, blanks));
  const int64_t cursor = OffsetFrom(start, InsertionPoint());
  const int64_t newCursor = cursor <= start.offset + blankBytes
                                ? start.offset + static_cast<int64_t>(newSpaces)
                                : cursor - blankBytes + static_cast<int64_t>(newSpaces);
  if (!ReplaceRecorded({index, 0}, {index, static_cast<int32_t>(blanks)}, spaces)) return;
  PlaceCursor(PlaceAt(start.baseLine, newCursor));
}

void EditorView::ConvertAtCursor(int command) {
  ClearSelection();
  if (CursorLine() == nullptr) return;
  NormalizeSoftEnd();
  Node* line = CursorLine();
  const std::string& text = line->text;
  const size_t content = ContentLength(text);
  size_t column = static_cast<size_t>(std::max(CursorColumn(), 0));
  if (column < content && text[column] != kTabByte && text[column] != kFillerByte) {
    column = CharStartAt(text, column);
    size_t consumed = 0;
    std::string converted;
    if (command == cmd::kToggleCaseKana) {
      consumed = CharBytesAt(text, column);
      converted = ToggleCaseKana(std::string_view(text).substr(column, consumed));
    } else {
      converted = ToggleWidth(std::string_view(text).substr(column, content - column), &consumed);
    }
    if (converted != std::string_view(text).substr(column, consumed)) {
      const int32_t index = CursorIndex();
      ReplaceRecorded({index, static_cast<int32_t>(column)}, {index, static_cast<int32_t>(column + consumed)},
                      converted);
      // The step right: the cursor already stands after the new character; the end of a
      // soft-wrapped line is the start of the next.
      NormalizeSoftEnd();
      desiredColumn_ = CursorColumn();
      return;
    }
  }
  // Nothing to convert: the cursor still moves one step right.
  MoveRight();
}

}  // namespace kibako::editor
