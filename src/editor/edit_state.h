// The editing state kept beside the display lines: cursor, kinsoku sets, editing flags and the
// ring of deleted characters.
#pragma once

#include <cstdint>

#include "editor/deleted_char_ring.h"
#include "editor/kinsoku.h"
#include "editor/string_list.h"

namespace kibako::editor {

// Held by CUmeDList (and so owned by whoever owns the body's lines, the document). The cursor
// fields are kept valid by the list's own operations: change them only through
// CUmeDList::SetCursor / SetCursorColumn. The other fields are the caller's to set from the
// settings.
struct EditState {
  // The line that holds the cursor; nullptr only while the list is empty.
  CUmeStringList::Node* currentLine = nullptr;
  // Byte offset in the current line, equal to the column in half-width units. At the start of a
  // character and never on a tab filler; beyond the line's end only with the free cursor.
  int32_t cursorColumn = 0;
  // 0-based index of currentLine.
  int32_t currentLineIndex = 0;
  // Line-start-forbidden and line-end-forbidden characters (settings `KinLeft`, `KinRight`);
  // in force while the list's kinsoku flag is on.
  KinsokuSet kinLeft = DefaultKinLeft();
  KinsokuSet kinRight = DefaultKinRight();
  bool autoIndent = false;  // setting `AutoIndent`
  bool freeCursor = false;  // setting `FreeCur`: the cursor may stand past a line's end
  // Characters removed by DeleteCharAtCursor, newest last.
  DeletedCharRing deletedChars;
};

}  // namespace kibako::editor
