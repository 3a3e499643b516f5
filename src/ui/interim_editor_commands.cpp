// The interim editor commands: motions that keep the cursor on character starts, and the basic
// edits through the line list's own operations.
#include "ui/interim_editor_commands.h"

#include "app/app_prompt.h"
#include "app/document.h"
#include "editor/display_model.h"
#include "editor/line_encoding.h"

namespace kibako::ui {

namespace {

using Node = editor::CUmeStringList::Node;

// Cursor columns are int32_t byte offsets into the line's text, so the content length is narrowed
// to that type; it serves as the column of a line's end.
int32_t ContentOf(const Node* line) { return static_cast<int32_t>(editor::ContentLength(line->text)); }

}  // namespace

InterimEditorCommands::InterimEditorCommands(app::CUmeDoc& doc, app::AppPrompt& prompt,
                                             std::function<void()> changed)
    : doc_(doc), prompt_(prompt), changed_(std::move(changed)) {}

// Only the command's id is used; anything else the call carries does not affect the result.
app::CommandOutcome InterimEditorCommands::RunEditorCommand(const app::CommandCall& call) {
  return Run(call.command.id);
}

// Motions fall through to the end of the switch, where changed_ runs without marking the document
// modified. Edits return early through Edited, which marks it only when the line list reports the
// edit applied. An unknown id returns NotAvailable and runs no callback.
app::CommandOutcome InterimEditorCommands::Run(int commandId) {
  editor::CUmeDList& lines = doc_.lines();
  bool moved = false;
  switch (commandId) {
    case 1: moved = MoveLeft(); break;
    case 2: moved = MoveRight(); break;
    case 3: moved = MoveVertically(-1); break;
    case 4: moved = MoveVertically(1); break;
    // Jumps to the first line, column 0, index 0. On an empty list the cursor stays put, but
    // changed_ still runs.
    case 7:
      if (!lines.IsEmpty()) lines.SetCursor(lines.Head(), 0, 0);
      moved = true;
      break;
    // Takes the last node, its content end and index Count()-1, so the stored line index stays in
    // step with the node.
    case 8:
      if (!lines.IsEmpty()) lines.SetCursor(lines.Tail(), ContentOf(lines.Tail()), lines.Count() - 1);
      moved = true;
      break;
    // Cases 13 and 14 change only the column, so the cursor stays on the current line.
    case 13:
      if (lines.CurrentLine() != nullptr) lines.SetCursorColumn(0);
      moved = true;
      break;
    case 14:
      if (lines.CurrentLine() != nullptr) lines.SetCursorColumn(ContentOf(lines.CurrentLine()));
      moved = true;
      break;
    case 101:
      Edited(lines.DeleteCharAtCursor().applied);
      return app::CommandOutcome::Done;
    case 102:
      // A backspace is a step left and a deletion there; at the start of the body nothing.
      if (MoveLeft()) {
        Edited(lines.DeleteCharAtCursor().applied);
      }
      return app::CommandOutcome::Done;
    case 201:
      Edited(lines.InsertAtCursor("\r", prompt_).applied);
      return app::CommandOutcome::Done;
    case 202:
      Edited(lines.InsertTab(prompt_).applied);
      return app::CommandOutcome::Done;
    default:
      return app::CommandOutcome::NotAvailable;
  }
  (void)moved;
  if (changed_) changed_();
  return app::CommandOutcome::Done;
}

bool InterimEditorCommands::InsertText(std::string_view cp932) {
  if (cp932.empty()) return false;
  const bool applied = doc_.lines().InsertAtCursor(cp932, prompt_).applied;
  Edited(applied);
  return applied;
}

void InterimEditorCommands::Edited(bool applied) {
  if (applied) doc_.SetModified();
  if (changed_) changed_();
}

// The stored column can lie past the line's content, so it is clamped first. For example, column
// 12 on a line of 8 content bytes starts from 8. It then steps to the character start that covers
// column-1. Returns false only with no current line, or at column 0 of the first line.
bool InterimEditorCommands::MoveLeft() {
  editor::CUmeDList& lines = doc_.lines();
  Node* line = lines.CurrentLine();
  if (line == nullptr) return false;
  int32_t column = std::min(lines.CursorColumn(), ContentOf(line));
  if (column > 0) {
    lines.SetCursorColumn(editor::CursorColumnForClick(line->text, column - 1, false));
    return true;
  }
  Node* prev = line->Prev();
  if (prev == nullptr) return false;
  // The end of a closed line is its line end; a soft-wrapped line's end is the next line's start,
  // so the step lands on its last character.
  int32_t target = ContentOf(prev);
  if (!editor::IsClosedLine(prev->text) && target > 0) {
    target = editor::CursorColumnForClick(prev->text, target - 1, false);
  }
  lines.SetCursor(prev, target, lines.CurrentLineIndex() - 1);
  return true;
}

bool InterimEditorCommands::MoveRight() {
  editor::CUmeDList& lines = doc_.lines();
  Node* line = lines.CurrentLine();
  if (line == nullptr) return false;
  const int32_t content = ContentOf(line);
  int32_t column = lines.CursorColumn();
  if (column < content) {
    // The column advances by the byte count of the character under it, then past any filler bytes.
    // For example, a two-byte character at 4 gives 6. The cursor stays on this line while the new
    // column is still inside the content, or the line is closed, or it is the last line. Otherwise
    // the end of a soft-wrapped line counts as the next line's start, so the cursor moves there.
    column += static_cast<int32_t>(editor::CharBytesAt(line->text, static_cast<size_t>(column)));
    while (column < content && line->text[static_cast<size_t>(column)] == editor::kFillerByte) ++column;
    if (column < content || editor::IsClosedLine(line->text) || line->Next() == nullptr) {
      lines.SetCursorColumn(column);
      return true;
    }
  }
  if (line->Next() == nullptr) return false;
  lines.SetCursor(line->Next(), 0, lines.CurrentLineIndex() + 1);
  return true;
}

// The old column is carried onto the neighbouring line through CursorColumnForClick with the
// freeCursor state. Returns false at the first or last line, though Run calls changed_ either way.
bool InterimEditorCommands::MoveVertically(int delta) {
  editor::CUmeDList& lines = doc_.lines();
  Node* line = lines.CurrentLine();
  if (line == nullptr) return false;
  Node* target = delta < 0 ? line->Prev() : line->Next();
  if (target == nullptr) return false;
  const int32_t column = editor::CursorColumnForClick(target->text, lines.CursorColumn(),
                                                      lines.State().freeCursor);
  lines.SetCursor(target, column, lines.CurrentLineIndex() + delta);
  return true;
}

}  // namespace kibako::ui
