// The texts of the main window's status-bar panes, computed from the document without Qt.
#pragma once

#include <string>
#include <string_view>

namespace kibako::app {
class CUmeDoc;
}

namespace kibako::ui {

// The number of entries of a record's attachment list (field 0x08): each entry begins with a
// single-byte "*"; a 0x2A that is the trail byte of a double-byte character starts none.
int CountAttachments(std::string_view cp932List);

struct StatusPanes {
  std::string characterCode;  // "%04X": the code of the character at the cursor
  std::string undoDepth;      // "UD:%04d"
  std::string position;       // "%03d:%05d " (column:line from 1), or the pending stroke's name
  std::string attachments;    // "！添付%d", or "" outside a data file or without attachments
};

// The panes for the document now. The character code is the CP932 code at the cursor (a
// double-byte character as lead × 256 + trail), the line-end byte at a line's end, 0 past the
// text. `pendingStroke` replaces the position while a first stroke is pending.
StatusPanes ComputeStatusPanes(app::CUmeDoc& doc, int undoSteps, std::string_view pendingStroke);

}  // namespace kibako::ui
