// EditorView: insertion (line ends with auto indent, TAB, soft line end, empty line, date,
// registered strings, brackets around the selection), typing and insert/overwrite.
#include <algorithm>

#include "editor/editor_view.h"
#include "editor/line_encoding.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"

namespace kibako::editor {
namespace {

// The indent a new line takes from `text` with the cursor at `column`: the leading blanks, no
// longer than the cursor column. A full-width space cut in two leaves a space; a TAB cut inside
// its fillers becomes the spaces of the columns kept, so the indent never passes the cut.
std::string AutoIndentOf(std::string_view text, size_t column) {
  const size_t run = LeadingBlankBytes(text);
  const size_t n = std::min({run, column, ContentLength(text)});
  std::string indent(text.substr(0, n));
  if (n < run && n > 0) {
    if (platform::ByteKindAt(text, n - 1) == platform::ByteKind::Lead) indent[n - 1] = ' ';
    if (text[n] == kFillerByte) {
      size_t tab = n - 1;
      while (tab > 0 && indent[tab] == kFillerByte) --tab;
      std::fill(indent.begin() + static_cast<ptrdiff_t>(tab), indent.end(), ' ');
    }
  }
  indent.erase(std::remove(indent.begin(), indent.end(), kFillerByte), indent.end());
  return indent;
}

struct BracketPair {
  std::string open;
  std::string close;
};

BracketPair BracketsOf(int command) {
  switch (command) {
    case cmd::kBracketCorner: return {platform::Cp932Literal("「"), platform::Cp932Literal("」")};
    case cmd::kBracketWhiteCorner: return {platform::Cp932Literal("『"), platform::Cp932Literal("』")};
    case cmd::kBracketLenticular: return {platform::Cp932Literal("【"), platform::Cp932Literal("】")};
    default: return {platform::Cp932Literal("▼"), platform::Cp932Literal("▲")};
  }
}

}  // namespace

void EditorView::RunInsertion(int command) {
  if (command == cmd::kToggleOverwrite) {
    overwrite_ = !overwrite_;
    if (observer_) observer_->OverwriteChanged(overwrite_);
    return;
  }
  if (command >= cmd::kBracketCorner && command <= cmd::kBracketTriangle) {
    Bracket(command);
    desiredColumn_ = CursorColumn();
    return;
  }
  ClearSelection();
  EnsureBodyLine();
  switch (command) {
    case cmd::kInsertLineEnd: InsertLineEnd(); break;
    case cmd::kInsertTab: InsertRecorded("\t"); break;
    case cmd::kSoftLineEnd: SoftLineEnd(); break;
    case cmd::kInsertLineEndStay: InsertLineEndStay(); break;
    case cmd::kInsertLine: InsertEmptyLine(); break;
    case cmd::kInsertDate: InsertDate(); break;
    case cmd::kInsertRegisteredString: InsertRegisteredString(); break;
    default: break;
  }
  desiredColumn_ = CursorColumn();
}

void EditorView::InsertLineEnd() {
  std::string text(1, kCrByte);
  if (options_.autoIndent) {
    text += AutoIndentOf(CursorLine()->text, static_cast<size_t>(std::max(CursorColumn(), 0)));
  }
  InsertRecorded(text);
}

void EditorView::InsertLineEndStay() {
  const ChangeStart start = BeginChange(InsertionPoint());
  const int64_t padding = PadToCursor();
  const int64_t end = start.offset + padding + 1;
  if (!lines_.InsertAtCursor(std::string(1, kCrByte), prompt_).applied) {
    if (padding > 0) NoteChange(start, start.offset + padding, {}, false, 0);
    return;
  }
  NoteChange(start, end, {}, false, 1);
  // Back in front of the new line end (after any spaces a free cursor put before it).
  PlaceCursor(PlaceAt(start.baseLine, end - 1));
}

void EditorView::SoftLineEnd() {
  Node* line = CursorLine();
  const int32_t index = CursorIndex();
  if (line->Next() != nullptr) {
    PlaceCursor(line->Next(), index + 1, 0);
    return;
  }
  if (LineLimitReached()) return;
  const ChangeStart start = BeginChange({index, static_cast<int32_t>(line->text.size())});
  if (IsClosedLine(line->text)) {
    // A new last line that holds only the soft line end.
    Node* fresh = lines_.AddTail(std::string(1, kLfByte));
    PlaceCursor(fresh, index + 1, 0);
  } else {
    // A last line without a line end gets the soft line end itself, so that what follows starts a
    // paragraph of its own, and the cursor goes to the new empty line after it.
    line->text.push_back(kLfByte);
    ReportChanged(index, index);
    Node* fresh = lines_.AddTail(std::string());
    PlaceCursor(fresh, index + 1, 0);
  }
  NoteChange(start, start.offset + 1, {}, false, 1);
}

void EditorView::InsertEmptyLine() {
  if (LineLimitReached()) return;
  Node* line = CursorLine();
  const int32_t index = CursorIndex();
  const ChangeStart start = BeginChange({index, 0});
  // Straight into the list: the list's InsertBefore counts the line's index from the head.
  Node* fresh = lines_.CUmeStringList::InsertBefore(line, std::string(1, kCrByte));
  PlaceCursor(fresh, index, 0);
  ReportInserted(index, 1);
  NoteChange(start, start.offset + 1, {}, false, 1);
}

void EditorView::InsertDate() {
  DateSettings stored;
  stored.format = static_cast<DateFormat>(
      std::clamp(host_.ReadIntSetting(kDateSettingsSection, kDateFormatValue, 0), 0, 4));
  stored.eraName = host_.ReadTextSetting(kDateSettingsSection, kDateEraNameValue, stored.eraName);
  stored.eraFirstYear = host_.ReadIntSetting(kDateSettingsSection, kDateEraFirstYearValue, stored.eraFirstYear);
  DateInsertDialogModel model(host_.Today(), stored);
  if (!host_.RunDateDialog(model) || model.Validate()) return;
  const DateSettings chosen = model.SettingsToStore();
  host_.WriteIntSetting(kDateSettingsSection, kDateFormatValue, static_cast<int>(chosen.format));
  host_.WriteTextSetting(kDateSettingsSection, kDateEraNameValue, chosen.eraName);
  host_.WriteIntSetting(kDateSettingsSection, kDateEraFirstYearValue, chosen.eraFirstYear);
  InsertRecorded(model.Text());
}

void EditorView::InsertRegisteredString() {
  const std::vector<std::string>& strings = options_.registeredStrings;
  if (strings.empty()) return;
  const std::optional<size_t> choice = host_.ChooseRegisteredString(strings);
  if (!choice || *choice >= strings.size()) return;
  InsertRecorded(strings[*choice]);
}

void EditorView::Bracket(int command) {
  if (!selection_.IsStream()) return;
  if (LineLimitReached()) return;
  const BracketPair pair = BracketsOf(command);
  const TextPos from = NormalizeStreamPos(selection_.Start());
  const TextPos to = NormalizeStreamPos(selection_.Finish());
  std::string old = RangeText(LineAt(from.line), from, to, false);
  const ChangeStart start = BeginChange(from, to);
  ClearSelection();
  // The closing mark first, so that the place of the opening one does not move.
  PlaceForInsertion(to);
  lines_.InsertAtCursor(pair.close, prompt_);
  PlaceCursor(PlaceAt(start.baseLine, start.offset));
  lines_.InsertAtCursor(pair.open, prompt_);
  const int64_t end = start.offset + static_cast<int64_t>(pair.open.size() + old.size() + pair.close.size());
  NoteChange(start, end, std::move(old), false, 2);
  PlaceCursor(PlaceAt(start.baseLine, end));
}

void EditorView::TypeText(std::string_view cp932) {
  if (cp932.empty()) return;
  const int32_t oldIndex = CursorIndex();
  record_ = &PushUndoRecord(cmd::kTypedText);
  ClearSelection();
  EnsureBodyLine();
  if (overwrite_ && CursorColumn() <= static_cast<int32_t>(ContentLength(CursorLine()->text))) {
    // Each typed character takes the place of one character at the cursor; the line end stays.
    // (Past the end there is nothing to write over: the text goes in as in insert mode.)
    const TextPos from = InsertionPoint();
    const std::string& text = CursorLine()->text;
    const size_t content = ContentLength(text);
    size_t to = static_cast<size_t>(from.column);
    for (size_t i = 0; i < cp932.size() && to < content;) {
      i += platform::IsLeadByte(cp932[i]) && i + 1 < cp932.size() ? 2 : 1;
      to += CharBytesAt(text, to);
      while (to < content && text[to] == kFillerByte) ++to;
    }
    ReplaceRecorded(from, {from.line, static_cast<int32_t>(to)}, cp932);
  } else {
    InsertRecorded(cp932);
  }
  SettleCursor();
  desiredColumn_ = CursorColumn();
  record_ = nullptr;
  AfterCommand(oldIndex);
}

}  // namespace kibako::editor
