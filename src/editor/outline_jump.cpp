// The outline jump: listing the lines that begin with a rank marker.
#include "editor/outline_jump.h"

#include <utility>

#include "editor/line_encoding.h"

namespace kibako::editor {

// An out-of-range rank falls back to 1, and the list is built at once.
OutlineJumpModel::OutlineJumpModel(CUmeDList& list, const std::array<std::string, 5>& markers,
                                   int rank, int32_t cursorLineIndex)
    : list_(list),
      markers_(markers),
      initialMarkers_(markers),
      rank_(rank >= 1 && rank <= kRanks ? rank : 1),
      initialRank_(rank),
      cursorLineIndex_(cursorLineIndex) {
  Rebuild();
}

// An index outside the markers is ignored. Each change rebuilds the list, which also resets the
// selection.
void OutlineJumpModel::SetMarker(size_t rankIndex, std::string cp932) {
  if (rankIndex >= markers_.size()) return;
  markers_[rankIndex] = std::move(cp932);
  Rebuild();
}

void OutlineJumpModel::SetRank(int rank) {
  if (rank < 1 || rank > kRanks) return;
  rank_ = rank;
  Rebuild();
}

void OutlineJumpModel::Rebuild() {
  entries_.clear();
  selection_.reset();
  int32_t index = 0;
  bool paragraphStart = true;
  for (CUmeStringList::Node* n = list_.Head(); n != nullptr && entries_.size() < kMaxEntries;
       n = n->Next(), ++index) {
    const bool startsParagraph = paragraphStart;
    paragraphStart = IsClosedLine(n->text);
    if (!startsParagraph) continue;
    const std::string_view text = n->text;
    for (int r = 1; r <= rank_; ++r) {
      const std::string& marker = markers_[static_cast<size_t>(r - 1)];
      if (marker.empty() || text.substr(0, marker.size()) != marker) continue;
      if (index <= cursorLineIndex_) selection_ = entries_.size();
      entries_.push_back({{n, index}, r, ListTextOf(text)});
      break;
    }
  }
  // No entry at or before the cursor: the first entry is selected.
  if (!selection_ && !entries_.empty()) selection_ = 0;
}

void OutlineJumpModel::Select(size_t entry) {
  if (entry < entries_.size()) selection_ = entry;
}

void OutlineJumpModel::MoveUp() {
  if (selection_ && *selection_ > 0) --*selection_;
}

void OutlineJumpModel::MoveDown() {
  if (selection_ && *selection_ + 1 < entries_.size()) ++*selection_;
}

std::optional<LineRef> OutlineJumpModel::Chosen() const {
  if (!selection_) return std::nullopt;
  return entries_[*selection_].line;
}

// Compared with the markers and rank the model was constructed with.
bool OutlineJumpModel::SettingsChanged() const {
  return markers_ != initialMarkers_ || rank_ != initialRank_;
}

}  // namespace kibako::editor
