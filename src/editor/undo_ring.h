// The undo ring: the last 1024 commands with what each needs to be reversed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/selection.h"

namespace kibako::editor {

// Where a command changed the text. Places are counted in text bytes (fillers not counted, a
// line end as one byte; see StreamLength) from the start of line `baseLine`, which is the line
// before the change's first line (or line 0): editing re-breaks only from the changed line on
// and may add a character to the end of the line before it, so the start of `baseLine` and the
// counts stay valid until the command is undone.
struct TextChange {
  int32_t baseLine = 0;
  int64_t start = 0;  // where the change begins
  int64_t end = 0;    // the end of the text the command put there (start when it only deleted)
};

// One command as it found the view. The first fields are the record's classic contents; the
// later ones make the reversal exact.
struct UndoRecord {
  int32_t command = 0;                   // command number (3864: a replacement, 3865: typing)
  int32_t cursorLine = 0;                // the cursor before the command
  int32_t cursorColumn = 0;
  SelectionMode selectionMode = SelectionMode::None;  // the selection before the command
  int32_t anchorLine = 0;
  int32_t anchorColumn = 0;
  int32_t endLine = 0;
  int32_t endColumn = 0;
  uint32_t lineFlags = 0;                // the current line's flags word
  int32_t insertedChars = 0;             // characters the command inserted
  std::optional<std::string> text;       // text the command deleted (stream form: see RangeText)
  bool modified = false;                 // the document's modified flag before the command
  std::optional<std::string> removedBlock;  // a selection the command removed (stream form for a
                                            // stream selection, rectangle text for a rectangle)

  std::optional<TextChange> change;      // where the text changed; none: only the view moved
  // The lines from the change's base line to the end of the paragraph that held the end of what
  // the command replaced, as they were (text, and the mark bit of each), so that undo gives back
  // the line breaks too; empty when the paragraph was too long to keep (the text alone is then
  // put back and laid out again).
  std::vector<std::string> layoutLines;
  std::vector<uint32_t> layoutMarks;
  bool layoutTaken = false;              // the running command has looked for them already
  // Without the lines: the cursor's place counted as the change's places are, and its columns
  // past its line's end.
  std::optional<int64_t> cursorOffset;
  int32_t cursorBeyond = 0;
  int32_t blockFirstLine = 0;            // a rectangle command: the lines it changed, as they were
  std::vector<std::string> blockLines;
  int32_t lineCount = 0;                 // lines of the body before the command
  int32_t previousWidth = 0;             // 1204: the line width before the command
  int32_t desiredColumn = 0;             // the view before the command
  int32_t screenRow = 0;
  int32_t horizontalOffset = 0;
};

// 1024 records used as a ring: the newest index (-1 when empty) and the number held. Pushing onto
// a full ring overwrites the oldest record.
class UndoRing {
 public:
  static constexpr int32_t kCapacity = 1024;

  UndoRing();

  // A cleared record in the next slot (wrapping from 1023 to 0), now the newest. Valid until the
  // next Push, Pop or Clear.
  UndoRecord& Push();
  // Requires: !IsEmpty().
  UndoRecord& Newest();
  // Takes the newest record out; the newest index steps back (wrapping from 0 to 1023).
  // Requires: !IsEmpty().
  UndoRecord Pop();
  void Clear();

  bool IsEmpty() const { return count_ == 0; }
  int32_t Count() const { return count_; }
  int32_t NewestIndex() const { return newest_; }

 private:
  std::vector<UndoRecord> slots_;
  int32_t newest_ = -1;
  int32_t count_ = 0;
};

}  // namespace kibako::editor
