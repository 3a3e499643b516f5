// The find, replace and mark commands over the editing view.
#include "editor/find_commands.h"

#include <utility>

#include "editor/find_messages.h"
#include "editor/view_messages.h"
#include "editor/view_search.h"
#include "platform/cp932.h"

namespace kibako::editor {

void SearchPanelModel::Down() { commands_.SearchAgain(SearchDirection::Down); }
void SearchPanelModel::Up() { commands_.SearchAgain(SearchDirection::Up); }

// The service references are kept for the object's life, and the direction and case flag start
// from the remembered settings. The search text starts empty, so the first FindNext opens the
// dialog instead of searching.
FindCommands::FindCommands(EditorView& view, FindServices services)
    : view_(view),
      host_(services.host),
      prompt_(services.prompt),
      settings_(services.settings),
      store_(services.store),
      fs_(services.fs) {
  state_.direction = settings_.direction;
  state_.ignoreCase = settings_.ignoreCase;
}

FindCommands::~FindCommands() = default;

// The found set counts as available only when the caller says so and the replacer holds a
// callable; an empty std::function leaves it unavailable even with `available` true.
void FindCommands::SetFoundSetReplacer(FoundSetReplacer replacer, bool available) {
  foundSetReplacer_ = std::move(replacer);
  foundSetAvailable_ = available && static_cast<bool>(foundSetReplacer_);
}

// True means only that the number is one of these commands, whether or not the command found
// anything or was cancelled; any other number returns false so the caller can handle it elsewhere.
bool FindCommands::RunCommand(int command) {
  switch (command) {
    case cmd::kFindString: FindString(); return true;
    case cmd::kFindNext: FindNext(); return true;
    case cmd::kToggleMark: ToggleMarkAtCursor(); return true;
    case cmd::kMarkList: ShowMarkList(); return true;
    case cmd::kReplaceString: ReplaceString(); return true;
    case cmd::kMarkSearchedLines: MarkSearchedLines(); return true;
    case cmd::kWriteMarkedLines: WriteMarkedLinesToFile(); return true;
    case cmd::kOutlineJump: OutlineJump(); return true;
    case cmd::kDictionaryReplace: DictionaryReplace(); return true;
    case cmd::kTriangleUp: JumpToTriangle(false); return true;
    case cmd::kTriangleDown: JumpToTriangle(true); return true;
    default: return false;
  }
}

// Building the search checks the expression before anything is stored, using the current extended
// setting rather than state_.extended. On failure the warning is shown here, so callers just
// return.
std::optional<TextSearch> FindCommands::MakeSearch(std::string_view text, bool ignoreCase) {
  TextSearch search(text, ignoreCase, extendedMode_);
  if (search.Error() != ExpressionError::None) {
    prompt_.Message(platform::MessageKind::Warning, kMsgBadExpression);
    return std::nullopt;
  }
  return search;
}

// The search goes into state_, which FindNext and the panels read, and into the settings, which
// are written only when a store was given. The extended flag is captured now, so a later
// SetExtendedMode does not change how the stored text is read.
void FindCommands::RememberSearch(const std::string& text, SearchDirection direction,
                                  bool ignoreCase) {
  state_.searchText = text;
  state_.direction = direction;
  state_.ignoreCase = ignoreCase;
  state_.extended = extendedMode_;
  settings_.direction = direction;
  settings_.ignoreCase = ignoreCase;
  settings_.history.Add(text);
  if (store_ != nullptr) WriteSearchOptions(*store_, settings_);
}

// While a search panel exists, not-found is shown as the panel's text instead of a message box.
void FindCommands::ShowNotFound() {
  if (searchPanel_) {
    searchPanel_->SetText(std::string(kMsgStringNotFound));
    host_.PanelChanged();
  } else {
    prompt_.Message(platform::MessageKind::Information, kMsgStringNotFound);
  }
}

// The search is rebuilt from state_ on every call. When CanSearch fails it returns false with no
// message. The undo record is pushed only after a match is found and before the selection moves,
// so undo returns the cursor to where it was.
bool FindCommands::SearchFromCursor(SearchDirection direction, int command) {
  TextSearch search(state_.searchText, state_.ignoreCase, state_.extended);
  if (!search.CanSearch()) return false;
  // Repeating a search from the match it found skips that match's own place; from anywhere else
  // the cursor's place is searched too.
  const bool repeat = SelectedMatch(view_, search).has_value();
  const std::optional<TextMatch> match = FindFrom(view_, search, view_.Cursor(), direction, repeat);
  if (!match) {
    ShowNotFound();
    return false;
  }
  view_.PushUndoRecord(command);
  SelectMatch(view_, *match);
  if (searchPanel_) {
    searchPanel_->SetText(platform::Cp932ToUtf8(state_.searchText));
    host_.PanelChanged();
  }
  return true;
}

// The dialog starts from the last search; cancelling or clearing the text leaves every state
// untouched. Validation runs before RememberSearch, so a bad expression never reaches the history.
// The panel is created once and reused by later searches.
void FindCommands::FindString() {
  SearchDialogModel model;
  model.searchText = state_.searchText;
  model.direction = settings_.direction;
  model.ignoreCase = settings_.ignoreCase;
  model.history = settings_.history.Entries();
  if (!host_.RunSearchDialog(model) || model.searchText.empty()) return;
  if (!MakeSearch(model.searchText, model.ignoreCase)) return;
  RememberSearch(model.searchText, model.direction, model.ignoreCase);
  if (!searchPanel_) searchPanel_ = std::make_unique<SearchPanelModel>(*this);
  searchPanel_->SetText(platform::Cp932ToUtf8(state_.searchText));
  host_.ShowSearchPanel(*searchPanel_);
  SearchFromCursor(state_.direction, cmd::kFindString);
}

// With nothing searched yet the dialog runs instead, and the result is false even if that dialog's
// search found a match.
bool FindCommands::FindNext() {
  if (state_.searchText.empty()) {
    FindString();
    return false;
  }
  settings_.history.Add(state_.searchText);
  return SearchFromCursor(state_.direction, cmd::kFindNext);
}

// Only state_.direction changes; the remembered setting keeps the direction chosen in the dialog.
bool FindCommands::SearchAgain(SearchDirection direction) {
  if (state_.searchText.empty()) return false;
  state_.direction = direction;
  return SearchFromCursor(direction, cmd::kFindNext);
}

// Destroying the model ends the panel's life as FindHost describes; the host is told so it can
// refresh.
void FindCommands::CloseSearchPanel() {
  searchPanel_.reset();
  host_.PanelChanged();
}

void FindCommands::CloseReplacePanel() {
  replacePanel_.reset();
  host_.PanelChanged();
}

// As in FindString, a cancelled or empty dialog changes nothing. The validated search is moved
// into a new panel model, which replaces any open one, and the undo record is pushed before Start
// selects the first match.
void FindCommands::ReplaceString() {
  ReplaceDialogModel model;
  model.searchText = state_.searchText;
  model.replacement = state_.replacement;
  model.direction = settings_.direction;
  model.ignoreCase = settings_.ignoreCase;
  model.history = settings_.history.Entries();
  if (!host_.RunReplaceDialog(model) || model.searchText.empty()) return;
  std::optional<TextSearch> search = MakeSearch(model.searchText, model.ignoreCase);
  if (!search) return;
  RememberSearch(model.searchText, model.direction, model.ignoreCase);
  state_.replacement = model.replacement;
  view_.PushUndoRecord(cmd::kReplaceString);
  replacePanel_ = std::make_unique<ReplacePanelModel>(view_, std::move(*search), model.replacement,
                                                      model.direction);
  replacePanel_->Start();
  host_.ShowReplacePanel(*replacePanel_);
}

// Skips empty ranges: with no lines, Count() - 1 gives Repaint(0, -1), which repaints nothing.
void FindCommands::Repaint(int32_t first, int32_t last) {
  if (first <= last) host_.MarksChanged(first, last);
}

// Does nothing when the view has no current line.
void FindCommands::ToggleMarkAtCursor() {
  CUmeStringList::Node* line = view_.lines().CurrentLine();
  if (line == nullptr) return;
  view_.PushUndoRecord(cmd::kToggleMark);
  ToggleMark(*line);
  const int32_t index = view_.lines().CurrentLineIndex();
  Repaint(index, index);
}

// Cancelling or choosing nothing leaves the cursor and undo history alone; otherwise the cursor
// goes to column 0 of the chosen line.
void FindCommands::ShowMarkList() {
  MarkListModel model(view_.lines(), view_.lines().CurrentLineIndex());
  if (!host_.RunMarkListDialog(model)) return;
  const std::optional<LineRef> chosen = model.Chosen();
  if (!chosen) return;
  view_.PushUndoRecord(cmd::kMarkList);
  view_.ClearSelection();
  view_.MoveCursorTo({chosen->index, 0});
}

// The mark case option is written to the store only when the dialog changed it. An empty string
// clears every mark, and repaints only when at least one mark was removed.
void FindCommands::MarkSearchedLines() {
  SearchMarkDialogModel model;
  model.searchText = state_.searchText;
  model.ignoreCase = settings_.markIgnoreCase;
  if (!host_.RunSearchMarkDialog(model)) return;
  if (model.ignoreCase != settings_.markIgnoreCase) {
    settings_.markIgnoreCase = model.ignoreCase;
    if (store_ != nullptr) WriteMarkCase(*store_, model.ignoreCase);
  }
  CUmeDList& lines = view_.lines();
  if (model.searchText.empty()) {
    if (ClearAllMarks(lines) > 0) Repaint(0, lines.Count() - 1);
    return;
  }
  std::optional<TextSearch> search = MakeSearch(model.searchText, model.ignoreCase);
  if (!search) return;
  settings_.history.Add(model.searchText);
  view_.PushUndoRecord(cmd::kMarkSearchedLines);
  if (MarkMatchingLines(lines, *search) > 0) Repaint(0, lines.Count() - 1);
}

// The warning about no marked line comes before any dialog. The chosen folder is remembered before
// the write, so it is kept even when writing fails and the error is reported.
void FindCommands::WriteMarkedLinesToFile() {
  CUmeDList& lines = view_.lines();
  if (!HasMarkedLine(lines)) {
    prompt_.Message(platform::MessageKind::Warning, kMsgNoMarkedLine);
    return;
  }
  platform::FilePathRequest request;
  request.save = true;
  request.title = std::string(kWriteMarkedDialogTitle);
  request.filter = std::string(kTextFileFilter);
  if (store_ != nullptr) request.initialPath = ReadDialogFolder(*store_, kWriteTextSection);
  const std::optional<std::string> path = prompt_.AskFilePath(request);
  if (!path || path->empty()) return;
  if (store_ != nullptr) {
    WriteDialogFolder(*store_, kWriteTextSection, platform::DirectoryOf(*path));
  }
  const platform::FileStatus status = WriteMarkedLines(fs_, *path, lines);
  if (!status.ok()) platform::FileErrorReport(prompt_, status);
}

// Changed outline settings are stored even when the dialog closes without a chosen line.
void FindCommands::OutlineJump() {
  OutlineJumpModel model(view_.lines(), settings_.outlineMarkers, settings_.outlineRank,
                         view_.lines().CurrentLineIndex());
  if (!host_.RunOutlineJumpDialog(model)) return;
  if (model.SettingsChanged()) {
    settings_.outlineMarkers = model.Markers();
    settings_.outlineRank = model.Rank();
    if (store_ != nullptr) WriteOutlineSettings(*store_, settings_);
  }
  const std::optional<LineRef> chosen = model.Chosen();
  if (!chosen) return;
  view_.PushUndoRecord(cmd::kOutlineJump);
  view_.ClearSelection();
  view_.MoveCursorTo({chosen->index, 0});
}

// The file dialog opens in the last dictionary folder when one is stored, else on the bare default
// name. The options dialog runs before the file is read, so a missing or unreadable file is
// reported only afterwards.
void FindCommands::DictionaryReplace() {
  platform::FilePathRequest request;
  request.title = std::string(kDictionaryOpenTitle);
  request.filter = std::string(kDictionaryFilter);
  const std::string folder = store_ != nullptr ? ReadDialogFolder(*store_, kDicRepSection) : "";
  request.initialPath = folder.empty() ? std::string(kDictionaryDefaultName)
                                       : platform::JoinPath(folder, kDictionaryDefaultName);
  const std::optional<std::string> path = prompt_.AskFilePath(request);
  if (!path || path->empty()) return;
  if (store_ != nullptr) WriteDialogFolder(*store_, kDicRepSection, platform::DirectoryOf(*path));

  DictionaryOptionsModel options(foundSetAvailable_);
  if (!host_.RunDictionaryOptionsDialog(options)) return;
  const std::optional<Dictionary> dictionary = ReadDictionaryFile(fs_, *path);
  if (!dictionary) {
    prompt_.Message(platform::MessageKind::Warning, kMsgFileNotFound);
    return;
  }
  if (options.target == DictionaryTarget::FoundSet &&
      options.IsEnabled(DictionaryTarget::FoundSet)) {
    foundSetReplacer_(*dictionary);
    return;
  }
  // The record being edited: every occurrence is replaced through the view, one undo step each,
  // pair after pair from the top of the body.
  const TextPos cursor = view_.Cursor();
  for (const DictionaryPair& pair : dictionary->pairs) {
    TextSearch search(pair.search, false, false);
    std::optional<TextMatch> match = FindFrom(view_, search, {0, 0}, SearchDirection::Down, false);
    while (match) {
      if (!view_.ReplaceText(ToTextPos(match->start), ToTextPos(match->end), pair.replacement,
                             cmd::kReplace)) {
        break;  // refused by the line limit (the view has said so)
      }
      match = FindFrom(view_, search, view_.Cursor(), SearchDirection::Down, false);
    }
  }
  view_.MoveCursorTo(cursor);
}

// The triangle is a literal, case-sensitive search that never uses the extended mode. Not-found
// always goes to a message box, even while a search panel is open.
void FindCommands::JumpToTriangle(bool down) {
  TextSearch search(platform::Cp932Literal("▼"), false, false);
  // Downward the "▼" at the cursor itself is skipped, or the jump could never leave it.
  const std::optional<TextMatch> match =
      FindFrom(view_, search, view_.Cursor(),
               down ? SearchDirection::Down : SearchDirection::Up, down);
  if (!match) {
    prompt_.Message(platform::MessageKind::Information, kMsgStringNotFound);
    return;
  }
  view_.PushUndoRecord(down ? cmd::kTriangleDown : cmd::kTriangleUp);
  SelectMatch(view_, *match);
}

}  // namespace kibako::editor
