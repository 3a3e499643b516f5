// The dictionary batch replace over every record of the found set ("該当ﾃﾞｰﾀを対象"), and its
// binding to the find commands of the editing view.
#pragma once

#include <functional>
#include <memory>

#include "app/app_prompt.h"
#include "app/document.h"
#include "editor/dictionary_replace.h"
#include "editor/find_commands.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// The summary shown when the batch replace ends: records whose text changed and were saved,
// records of the found set visited. %u, %u.
inline constexpr char kMsgFoundSetReplaced[] = "該当データ %u 件中 %u 件の本文を置換しました。";
// Added to the summary when records with replacements were left unchanged (in use by another
// user, too large for the editor afterwards, or a failed save). %u.
inline constexpr char kMsgFoundSetReplaceSkipped[] = "\n置換できなかったデータ：%u 件";
// Added when the user stopped the replace before its end.
inline constexpr char kMsgFoundSetReplaceStopped[] = "\n(途中で中止しました)";

// What ReplaceInFoundSet did.
struct FoundSetReplaceResult {
  bool started = false;    // the quit request and the changed record's question were passed
  unsigned visited = 0;    // records of the found set looked at
  unsigned changed = 0;    // records saved with their replacements
  unsigned skipped = 0;    // records with replacements that were left as they were
  bool stopped = false;    // the progress was stopped, or a save failed
};

// Applies `dictionary` to the stored body of every text record of the found set, in found-set
// order. An exclusive operation: the quit request and the changed record's question come first
// (see ExclusiveDocumentOperation); without a found state, a writable data file or a pair,
// nothing happens. Binary, encrypted and deleted records are passed over. A record whose text
// changes is saved under the write lock with its update date and a new signature; one that
// another user is editing, or whose new text the editor could not show whole, is left as it was.
// A failed save (already shown) ends the run. `progress` counts records; a stop ends the run with
// the records done so far kept. The summary (kMsgFoundSetReplaced ...) is shown at the end, and
// the document shows its current record again as stored now.
FoundSetReplaceResult ReplaceInFoundSet(CUmeDoc& doc, AppPrompt& prompt,
                                        const editor::Dictionary& dictionary,
                                        platform::Progress& progress,
                                        DocumentClock& clock = DocumentClock::System());

// Makes a progress for one run (a progress dialog in the window); null: no progress is shown.
using ProgressFactory = std::function<std::unique_ptr<platform::Progress>()>;

// Gives `commands` the batch replace over the document's found set, offered (available) only
// while the document is in the found state on a writable data file. The availability is taken
// now: call again when the found state may have changed, e.g. just before running 311, or use
// FoundSetReplaceBinding. Requires: doc, commands and prompt outlive the binding.
void BindFoundSetReplace(CUmeDoc& doc, editor::FindCommands& commands, AppPrompt& prompt,
                         ProgressFactory makeProgress = {});

// Keeps the binding of BindFoundSetReplace current: binds at once and again whenever the
// document's title (which shows the found state) changes; unbinds on destruction.
class FoundSetReplaceBinding final : public DocumentObserver {
 public:
  FoundSetReplaceBinding(CUmeDoc& doc, editor::FindCommands& commands, AppPrompt& prompt,
                         ProgressFactory makeProgress = {});
  ~FoundSetReplaceBinding() override;
  FoundSetReplaceBinding(const FoundSetReplaceBinding&) = delete;
  FoundSetReplaceBinding& operator=(const FoundSetReplaceBinding&) = delete;

  void OnTitleChanged(const std::string& title) override;
  void OnBodyReplaced() override;

 private:
  void Refresh();

  CUmeDoc& doc_;
  editor::FindCommands& commands_;
  AppPrompt& prompt_;
  ProgressFactory makeProgress_;
  bool available_ = false;
};

}  // namespace kibako::app
