// The observer through which views hear of changes to the display lines.
#pragma once

#include <cstdint>

namespace kibako::editor {

// Told of every change to the lines of a CUmeDList, in the order the changes happen; line
// numbers are 0-based and valid at the moment of the call (a later insertion or removal shifts
// them). Called synchronously from inside the editing operation: an implementation records what
// to repaint and must not change the list. Every method does nothing by default.
class LineWatcher {
 public:
  virtual ~LineWatcher() = default;
  // The text or flags of lines firstLine..lastLine (inclusive) changed.
  virtual void LinesChanged(int32_t firstLine, int32_t lastLine) {
    (void)firstLine;
    (void)lastLine;
  }
  // `count` new lines now stand at atLine..atLine + count - 1.
  virtual void LinesInserted(int32_t atLine, int32_t count) {
    (void)atLine;
    (void)count;
  }
  // `count` lines that stood at atLine.. are gone.
  virtual void LinesRemoved(int32_t atLine, int32_t count) {
    (void)atLine;
    (void)count;
  }
};

}  // namespace kibako::editor
