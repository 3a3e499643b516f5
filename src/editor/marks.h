// Line marks: setting and clearing them, marking the lines a search finds, the nearest marked
// line, the list of marked lines, and writing the marked lines to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/dlist.h"
#include "editor/text_search.h"
#include "platform/file.h"

namespace kibako::editor {

// A line of the body with its 0-based index.
struct LineRef {
  CUmeStringList::Node* line = nullptr;
  int32_t index = 0;
};

// A mark is bit kLineMarked of a line's flags word, so it moves with its line through edits and
// is taken over by the line that a joined line goes into. Nothing here tells the line watcher:
// the caller repaints the lines it changed.

inline bool IsMarked(const CUmeStringList::Node& line) { return (line.flags & kLineMarked) != 0; }
// Sets or clears the mark; returns the new state.
bool ToggleMark(CUmeStringList::Node& line);
// The nearest marked line before (after) `from`; nullopt when there is none.
std::optional<LineRef> PreviousMarkedLine(const LineRef& from);
std::optional<LineRef> NextMarkedLine(const LineRef& from);
bool HasMarkedLine(const CUmeStringList& list);
// Clears every mark; returns how many lines lost one.
int32_t ClearAllMarks(CUmeStringList& list);
// Marks every line in which a match of `search` starts (a match running across a soft wrap
// marks the line it starts in); the marks of other lines stay. Returns how many lines match.
int32_t MarkMatchingLines(CUmeStringList& list, TextSearch& search);

// A line as the lists show it (CP932): its line end, TABs and fillers as spaces.
std::string ListTextOf(std::string_view line);

// The external text of every marked line, in order (fillers dropped, line ends as CR LF).
std::string MarkedLinesText(const CUmeDList& list);
// Writes MarkedLinesText to `path` (created or truncated).
platform::FileStatus WriteMarkedLines(platform::FileSystem& fs, const std::string& path,
                                      const CUmeDList& list);

// The dialog "マーク一覧": every marked line as its 1-based number in five digits, " : " and its
// text (ListTextOf); "↑(&P)" and "↓(&N)" move the selection, OK takes the selected line.
class MarkListModel {
 public:
  struct Entry {
    LineRef line;
    std::string text;  // CP932: "%05d : " and the line's text
  };

  // The list of the marked lines; the selection starts on the first marked line at or after
  // the cursor's line, else on the last one.
  MarkListModel(CUmeDList& list, int32_t cursorLineIndex);

  const std::vector<Entry>& Entries() const { return entries_; }
  bool IsEmpty() const { return entries_.empty(); }
  // The selected entry; nullopt when the list is empty.
  std::optional<size_t> Selection() const { return selection_; }
  void Select(size_t entry);
  void MoveUp();    // ↑(&P): one entry up (stays on the first)
  void MoveDown();  // ↓(&N): one entry down (stays on the last)
  // OK enabled only with an entry to go to.
  bool IsOkEnabled() const { return selection_.has_value(); }
  // The line OK moves the cursor to.
  std::optional<LineRef> Chosen() const;

 private:
  std::vector<Entry> entries_;
  std::optional<size_t> selection_;
};

// The dialog "検索マーク": the string (the history in the drop-down list) and the case choice.
// An empty string clears every mark.
struct SearchMarkDialogModel {
  std::string searchText;  // CP932
  bool ignoreCase = false;
  // Nothing is refused: an empty string is the request to clear the marks.
  std::optional<std::string> Validate() const { return std::nullopt; }
};

}  // namespace kibako::editor
