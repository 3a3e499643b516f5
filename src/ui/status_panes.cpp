// Status-bar pane texts.
#include "ui/status_panes.h"

#include "app/document.h"
#include "editor/line_encoding.h"
#include "platform/byte_kind.h"
#include "platform/text_format.h"
#include "storage/attachment_list.h"

namespace kibako::ui {

int CountAttachments(std::string_view cp932List) {
  // Counts whatever entries the parser returns for the list.
  return static_cast<int>(storage::ParseAttachmentList(cp932List).size());
}

StatusPanes ComputeStatusPanes(app::CUmeDoc& doc, int undoSteps, std::string_view pendingStroke) {
  StatusPanes panes;
  const editor::CUmeDList& lines = doc.lines();
  unsigned code = 0;
  if (const editor::CUmeStringList::Node* line = lines.CurrentLine()) {
    const auto column = static_cast<size_t>(lines.CursorColumn());
    // `code` stays 0 when there is no current line, or when the cursor column is not before the
    // end of the line's text.
    if (column < line->text.size()) {
      size_t length = 0;
      code = editor::CharCodeAt(line->text, column, &length);
    }
  }
  // Uses four hex digits at least. For example, 0x41 gives "0041" and 0x82A0 gives "82A0".
  panes.characterCode = platform::Printf("%04X", code);
  panes.undoDepth = platform::Printf("UD:%04d", undoSteps);
  if (!pendingStroke.empty()) {
    panes.position = std::string(pendingStroke);
  } else {
    panes.position = platform::Printf("%03d:%05d ", lines.CursorColumn() + 1, lines.CurrentLineIndex() + 1);
  }
  if (doc.IsDataFile()) {
    const int n = CountAttachments(doc.record().attachments);
    // The pane stays empty when the list has no entries.
    if (n > 0) panes.attachments = platform::Printf("！添付%d", n);
  }
  return panes;
}

}  // namespace kibako::ui
