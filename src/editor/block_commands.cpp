// EditorView: the block commands: copy, cut, paste and delete of a stream selection, the
// rectangle's copy, cut, extract and paste, the whole document's copy, writing the selection to
// a file, inserting a file, and handing the selection to the title or keyword entry.
#include <algorithm>
#include <vector>

#include "editor/editor_messages.h"
#include "editor/editor_view.h"
#include "editor/line_encoding.h"
#include "editor/view_messages.h"
#include "platform/byte_kind.h"
#include "platform/file_error.h"

namespace kibako::editor {
namespace {

// A file larger than this could not fit in a body of the line limit, however it is laid out.
constexpr uint64_t kMaxInsertFileBytes = 16u << 20;

std::string_view ClipboardMessage(ClipboardStatus status) {
  switch (status) {
    case ClipboardStatus::Unavailable: return kMsgClipboardUnavailable;
    case ClipboardStatus::NoMemory: return kMsgClipboardNoMemory;
    default: return kMsgClipboardNoAccess;
  }
}

// The rows of a rectangle's text: split at CR LF, CR or LF; a final line end ends the last row
// rather than starting an empty one, and empty rows at the end are dropped.
std::vector<std::string_view> RowsOf(std::string_view text) {
  std::vector<std::string_view> rows;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) {
      rows.push_back(text.substr(from));
      break;
    }
    rows.push_back(text.substr(from, end - from));
    from = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  // Empty rows at the end put nothing anywhere.
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace

void EditorView::RunBlock(int command) {
  switch (command) {
    case cmd::kCopy: CopySelection(); break;
    case cmd::kCut: Cut(); break;
    case cmd::kPaste: Paste(); break;
    case cmd::kDeleteSelection:
      if (selection_.IsRectangular()) {
        RectCut(false, false);
      } else {
        DeleteSelection();
      }
      break;
    case cmd::kCopyAll:
      SelectAll();
      CopySelection();
      host_.Beep();
      break;
    case cmd::kRectCopy:
      if (selection_.IsActive()) {
        const int32_t first = selection_.FirstLine();
        PutOnClipboard(RectangleText(LineAt(first), selection_.LastLine() - first + 1,
                                     selection_.LeftColumn(), selection_.RightColumn()));
      }
      break;
    case cmd::kRectCut: RectCut(false, true); break;
    case cmd::kRectExtract: RectCut(true, true); break;
    case cmd::kRectPaste: RectPaste(); break;
    case cmd::kWriteSelection: WriteSelectionToFile(); break;
    case cmd::kInsertFile: InsertFile(); break;
    case cmd::kSelectionToTitle:
      if (selection_.IsActive()) host_.SelectionToTitle(SelectedText());
      break;
    case cmd::kSelectionToKeywords:
      if (selection_.IsActive()) host_.SelectionToKeywords(SelectedText());
      break;
    default: break;
  }
  desiredColumn_ = CursorColumn();
}

bool EditorView::PutOnClipboard(std::string_view text) {
  const ClipboardStatus status = clipboard_.SetText(text);
  if (status == ClipboardStatus::Ok) return true;
  prompt_.Message(platform::MessageKind::Warning, ClipboardMessage(status));
  return false;
}

bool EditorView::CopySelection() {
  if (!selection_.IsActive()) return false;
  return PutOnClipboard(SelectedText());
}

void EditorView::Cut() {
  if (selection_.IsRectangular()) {
    RectCut(false, true);
    return;
  }
  // What cannot be placed on the clipboard is not deleted.
  if (!CopySelection()) return;
  DeleteSelection();
}

void EditorView::DeleteSelection() {
  if (!selection_.IsStream()) return;
  const TextPos from = NormalizeStreamPos(selection_.Start());
  const TextPos to = NormalizeStreamPos(selection_.Finish());
  std::string old = RangeText(LineAt(from.line), from, to, false);
  ClearSelection();
  if (old.empty()) return;
  const ChangeStart start = BeginChange(from, to);
  DeleteRange(from, to, true);
  NoteChange(start, start.offset, std::move(old), true, 0);
}

void EditorView::Paste() {
  std::string text;
  const ClipboardStatus status = clipboard_.GetText(&text);
  if (status != ClipboardStatus::Ok) {
    prompt_.Message(platform::MessageKind::Warning, ClipboardMessage(status));
    return;
  }
  if (text.empty()) return;
  EnsureBodyLine();
  host_.SetWaitCursor(true);
  std::string removed;
  ChangeStart start;
  if (options_.stdBlkDel && selection_.IsStream()) {
    // The pasted text takes the selection's place.
    const TextPos from = NormalizeStreamPos(selection_.Start());
    const TextPos to = NormalizeStreamPos(selection_.Finish());
    removed = RangeText(LineAt(from.line), from, to, false);
    ClearSelection();
    start = BeginChange(from, to);
    DeleteRange(from, to, true);
  } else {
    // The selection stays. Its bits come off while the lines change and go back on afterwards
    // over its (renumbered) lines, so that no line keeps a stale bit.
    StripSelectionBits();
    start = BeginChange(InsertionPoint());
  }
  // The paste goes in as typed text would, whatever the auto-indent setting: nothing indents the
  // lines of pasted text.
  const int64_t inserted = InsertChunked(text);
  if (inserted >= 0 || !removed.empty()) {
    NoteChange(start, start.offset + std::max<int64_t>(inserted, 0), std::move(removed), true, CountChars(text));
  }
  if (selection_.IsActive()) SetSelection(selection_.mode, selection_.anchor.Pos(), selection_.end.Pos());
  host_.SetWaitCursor(false);
}

void EditorView::RectCut(bool extract, bool toClipboard) {
  if (!selection_.IsActive()) return;
  const int32_t first = selection_.FirstLine();
  const int32_t last = std::min(selection_.LastLine(), lines_.Count() - 1);
  const int32_t left = selection_.LeftColumn();
  const int32_t right = selection_.RightColumn();
  std::string block = RectangleText(LineAt(first), last - first + 1, left, right);
  if (toClipboard && !PutOnClipboard(block)) return;
  ClearSelection();
  std::vector<std::string> before;
  bool changed = false;
  Node* node = LineAt(first);
  for (int32_t i = first; node != nullptr && i <= last; ++i, node = node->Next()) {
    before.push_back(node->text);
    std::string& text = node->text;
    size_t from = 0;
    size_t to = 0;
    RectangleBounds(text, left, right, &from, &to);
    if (from >= to) continue;
    if (extract) {
      // A TAB that the block cuts into turns wholly into spaces, so that no TAB is left without
      // its fillers and the text to the right keeps its columns.
      const size_t content = ContentLength(text);
      if (text[from] == kFillerByte) {
        while (from > 0 && text[from] == kFillerByte) --from;
      }
      while (to < content && text[to] == kFillerByte) ++to;
      std::fill(text.begin() + static_cast<ptrdiff_t>(from), text.begin() + static_cast<ptrdiff_t>(to), ' ');
    } else {
      text.erase(from, to - from);
      NormalizeTabs(text, lines_.Tab());
    }
    changed = true;
  }
  if (changed) {
    if (record_ != nullptr) {
      record_->blockFirstLine = first;
      record_->blockLines = std::move(before);
      record_->removedBlock = std::move(block);
    }
    host_.SetModified(true);
    ReportChanged(first, last);
  }
  // The cursor goes to the block's left column.
  PlaceCursor(CursorLine(), CursorIndex(), ClampColumn(CursorLine(), left, false));
}

void EditorView::RectPaste() {
  std::string clip;
  const ClipboardStatus status = clipboard_.GetText(&clip);
  if (status != ClipboardStatus::Ok) {
    prompt_.Message(platform::MessageKind::Warning, ClipboardMessage(status));
    return;
  }
  const std::vector<std::string_view> rows = RowsOf(clip);
  if (rows.empty()) return;
  ClearSelection();
  EnsureBodyLine();
  if (LineLimitReached()) return;
  host_.SetWaitCursor(true);
  const int32_t startLine = CursorIndex();
  const int32_t column = std::max(CursorColumn(), 0);
  // The lines the rows go into, as a stream of text from the first one's start to the start of
  // the line after the last (or the end of the body), are what undo puts back.
  const int32_t lastLine = lines_.Count() - 1;
  const int32_t afterRows = startLine + static_cast<int32_t>(rows.size());
  const TextPos regionEnd = afterRows <= lastLine ? TextPos{afterRows, 0}
                                                  : TextPos{lastLine, static_cast<int32_t>(lines_.Tail()->text.size())};
  const ChangeStart start = BeginChange({startLine, 0}, regionEnd);
  std::string old = RangeText(CursorLine(), {startLine, 0}, regionEnd, false);
  int64_t added = 0;
  int32_t firstColumn = column;
  Node* node = CursorLine();
  int32_t index = startLine;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (node == nullptr) {
      // Past the last line: the rows go on in new lines.
      if (LineLimitReached()) break;
      Node* tail = lines_.Tail();
      if (!IsClosedLine(tail->text)) {
        tail->text.push_back(kCrByte);
        ReportChanged(lines_.Count() - 1, lines_.Count() - 1);
        ++added;
      }
      node = lines_.AddTail(std::string());
      index = lines_.Count() - 1;
    }
    std::string& text = node->text;
    const size_t content = ContentLength(text);
    size_t at = static_cast<size_t>(column);
    // The next row goes into the line that follows this one now, whatever lines the overflow of
    // this row (or of the spaces before it) makes or fills.
    Node* following = node->Next();
    if (at > content && !rows[r].empty()) {
      // A short line is filled with spaces up to the column, laid out as typed text would be;
      // the row goes in where the spaces end.
      PlaceCursor(node, index, static_cast<int32_t>(content));
      if (!lines_.InsertAtCursor(std::string(at - content, ' '), prompt_).applied) break;
      added += static_cast<int64_t>(at - content);
    } else {
      at = std::min(at, content);
      if (at < text.size()) {
        if (text[at] == kFillerByte) {
          while (at > 0 && text[at] == kFillerByte) --at;
        } else if (platform::ByteKindAt(text, at) == platform::ByteKind::Trail) {
          ++at;
        }
      }
      PlaceCursor(node, index, static_cast<int32_t>(at));
    }
    if (r == 0) firstColumn = CursorIndex() == startLine ? CursorColumn() : column;
    if (!rows[r].empty()) {
      if (!lines_.InsertAtCursor(rows[r], prompt_).applied) break;
      added += static_cast<int64_t>(rows[r].size());
    }
    if (following == nullptr) {
      node = nullptr;
      continue;
    }
    for (node = node->Next(); node != following; node = node->Next()) ++index;
    ++index;
  }
  if (added > 0) {
    const int64_t end = start.offset + static_cast<int64_t>(old.size()) + added;
    NoteChange(start, end, std::move(old), false, 0);
  }
  PlaceCursor(LineAt(startLine), startLine, firstColumn);
  host_.SetWaitCursor(false);
}

void EditorView::WriteSelectionToFile() {
  if (!selection_.IsActive()) return;
  const std::string text = SelectedText();
  platform::FilePathRequest request;
  request.save = true;
  request.title = std::string(kTitleWriteSelection);
  request.filter = std::string(kTextFileFilter);
  request.initialPath = host_.ReadTextSetting(kWriteTextSection, kFilePathValue, "");
  const std::optional<std::string> path = prompt_.AskFilePath(request);
  if (!path) return;
  platform::FileStatus status;
  std::unique_ptr<platform::RandomFile> file = fs_.Open(*path, platform::OpenMode::Create, &status);
  if (file) status = file->WriteAt(0, text.data(), text.size());
  if (status.ok() && file) status = file->Sync();
  if (!status.ok()) platform::FileErrorReport(prompt_, status);
  host_.WriteTextSetting(kWriteTextSection, kFilePathValue, platform::DirectoryOf(*path));
}

void EditorView::InsertFile() {
  platform::FilePathRequest request;
  request.title = std::string(kTitleInsertFile);
  request.filter = std::string(kTextFileFilter);
  request.initialPath = host_.ReadTextSetting(kReadTextSection, kFilePathValue, "");
  const std::optional<std::string> path = prompt_.AskFilePath(request);
  if (!path) return;
  host_.WriteTextSetting(kReadTextSection, kFilePathValue, platform::DirectoryOf(*path));
  platform::FileStatus status;
  std::unique_ptr<platform::RandomFile> file = fs_.Open(*path, platform::OpenMode::Read, &status);
  uint64_t size = 0;
  if (file) status = file->Size(&size);
  if (!status.ok()) {
    platform::FileErrorReport(prompt_, status);
    return;
  }
  if (size > kMaxInsertFileBytes) {
    prompt_.Message(platform::MessageKind::Warning, kMsgTooLargeToEdit);
    return;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  status = file->ReadAt(0, bytes.data(), bytes.size(), &got);
  if (!status.ok()) {
    platform::FileErrorReport(prompt_, status);
    return;
  }
  bytes.resize(got);
  // As when a body is loaded, the end-of-file mark ends the text.
  const size_t eof = bytes.find(kEofByte);
  if (eof != std::string::npos) bytes.resize(eof);
  if (bytes.empty()) return;
  ClearSelection();
  EnsureBodyLine();
  host_.SetWaitCursor(true);
  const ChangeStart start = BeginChange(InsertionPoint());
  const int64_t inserted = InsertChunked(bytes);
  if (inserted >= 0) NoteChange(start, start.offset + inserted, {}, false, CountChars(bytes));
  host_.SetWaitCursor(false);
}

}  // namespace kibako::editor
