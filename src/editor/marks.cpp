// Line marks, the mark list and writing the marked lines to a file.
#include "editor/marks.h"

#include "editor/line_encoding.h"
#include "platform/text_format.h"

namespace kibako::editor {

// XOR flips only the mark bit; the line's other flags stay as they were.
bool ToggleMark(CUmeStringList::Node& line) {
  line.flags ^= kLineMarked;
  return IsMarked(line);
}

// The index is decremented in step with each Prev, so the returned index matches the returned
// line. The line `from` itself is never tested.
std::optional<LineRef> PreviousMarkedLine(const LineRef& from) {
  int32_t index = from.index;
  for (CUmeStringList::Node* n = from.line->Prev(); n != nullptr; n = n->Prev()) {
    --index;
    if (IsMarked(*n)) return LineRef{n, index};
  }
  return std::nullopt;
}

std::optional<LineRef> NextMarkedLine(const LineRef& from) {
  int32_t index = from.index;
  for (CUmeStringList::Node* n = from.line->Next(); n != nullptr; n = n->Next()) {
    ++index;
    if (IsMarked(*n)) return LineRef{n, index};
  }
  return std::nullopt;
}

bool HasMarkedLine(const CUmeStringList& list) {
  for (const CUmeStringList::Node* n = list.Head(); n != nullptr; n = n->Next()) {
    if (IsMarked(*n)) return true;
  }
  return false;
}

// Counts only the lines that were marked, but clears the bit on every line.
int32_t ClearAllMarks(CUmeStringList& list) {
  int32_t cleared = 0;
  for (CUmeStringList::Node* n = list.Head(); n != nullptr; n = n->Next()) {
    if (IsMarked(*n)) ++cleared;
    n->flags &= ~kLineMarked;
  }
  return cleared;
}

// The index handed to LineHasMatch counts from 0 at the head. This only adds marks and never
// removes one.
int32_t MarkMatchingLines(CUmeStringList& list, TextSearch& search) {
  int32_t marked = 0;
  int32_t index = 0;
  for (CUmeStringList::Node* n = list.Head(); n != nullptr; n = n->Next(), ++index) {
    if (search.LineHasMatch(n, index)) {
      n->flags |= kLineMarked;
      ++marked;
    }
  }
  return marked;
}

// Each control byte is replaced one for one, so the result has the same length and columns as the
// line.
std::string ListTextOf(std::string_view line) {
  std::string out(line);
  for (char& c : out) {
    if (c == kCrByte || c == kLfByte || c == kTabByte || c == kFillerByte) c = ' ';
  }
  return out;
}

// Lines are taken in list order; with no marked line the result is empty.
std::string MarkedLinesText(const CUmeDList& list) {
  std::string out;
  for (const CUmeStringList::Node* n = list.Head(); n != nullptr; n = n->Next()) {
    if (IsMarked(*n)) AppendLineText(n->text, false, &out);
  }
  return out;
}

// Returns the first failing status of the three steps: opening, writing the whole text at offset
// 0, then Sync.
platform::FileStatus WriteMarkedLines(platform::FileSystem& fs, const std::string& path,
                                      const CUmeDList& list) {
  const std::string text = MarkedLinesText(list);
  platform::FileStatus status;
  std::unique_ptr<platform::RandomFile> file = fs.Open(path, platform::OpenMode::Create, &status);
  if (!file) return status;
  status = file->WriteAt(0, text.data(), text.size());
  if (!status) return status;
  return file->Sync();
}

// The first marked line at or after the cursor's index becomes the selection; entries_.size() is
// that entry's index before the push. For example, with marks at indices 3 and 10, cursor 5
// selects the entry for 10, and cursor 12 falls back to the last entry, also 10. Index 9 is listed
// as "00010 : ".
MarkListModel::MarkListModel(CUmeDList& list, int32_t cursorLineIndex) {
  int32_t index = 0;
  for (CUmeStringList::Node* n = list.Head(); n != nullptr; n = n->Next(), ++index) {
    if (!IsMarked(*n)) continue;
    if (!selection_ && index >= cursorLineIndex) selection_ = entries_.size();
    entries_.push_back({{n, index}, platform::Printf("%05d : ", index + 1) + ListTextOf(n->text)});
  }
  // No marked line at or after the cursor: the last entry is selected. With no entries the
  // selection stays empty.
  if (!selection_ && !entries_.empty()) selection_ = entries_.size() - 1;
}

void MarkListModel::Select(size_t entry) {
  if (entry < entries_.size()) selection_ = entry;
}

void MarkListModel::MoveUp() {
  if (selection_ && *selection_ > 0) --*selection_;
}

void MarkListModel::MoveDown() {
  if (selection_ && *selection_ + 1 < entries_.size()) ++*selection_;
}

std::optional<LineRef> MarkListModel::Chosen() const {
  if (!selection_) return std::nullopt;
  return entries_[*selection_].line;
}

}  // namespace kibako::editor
