// The view's tools: jumping to a line, paragraph word wrap, the marking of searched words and
// the repaint of 画面を消す.
#include "app/view_tools.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/search_settings.h"
#include "app/settings.h"
#include "app/view_settings.h"
#include "editor/marks.h"
#include "editor/text_search.h"
#include "editor/word_wrap.h"
#include "platform/file_error.h"

namespace kibako::app {

bool JumpToLineCommand(editor::EditorView& view, AppPrompt& prompt) {
  editor::CUmeDList& lines = view.lines();
  const int last = std::max(lines.Count(), 1);
  const std::optional<int> number = prompt.AskLineNumber(lines.CurrentLineIndex() + 1, last);
  if (!number) return false;
  const int target = std::clamp(*number, 1, last);
  // Recorded like a motion, so that アンドゥ walks the cursor back.
  view.PushUndoRecord(cmd::kJumpToLine);
  view.ClearSelection();
  view.MoveCursorTo({target - 1, 0});
  return true;
}

bool WordWrapCommand(editor::EditorView& view, CUmeDoc& doc, const platform::ProfileStore& profile,
                     bool wholeBody) {
  if (!ReadFlag(profile, kOptWordWrap)) return false;
  const bool justify = ReadFlag(profile, kOptJustification);
  view.ClearSelection();
  if (wholeBody) {
    editor::WordWrapBody(view.lines(), justify);
  } else {
    editor::WordWrapParagraph(view.lines(), justify);
  }
  // The formatting works on the lines directly: the ring's records of earlier edits name lines
  // and places that are gone.
  view.ClearUndo();
  doc.SetModified(true);
  // The screen row and desired column follow the cursor the formatting left.
  view.MoveCursorTo(view.Cursor());
  return true;
}

std::vector<std::string> SearchedKeysForMarks(const search::SearchKeysValues& values) {
  const search::SearchDialogInput input = search::LoadSearchKeys(values);
  std::vector<std::string> keys;
  for (int i = 0; i < search::kMaxKeys; ++i) {
    const std::string& key = input.keys[i];
    if (key.empty()) continue;
    if (search::KeyTypeOfButtonState(input.buttonStates[i]) == search::kKeyNegative) continue;
    // A date key matches the record's date, never the body's text.
    if (search::DateKeyFromDisplay(key) != key) continue;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

int32_t MarkSearchedKeyLines(CUmeDoc& doc, const platform::ProfileStore& profile) {
  if (!ReadFlag(profile, kOptMarkKeys) || !doc.HasFoundSet() || doc.IsPlaceholder()) return 0;
  const search::SearchKeysValues values = ReadSearchKeys(profile);
  const bool ignoreCase = values.dstCase == 0;
  int32_t marked = 0;
  for (const std::string& key : SearchedKeysForMarks(values)) {
    // Keys are plain strings: never read as extended expressions.
    editor::TextSearch search(key, ignoreCase, false);
    if (search.CanSearch()) marked += editor::MarkMatchingLines(doc.lines(), search);
  }
  return marked;
}

SearchedKeyMarker::SearchedKeyMarker(CUmeDoc& doc, const platform::ProfileStore& profile,
                                     std::function<void()> repaint)
    : doc_(doc), profile_(profile), repaint_(std::move(repaint)) {
  doc_.AddObserver(this);
}

SearchedKeyMarker::~SearchedKeyMarker() { doc_.RemoveObserver(this); }

void SearchedKeyMarker::OnBodyReplaced() {
  if (MarkSearchedKeyLines(doc_, profile_) > 0 && repaint_) repaint_();
}

bool ToggleMarkKeys(platform::ProfileStore& profile, platform::UserPrompt& prompt) {
  const bool on = !ReadFlag(profile, kOptMarkKeys);
  const platform::FileStatus status = WriteMarkKeys(profile, on);
  if (!status) {
    platform::FileErrorReport(prompt, status);
    return !on;
  }
  return on;
}

void RegisterViewToolCommands(CommandHandlers& handlers, editor::EditorView& view, CUmeDoc& doc,
                              AppPrompt& prompt, platform::ProfileStore& profile, ViewToolsHooks hooks) {
  auto repaint = std::make_shared<std::function<void()>>(std::move(hooks.repaint));
  const auto Repaint = [repaint] {
    if (*repaint) (*repaint)();
  };
  editor::EditorView* v = &view;
  CUmeDoc* d = &doc;
  AppPrompt* p = &prompt;
  platform::ProfileStore* s = &profile;
  handlers.Register(cmd::kJumpToLine, [v, p, Repaint](const CommandCall&) {
    if (JumpToLineCommand(*v, *p)) Repaint();
    return CommandOutcome::Done;
  });
  for (const int id : {cmd::kWordWrap, cmd::kWordWrapParagraph}) {
    handlers.Register(id, [v, d, s, id, Repaint](const CommandCall&) {
      if (WordWrapCommand(*v, *d, *s, id == cmd::kWordWrap)) Repaint();
      return CommandOutcome::Done;
    });
  }
  handlers.Register(cmd::kMarkSearchedKeys, [d, p, s, Repaint](const CommandCall&) {
    // Turned on while a found record is shown, its lines are marked at once.
    if (ToggleMarkKeys(*s, *p) && MarkSearchedKeyLines(*d, *s) > 0) Repaint();
    return CommandOutcome::Done;
  });
  handlers.Register(cmd::kClearScreen, [Repaint](const CommandCall&) {
    Repaint();
    return CommandOutcome::Done;
  });
}

}  // namespace kibako::app
