// Selection bits of the lines of a stream selection.
#include "editor/selection.h"

namespace kibako::editor {

uint32_t StreamSelectionBits(int32_t line, int32_t startLine, int32_t finishLine) {
  if (line < startLine || line > finishLine) return 0;
  uint32_t bits = kLineInSelection;
  if (line == startLine) bits |= kLineSelectionBegins;
  if (line == finishLine) bits |= kLineSelectionEnds;
  return bits;
}

void ApplyStreamSelectionBits(CUmeStringList::Node* node, int32_t line, int32_t count,
                              int32_t startLine, int32_t finishLine, int32_t* firstChanged,
                              int32_t* lastChanged) {
  *firstChanged = *lastChanged = -1;
  // Stops early when the list ends before count lines.
  for (int32_t i = 0; node != nullptr && i < count; ++i, ++line, node = node->Next()) {
    const uint32_t flags = (node->flags & ~kSelectionBits) | StreamSelectionBits(line, startLine, finishLine);
    // Unchanged lines are skipped, so they do not widen the reported range.
    if (flags == node->flags) continue;
    node->flags = flags;
    if (*firstChanged < 0) *firstChanged = line;
    *lastChanged = line;
  }
}

}  // namespace kibako::editor
