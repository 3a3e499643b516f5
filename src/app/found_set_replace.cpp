// The dictionary batch replace over the found set: each record's stored body, the dictionary,
// and a save under the write lock for every record whose text changed.
#include "app/found_set_replace.h"

#include <string>

#include "app/document_messages.h"
#include "app/share_session.h"
#include "app/sort_commands.h"
#include "editor/dlist.h"
#include "platform/text_format.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"

namespace kibako::app {

using platform::MessageKind;

namespace {

// True when `body` loads whole into lines laid out like `like`: a body the editor would cut
// short could never be edited and saved again without losing its end.
bool FitsEditor(const std::string& body, const editor::CUmeDList& like) {
  platform::SilentPrompt silent;
  editor::CUmeDList lines;
  lines.SetKinsoku(like.Kinsoku());
  lines.State().kinLeft = like.State().kinLeft;
  lines.State().kinRight = like.State().kinRight;
  lines.SetTab(like.Tab(), silent);
  lines.Relayout(like.Width(), silent);
  return lines.LoadLines(body).complete;
}

bool Available(const CUmeDoc& doc) {
  return doc.IsDataFile() && !doc.IsReferenceOnly() && doc.HasFoundSet();
}

void ShowSummary(AppPrompt& prompt, const FoundSetReplaceResult& result) {
  std::string text = platform::Printf(kMsgFoundSetReplaced, result.visited, result.changed);
  if (result.skipped != 0) text += platform::Printf(kMsgFoundSetReplaceSkipped, result.skipped);
  if (result.stopped) text += kMsgFoundSetReplaceStopped;
  prompt.Message(MessageKind::Information, text);
}

}  // namespace

FoundSetReplaceResult ReplaceInFoundSet(CUmeDoc& doc, AppPrompt& prompt,
                                        const editor::Dictionary& dictionary,
                                        platform::Progress& progress, DocumentClock& clock) {
  FoundSetReplaceResult result;
  if (dictionary.pairs.empty() || !Available(doc)) return result;
  ExclusiveDocumentOperation operation(doc, prompt);
  if (!operation.ok() || !doc.HasFoundSet()) return result;
  result.started = true;

  storage::CKibFile& file = *doc.file();
  const uint16_t position = file.Position();
  const uint16_t count = file.FoundCount();
  for (uint16_t p = 1; p <= count; ++p) {
    if (!progress.Step(p - 1, count)) {
      result.stopped = true;
      break;
    }
    // A record that cannot be reached or read has had its error shown; the others go on.
    if (file.GoTo(p) == storage::kFailure) continue;
    ++result.visited;
    if (file.IsCurrentDeleted()) continue;
    storage::DataRecord record;
    if (!file.ReadCurrentHeader(&record, true) || !record.IsText()) continue;
    std::string body;
    if (!file.ReadCurrentBodyText(&body)) continue;
    if (editor::ApplyDictionaryToText(dictionary, &body) == 0) continue;
    if (file.CurrentInUseElsewhere() || !FitsEditor(body, doc.lines())) {
      ++result.skipped;
      continue;
    }
    record.updated = clock.NowText();
    record.signature = search::BuildRecordSignature(body, record);
    WriteLockGuard writeLock(doc.share(), prompt, doc.userName());
    if (!writeLock.held()) {
      // The user gave up waiting for the write lock: the run ends here.
      ++result.skipped;
      result.stopped = true;
      break;
    }
    if (!file.SaveCurrentTextBody(true, body, record)) {
      prompt.Message(MessageKind::Warning, docmsg::kSaveFailed);
      ++result.skipped;
      result.stopped = true;
      break;
    }
    ++result.changed;
  }
  if (!result.stopped) progress.Step(count, count);

  // The document shows its record as it is stored now.
  if (position != 0) file.GoTo(position);
  doc.LoadCurrentRecord();
  doc.UpdateTitle();
  ShowSummary(prompt, result);
  return result;
}

void BindFoundSetReplace(CUmeDoc& doc, editor::FindCommands& commands, AppPrompt& prompt,
                         ProgressFactory makeProgress) {
  CUmeDoc* d = &doc;
  AppPrompt* p = &prompt;
  commands.SetFoundSetReplacer(
      [d, p, makeProgress](const editor::Dictionary& dictionary) {
        std::unique_ptr<platform::Progress> progress = makeProgress ? makeProgress() : nullptr;
        platform::NullProgress none;
        ReplaceInFoundSet(*d, *p, dictionary, progress ? *progress : none);
      },
      Available(doc));
}

FoundSetReplaceBinding::FoundSetReplaceBinding(CUmeDoc& doc, editor::FindCommands& commands,
                                               AppPrompt& prompt, ProgressFactory makeProgress)
    : doc_(doc), commands_(commands), prompt_(prompt), makeProgress_(std::move(makeProgress)) {
  BindFoundSetReplace(doc_, commands_, prompt_, makeProgress_);
  available_ = Available(doc_);
  doc_.AddObserver(this);
}

FoundSetReplaceBinding::~FoundSetReplaceBinding() {
  doc_.RemoveObserver(this);
  commands_.SetFoundSetReplacer({}, false);
}

void FoundSetReplaceBinding::Refresh() {
  // Only a change of the availability binds again: the replacer may be running right now (it
  // updates the title), and must not be replaced under itself.
  const bool available = Available(doc_);
  if (available == available_) return;
  BindFoundSetReplace(doc_, commands_, prompt_, makeProgress_);
  available_ = available;
}

void FoundSetReplaceBinding::OnTitleChanged(const std::string&) { Refresh(); }

void FoundSetReplaceBinding::OnBodyReplaced() { Refresh(); }

}  // namespace kibako::app
