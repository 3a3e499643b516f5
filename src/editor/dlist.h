// CUmeDList: the body of the current record as display lines of at most `width` columns, with the
// layout parameters, the editing state, loading, editing at the cursor and whole-body re-layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_state.h"
#include "editor/line_breaker.h"
#include "editor/line_watcher.h"
#include "editor/string_list.h"
#include "platform/user_prompt.h"

namespace kibako::editor {

// What an edit at the cursor did, for the view to scroll.
struct EditResult {
  bool applied = false;    // false: refused, or nothing to do
  int32_t linesMoved = 0;  // how many lines the cursor moved down (negative: up)
  int32_t column = 0;      // the cursor column afterwards
};

struct LoadResult {
  bool complete = true;  // false: the line limit stopped the load and text was left out
  int32_t linesAdded = 0;
};

// The layout is stored: every node is one screen line of at most `width` columns (a hanging
// kinsoku character aside), a soft-wrapped line (no CR or LF at its end) continues on the next
// node, and every edit re-breaks the lines it affects at once (BreakLine gives the rules): an
// insertion pushes overflow down until a line takes it, a deletion lets text flow back until a
// line boundary falls where it fell before, so an edit costs time in proportion to the lines of
// its paragraph that change, never to the body. Line strings are CP932 bytes, one byte per
// half-width column, with fillers after each TAB (line_encoding.h).
//
// The list's own operations (the hiding versions of the CUmeStringList mutators below included)
// keep the editing state valid and tell the watcher; mutating through a CUmeStringList reference
// bypasses both.
class CUmeDList : public CUmeStringList {
 public:
  static constexpr int32_t kMaxLines = 32000;
  static constexpr int32_t kInitialWidth = 76;
  static constexpr int32_t kInitialTab = 4;
  static constexpr int32_t kMinWidth = 1;
  static constexpr int32_t kMaxWidth = 1024;
  static constexpr int32_t kMinTab = 1;
  static constexpr int32_t kMaxTab = 16;

  explicit CUmeDList(size_t blockSize = kDefaultBlockSize);

  // --- Layout parameters ---
  int32_t Width() const { return width_; }
  int32_t Tab() const { return tab_; }
  bool Kinsoku() const { return kinsoku_; }
  bool UseTabCode() const { return useTabCode_; }
  // Takes effect at the next break; the present lines are not re-broken.
  void SetKinsoku(bool on) { kinsoku_ = on; }
  // Kept for the settings; the TAB command always inserts a TAB code.
  void SetUseTabCode(bool on) { useTabCode_ = on; }
  // The kinsoku sets in force: the editing state's, or empty ones while kinsoku is off.
  const KinsokuSet& ActiveKinLeft() const { return kinsoku_ ? state_.kinLeft : NoKinsoku(); }
  const KinsokuSet& ActiveKinRight() const { return kinsoku_ ? state_.kinRight : NoKinsoku(); }

  // Lays the whole body out again for a new width (clamped to kMinWidth..kMaxWidth) through its
  // external text, so LF line ends become CR. Line marks go to the line that holds their line's
  // first byte; the selection flags are dropped; the cursor goes to column 0 of the line that
  // holds the start of its old line. When the new layout would pass kMaxLines, shows
  // kMsgTooLargeToEdit, changes nothing and returns false.
  bool Relayout(int32_t newWidth, platform::UserPrompt& prompt);
  // Sets the tab interval (clamped to 1..16) and lays the body out again as Relayout does.
  bool SetTab(int32_t newTab, platform::UserPrompt& prompt);

  // --- Editing state ---
  EditState& State() { return state_; }
  const EditState& State() const { return state_; }
  Node* CurrentLine() const { return state_.currentLine; }
  int32_t CursorColumn() const { return state_.cursorColumn; }
  int32_t CurrentLineIndex() const { return state_.currentLineIndex; }
  // Requires: line is in this list (nullptr only when the list is empty).
  void SetCursor(Node* line, int32_t column);
  // As above without counting the index. Requires: lineIndex is line's index.
  void SetCursor(Node* line, int32_t column, int32_t lineIndex) {
    SetCursorRaw(line, lineIndex, column);
  }
  void SetCursorColumn(int32_t column) { state_.cursorColumn = column < 0 ? 0 : column; }

  // The watcher stays owned by the caller; nullptr restores the one that ignores everything.
  void SetWatcher(LineWatcher* watcher);

  // --- Loading and writing back ---
  // Lays out raw body text (as stored) into lines appended at the tail, starting a new line (see
  // LineLoader for the byte rules; 0x1A ends the text). Stops when the list holds kMaxLines
  // lines. Sets the cursor to the head when there was none.
  LoadResult LoadLines(std::string_view bytes);
  // The external form of one line (fillers dropped, line end as CR LF; tabsAsSpaces: every TAB
  // and filler as a space).
  std::string LineToText(const Node* line, bool tabsAsSpaces = false) const;
  // The size of the external text of the whole body.
  size_t BodySize() const;
  // The whole body in its external form: what a record stores.
  void WriteBody(std::string* out) const;
  std::string BodyText() const;

  // --- Editing at the cursor ---
  // Inserts text at the cursor and re-breaks. TABs go in through the TAB path, CR LF / CR / LF
  // end the line at the cursor (the text after the cursor starts a new line), NUL, 0x01, 0x1A
  // and a lead byte without its trail byte are inserted as 0x02. The cursor follows the inserted
  // text. With more than kMaxLines lines nothing is inserted and kMsgTooLargeToEdit is shown.
  EditResult InsertAtCursor(std::string_view text, platform::UserPrompt& prompt);
  // Inserts one TAB with its fillers at the cursor.
  EditResult InsertTab(platform::UserPrompt& prompt);
  // Deletes the character (or the line end) at the cursor, pushes it on the deleted-character
  // ring and lets the following text of the paragraph flow back. Joining a line takes the next
  // line's flags into this one (OR). Past the end of a closed line (free cursor) the line end is
  // deleted; at the end of the body or past the end of a soft-wrapped line nothing happens.
  EditResult DeleteCharAtCursor();
  // The line breaker with this list's width, tab and kinsoku sets.
  LineBreakResult BreakLine(std::string& line, int32_t* cursorColumn) const;
  // Re-breaks from `line` to where the layout agrees with the old one again, letting text flow
  // back into short soft-wrapped lines; for callers that changed a line's text through
  // SetLineText. Requires: line is in this list.
  void Rebreak(Node* line);

  // --- Line operations (hide CUmeStringList's; keep the cursor valid and tell the watcher) ---
  Node* AddTail(std::string text, uint32_t flags = 0);
  Node* InsertAfter(Node* after, std::string text, uint32_t flags = 0);
  Node* InsertBefore(Node* before, std::string text, uint32_t flags = 0);
  // A removed current line passes the cursor to column 0 of the next line (the previous one
  // when it was the last).
  void Remove(Node* node);
  std::string RemoveHead();
  void RemoveAll();
  // Replaces a line's text as it is (no re-break).
  void SetLineText(Node* line, std::string text);
  // Replaces `count` lines from `first` (at index firstIndex) by `lines`, as they are: the old
  // nodes are reused in order and keep their flags, extra old nodes give their flags to the last
  // new line (OR), extra new lines get none. A cursor on a replaced line goes to column 0 of the
  // first line. Returns the last new line. Costs time in proportion to the lines replaced.
  // Requires: count >= 1 lines from `first` exist; firstIndex is first's index; !lines.empty().
  Node* ReplaceLines(Node* first, int32_t firstIndex, int32_t count,
                     std::vector<std::string> lines);

 private:
  class Notes;

  void SetCursorRaw(Node* line, int32_t index, int32_t column);
  // Keep the current line's index right when lines are inserted or removed at `at`.
  void ShiftCursorForInsert(int32_t at, int32_t count);
  void ShiftCursorForRemove(int32_t at, int32_t count);
  bool RebuildLayout(int32_t width, int32_t tab, platform::UserPrompt& prompt);
  Node* EnsureLine();
  int32_t PrepareInsertColumn(Node* line);
  void InsertPiece(std::string_view piece, bool isTab);
  void InsertLineEnd();
  void Reflow(Node* node, int32_t index, bool flowBack, Notes& notes);
  Node* ChopLongLine(Node* node, int32_t* index, bool flowBack, Notes& notes);

  int32_t width_ = kInitialWidth;
  int32_t tab_ = kInitialTab;
  bool kinsoku_ = true;
  bool useTabCode_ = true;
  EditState state_;
  LineWatcher* watcher_;
  std::string scratch_;  // reused by the re-break, so that moving text allocates nothing
};

}  // namespace kibako::editor
