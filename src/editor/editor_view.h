// EditorView: the editing side of a window over the body's display lines: the cursor and screen
// state, the selection, the deleted-line buffer and the undo ring, and the dispatcher of the
// motion, editing, conversion, selection, block and undo commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/clipboard.h"
#include "editor/dlist.h"
#include "editor/edit_command_ids.h"
#include "editor/editor_host.h"
#include "editor/kinsoku.h"
#include "editor/line_watcher.h"
#include "editor/search_state.h"
#include "editor/selection.h"
#include "editor/text_range.h"
#include "editor/undo_ring.h"
#include "editor/word_stops.h"
#include "platform/file.h"
#include "platform/user_prompt.h"

namespace kibako::editor {

// The settings the view works with; the owner reads them from the profile and passes them in.
struct EditorOptions {
  bool freeCursor = false;  // `FreeCur`: the cursor may stand past a line's end
  bool autoIndent = false;  // `AutoIndent`: a new line takes the indent of the line it was made from
  bool stdBlkDel = true;    // `StdBlkDel`: a paste replaces a stream selection
  std::string stopAt = DefaultStopAtChars();      // `StopAt` (CP932): word moves stop before these
  std::string stopNext = DefaultStopNextChars();  // `StopNext` (CP932): word moves stop after these
  std::vector<std::string> registeredStrings;     // the strings of 登録文字列入力 (CP932)
};

// The services the view calls; all outlive the view.
struct EditorServices {
  platform::UserPrompt& prompt;
  Clipboard& clipboard;
  EditorHost& host;
  platform::FileSystem& fs = platform::FileSystem::Default();
};

// Told after every command and mouse action of the view. Line contents and flags (including the
// selection bits) are reported through the LineWatcher given to SetLineWatcher instead.
class ViewObserver {
 public:
  virtual ~ViewObserver() = default;
  // The cursor, the first visible line, the screen row, the horizontal offset or the selection
  // may have changed.
  virtual void ViewMoved() {}
  // Insert / overwrite was toggled.
  virtual void OverwriteChanged(bool overwrite) { (void)overwrite; }
};

// One per window, over the document's lines (which hold the cursor's line and column). The view
// makes itself the lines' watcher for its lifetime, so that it can keep its selection's line
// numbers right; whoever paints the lines registers with SetLineWatcher and hears every change
// through the view.
//
// Every command keeps the layout's invariants and re-breaks only the lines it changes; the
// cursor's line index is kept as the cursor moves, so a keystroke costs time in proportion to the
// lines it touches, not to the body.
class EditorView {
 public:
  EditorView(CUmeDList& lines, EditorServices services, EditorOptions options = {});
  ~EditorView();
  EditorView(const EditorView&) = delete;
  EditorView& operator=(const EditorView&) = delete;

  // --- Settings, screen and listeners ---
  // Also gives the lines' editing state the free-cursor and auto-indent flags.
  void SetOptions(EditorOptions options);
  const EditorOptions& options() const { return options_; }
  // Screen rows and visible columns of the window (each at least 1).
  void SetScreenSize(int32_t rows, int32_t columns);
  // nullptr: nobody.
  void SetLineWatcher(LineWatcher* watcher);
  void SetObserver(ViewObserver* observer) { observer_ = observer; }

  // --- Commands ---
  // Runs one command of the motion, editing, insertion, conversion, selection, block, file and
  // undo groups. Before it runs, a record of the view as it stands is pushed on the undo ring
  // (except for アンドゥ itself and 切り取り without a selection), so that アンドゥ reverses it and
  // walks the cursor back even after a motion. False when `command` is not one of these (nothing
  // is done). The caller has already checked the command's state flags.
  bool RunEditCommand(int command);
  // Characters typed, or committed by the input method (CP932): inserted at the cursor, or
  // written over the characters there in overwrite mode; one undo step.
  void TypeText(std::string_view cp932);
  // The mouse: a press (with Ctrl: a rectangle) puts the cursor at the place (clamped as a
  // vertical motion clamps) and anchors a selection there; a drag moves its end; the release
  // clears a selection that encloses nothing (a plain click). No undo records.
  void BeginMouseSelection(int32_t line, int32_t column, bool rectangular);
  void ExtendMouseSelection(int32_t line, int32_t column);
  void EndMouseSelection();

  // --- When the document changes the body ---
  // Another record (or the same one reloaded) now fills the lines: the undo ring is emptied, the
  // selection forgotten and the screen returns to the top.
  void BodyReplaced();
  // The record was saved: the undo ring is emptied.
  void ClearUndo() { undo_.Clear(); }
  // (Whenever every line goes at once, as when the document loads another body or lays the body
  // out for another width or tab stop, the undo ring is emptied and the selection forgotten by
  // themselves: what they recorded no longer applies.)

  // --- State ---
  TextPos Cursor() const;
  int32_t DesiredColumn() const { return desiredColumn_; }
  int32_t ScreenRow() const { return screenRow_; }
  int32_t ScreenRows() const { return screenRows_; }
  int32_t ScreenColumns() const { return screenColumns_; }
  // The line shown on the top row.
  int32_t TopLine() const { return CursorIndex() - screenRow_; }
  int32_t HorizontalOffset() const { return horizontalOffset_; }
  bool IsOverwrite() const { return overwrite_; }
  const Selection& selection() const { return selection_; }
  const UndoRing& undo() const { return undo_; }
  UndoRing& undo() { return undo_; }
  // The last line removed by 一行削除 (stream form: fillers dropped, its line end as one byte).
  const std::string& DeletedLine() const { return deletedLine_; }
  SearchState& search() { return search_; }
  CUmeDList& lines() { return lines_; }

  // --- For the find, replace and mark commands ---
  // Pushes a record of the view as it stands for `command` (see RunEditCommand) and returns it;
  // run the command right after.
  UndoRecord& PushUndoRecord(int command);
  // Replaces the text between two places (from <= to) with `cp932` as one undo step recorded
  // under `command`; the cursor ends after the new text and any selection is cleared. False when
  // nothing changed (the line limit refused it, or there was nothing to do).
  bool ReplaceText(TextPos from, TextPos to, std::string_view cp932, int command = cmd::kReplace);
  // Selects the text from `anchor` to `end` (a stream selection) and puts the cursor at `end`,
  // scrolling to show it.
  void SelectText(TextPos anchor, TextPos end);
  // Puts the cursor at a place (clamped as a vertical motion clamps), scrolling to show it; the
  // desired column follows.
  void MoveCursorTo(TextPos pos);
  void ClearSelection();
  // The selected text: external form for a stream, rows for a rectangle; empty without one.
  std::string SelectedText() const;
  // 編集中文書の1行文字数変更 after its dialog: lays the body out for a new width as one undo step
  // (undone by laying it out again at the old width). False when refused by the line limit.
  bool ChangeWidth(int32_t newWidth);

 private:
  using Node = CUmeStringList::Node;
  class Relay;
  friend class Relay;

  // A place where a text change begins, counted from a line the change does not touch.
  struct ChangeStart {
    int32_t baseLine = 0;
    int64_t offset = 0;
  };
  // A place of the character walk of the word motions: never at the end of a soft-wrapped line
  // (that is the next line's column 0) and never on a filler.
  struct CharPlace {
    Node* node = nullptr;
    int32_t line = 0;
    int32_t column = 0;
  };

  // --- Cursor and lines (editor_view.cpp) ---
  Node* CursorLine() const { return lines_.CurrentLine(); }
  int32_t CursorIndex() const { return lines_.CurrentLineIndex(); }
  int32_t CursorColumn() const { return lines_.CursorColumn(); }
  // The node of a line index (clamped into the body), walking from the nearest of the cursor,
  // the head and the tail; nullptr for an empty body.
  Node* LineAt(int32_t index) const;
  void PlaceCursor(Node* line, int32_t index, int32_t column);
  void PlaceCursor(TextPos pos);
  bool FreeCursorInEffect() const;
  // The cursor clamping of the motions; `rightward` decides which way a filler moves.
  int32_t ClampColumn(const Node* line, int32_t column, bool rightward) const;
  // Changes made past the list's own operations, told to the watcher through the relay.
  void ReportChanged(int32_t firstLine, int32_t lastLine);
  void ReportInserted(int32_t atLine, int32_t count);
  void ReportRemoved(int32_t atLine, int32_t count);
  // After every command: the screen row follows the cursor (unless the command placed it), the
  // view scrolls sideways to show the cursor, and the observer hears of it.
  void AfterCommand(int32_t oldIndex);
  void Notify();
  // Places the screen row for a jump to `targetIndex` (before the cursor moves there).
  void ShowLine(int32_t targetIndex);
  // Every line went at once (told by the relay).
  void LinesReplaced();
  // An empty body gets its one empty line.
  void EnsureBodyLine();
  // True (and the message shown) when the body already holds more lines than the limit.
  bool LineLimitReached();

  // --- Text changes and their records (text_changes.cpp) ---
  // Where a change from `start` to `oldEnd` (the end of the text it replaces) begins; also keeps
  // the lines it may re-break, as they are, in the running command's record.
  ChangeStart BeginChange(TextPos start, TextPos oldEnd);
  ChangeStart BeginChange(TextPos start) { return BeginChange(start, start); }
  // Only the counting place of `start`, recording nothing.
  ChangeStart ChangeAnchor(TextPos start) const;
  // The last line of the paragraph that holds a place (a place past a line's end belongs to the
  // next line); false when that is more than maxLines lines from fromLine.
  bool ParagraphEndLine(TextPos pos, int32_t fromLine, int32_t maxLines, int32_t* endLine) const;
  // Replaces lines first..last by `texts` with the mark bits `marks`; the cursor goes to `first`.
  void ReplaceLines(int32_t first, int32_t last, const std::vector<std::string>& texts,
                    const std::vector<uint32_t>& marks);
  int64_t OffsetFrom(const ChangeStart& start, TextPos pos) const;
  TextPos PlaceAt(int32_t baseLine, int64_t offset) const;
  // Fills the running command's record with the change and marks the document modified.
  void NoteChange(const ChangeStart& start, int64_t endOffset, std::string oldText,
                  bool removedSelection, int32_t insertedChars);
  // Removes the text between two places (from <= to, both in the present layout); the cursor
  // goes to `from` (and moves with the text there when lines re-break). With rebreak, the joined
  // line is broken again and text flows back into it; without, the caller's insertion re-breaks.
  void DeleteRange(TextPos from, TextPos to, bool rebreak);
  // Inserts stream text (line ends as CR or LF bytes) at a place, keeping LF line ends as LF; not
  // refused by the line limit (it puts back what was there).
  void InsertStream(const ChangeStart& start, TextPos at, std::string_view stream);
  // Puts the cursor at a place for an insertion there; past the final line end that means a new
  // empty last line.
  void PlaceForInsertion(TextPos at);
  // The cursor's place for an insertion: not on a filler or a trail byte, not past the text.
  TextPos InsertionPoint() const;
  // Inserts text at the cursor as the running command's change. False when refused or empty.
  bool InsertRecorded(std::string_view text);
  // Inserts text paragraph by paragraph, stopping when the line limit refuses one. Returns the
  // text bytes it put in (spaces before a free cursor included), -1 when it put in nothing.
  int64_t InsertChunked(std::string_view text);
  // Fills the gap between a line's text and a free cursor past its end with spaces; returns how
  // many went in.
  int64_t PadToCursor();
  // The text bytes (see StreamLength) that inserting `text` puts in the lines.
  static int64_t InsertedLength(std::string_view text);
  // Moves a cursor that an edit left on a trail byte or a filler, or past a line end, to where a
  // cursor may stand.
  void SettleCursor();
  // Replaces [from, to) with `text` as the running command's change; the cursor ends after it.
  bool ReplaceRecorded(TextPos from, TextPos to, std::string_view text);
  // A stream selection end: past a closed line's end is the next line's start.
  TextPos NormalizeStreamPos(TextPos pos) const;

  // --- Motions (motion_commands.cpp) ---
  void RunMotion(int command);
  void MoveLeft(bool freeCursor);
  void MoveRight();
  void MoveVertical(int32_t delta);
  void MovePage(int32_t direction);
  void JumpToTop();
  void JumpToBottom();
  void Scroll(int32_t direction);
  void MoveToScreenEdge(bool bottom);
  void MoveToLineStart();
  void MoveToLineEnd();
  void MoveWord(bool right);
  void MoveToMark(bool down);
  void MoveToParagraph(bool down);
  void MoveToLine(Node* line, int32_t index, bool rightward);
  CharPlace PlaceOfCursor() const;
  std::string_view CharAt(const CharPlace& p) const;
  bool NextChar(CharPlace* p) const;
  bool PrevChar(CharPlace* p) const;
  // The next word stop after the cursor, or the previous one before it.
  CharPlace WordStop(bool right) const;

  // --- Deletion and restoring (edit_commands.cpp) ---
  void RunDeletion(int command);
  void DeleteChar();
  void BackSpace();
  void DeleteLine();
  void DeleteToLineEnd();
  void DeleteFromLineStart();
  void DeleteWord();
  void DeleteToParagraphEnd();
  void DeleteToParagraphStart();
  void UndeleteLine();
  void UndeleteChar();
  // Moves a cursor standing at the end of a soft-wrapped line to the start of the next.
  void NormalizeSoftEnd();

  // --- Insertion (insert_commands.cpp) ---
  void RunInsertion(int command);
  void InsertLineEnd();
  void InsertLineEndStay();
  void SoftLineEnd();
  void InsertEmptyLine();
  void InsertDate();
  void InsertRegisteredString();
  void Bracket(int command);

  // --- Alignment and conversion (convert_commands.cpp) ---
  void Align(int command);
  void AlignMargin();
  void ReplaceLeadingBlanks(size_t newSpaces);
  void ConvertAtCursor(int command);

  // --- Selections (selection_commands.cpp) ---
  void RunSelection(int command);
  void SelectByMotion(int motion, SelectionMode mode);
  void StartSelection(SelectionMode mode);
  void MoveSelectionEnd();
  void SetSelection(SelectionMode mode, TextPos anchor, TextPos end);
  // Removes the selection bits from the lines but keeps the selection's ends.
  void StripSelectionBits();
  void SelectLineSide(bool left);
  void SelectAll();
  void NotifySelectionLines(int32_t first, int32_t last);

  // --- Blocks and files (block_commands.cpp) ---
  void RunBlock(int command);
  bool CopySelection();
  void Cut();
  void Paste();
  void DeleteSelection();
  void RectCut(bool extract, bool toClipboard);
  void RectPaste();
  void WriteSelectionToFile();
  void InsertFile();
  bool PutOnClipboard(std::string_view text);

  // --- Undo (undo_commands.cpp) ---
  void Undo();
  void RestoreSelection(const UndoRecord& record);

  CUmeDList& lines_;
  platform::UserPrompt& prompt_;
  Clipboard& clipboard_;
  EditorHost& host_;
  platform::FileSystem& fs_;
  EditorOptions options_;
  WordStops stops_;
  std::unique_ptr<Relay> relay_;
  LineWatcher* watcher_ = nullptr;
  ViewObserver* observer_ = nullptr;

  int32_t desiredColumn_ = 0;
  int32_t screenRow_ = 0;
  int32_t screenRows_ = 25;
  int32_t screenColumns_ = 80;
  int32_t horizontalOffset_ = 0;
  bool rowSet_ = false;  // the running command placed the screen row itself
  bool ownRelayout_ = false;  // the view itself lays the body out again (keeps its undo ring)
  bool overwrite_ = false;
  Selection selection_;
  std::string deletedLine_;
  UndoRing undo_;
  UndoRecord* record_ = nullptr;  // the running command's record; nullptr outside commands
  SearchState search_;
};

}  // namespace kibako::editor
