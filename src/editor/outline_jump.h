// The outline jump "市ジャンプ": the list of lines that begin with a rank marker, up to a chosen
// rank, for moving the cursor to one of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/dlist.h"
#include "editor/marks.h"

namespace kibako::editor {

// A line belongs to the outline when it starts a paragraph (the first line, or a line after a
// line end; a soft-wrapped line's continuation never does) and its text begins with the marker
// of rank 1, ..., or the chosen rank: rank 1 lists the top headings only, rank 5 every level.
// Empty markers match nothing. At most kMaxEntries lines are listed, in text order.
class OutlineJumpModel {
 public:
  static constexpr size_t kMaxEntries = 1024;
  static constexpr int kRanks = 5;

  struct Entry {
    LineRef line;
    int rank = 1;      // the rank of the marker the line begins with
    std::string text;  // CP932, as ListTextOf shows it
  };

  // markers: CP932, for ranks 1..5; rank outside 1..5 counts as 1. The selection starts on the
  // last entry at or before the cursor's line (the heading the cursor stands under), else on
  // the first entry.
  OutlineJumpModel(CUmeDList& list, const std::array<std::string, 5>& markers, int rank,
                   int32_t cursorLineIndex);

  const std::array<std::string, 5>& Markers() const { return markers_; }
  int Rank() const { return rank_; }
  // Changing a marker field or the rank lists the lines again.
  void SetMarker(size_t rankIndex, std::string cp932);  // rankIndex 0..4
  void SetRank(int rank);                               // 1..5; other values are ignored

  const std::vector<Entry>& Entries() const { return entries_; }
  std::optional<size_t> Selection() const { return selection_; }
  void Select(size_t entry);
  void MoveUp();
  void MoveDown();
  bool IsOkEnabled() const { return selection_.has_value(); }
  // The line OK moves the cursor to.
  std::optional<LineRef> Chosen() const;
  // True when the markers or the rank differ from those the dialog opened with: OK stores them.
  bool SettingsChanged() const;

 private:
  void Rebuild();

  CUmeDList& list_;
  std::array<std::string, 5> markers_;
  std::array<std::string, 5> initialMarkers_;
  int rank_;
  int initialRank_;
  int32_t cursorLineIndex_;
  std::vector<Entry> entries_;
  std::optional<size_t> selection_;
};

}  // namespace kibako::editor
