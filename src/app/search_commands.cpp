// The document side of the data search: the save question, the dialogs, the run with its
// progress and offer to search again, the found state, the title list and the result stack.
#include "app/search_commands.h"

#include <algorithm>

#include "app/search_messages.h"
#include "app/search_settings.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/data_search.h"
#include "search/result_stack.h"

namespace kibako::app {

namespace {

using platform::MessageKind;

// Remembers whether the user stopped the operation.
class WatchedProgress final : public platform::Progress {
 public:
  // Once the inner progress asks to stop, the stop sticks: later steps return false even if the
  // inner one would continue.
  explicit WatchedProgress(platform::Progress& inner) : inner_(inner) {}
  bool Step(uint64_t done, uint64_t total) override {
    if (!inner_.Step(done, total)) stopped_ = true;
    return !stopped_;
  }
  bool stopped() const { return stopped_; }

 private:
  platform::Progress& inner_;
  bool stopped_ = false;
};

// Without a window-supplied runner the work runs with a progress that reports nothing and a null
// meter, which is why the work must accept a null meter.
void RunWithProgress(const SearchUi& ui, const ProgressWork& work) {
  if (ui.withProgress) {
    ui.withProgress(work);
    return;
  }
  platform::NullProgress none;
  work(none, nullptr);
}

// The common start: an open data file and the answer about a changed record.
storage::CKibFile* Start(CUmeDoc& doc) {
  // A document without a data file ends the command before any question is asked; a false
  // ConfirmLeave (cancel or failed save) ends it too.
  if (!doc.IsDataFile() || doc.file() == nullptr) return nullptr;
  if (!doc.ConfirmLeave()) return nullptr;
  return doc.file();
}

// Shows the record at `position` of the current set.
bool ShowPosition(CUmeDoc& doc, uint16_t position) {
  storage::CKibFile* file = doc.file();
  if (file == nullptr || file->ViewCount() == 0) return false;
  // Out-of-range positions are pulled into 1..ViewCount: 0 becomes 1, and 12 with 10 records shown
  // becomes 10.
  position = std::clamp<uint16_t>(position, 1, file->ViewCount());
  if (file->GoTo(position) == storage::kFailure) return false;
  doc.LoadCurrentRecord();
  doc.UpdateTitle();
  return true;
}

// What Drive runs after a step: nothing more, the search dialog, or the title list.
enum class Next { Done, Search, List };

struct Step {
  Next next = Next::Done;
  // True when the found state or the shown record changed.
  bool changed = false;
};

Step SearchOnce(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile, const SearchUi& ui) {
  storage::CKibFile* file = Start(doc);
  if (file == nullptr || !ui.searchDialog) return {};
  search::SearchDialogModel model(ReadSearchDialogSettings(profile), doc.HasFoundSet());
  // The dialog is shown again after each refusal, with the model as the user left it, until the
  // entries pass or the dialog is cancelled.
  for (;;) {
    if (!ui.searchDialog(model)) return {};
    const std::optional<std::string> refusal = ValidateSearchDialog(model);
    if (!refusal) break;
    prompt.Message(MessageKind::Warning, *refusal);
  }
  const search::SearchDialogModel::Accepted accepted = model.Accept();
  // The keys and options are written before the search runs, so they are kept even when the search
  // fails or finds nothing.
  WriteSearchKeys(profile, accepted.store);
  WriteInt(profile, kOptListAfterSearch, accepted.listAfterSearch ? 1 : 0);
  WriteInt(profile, kKibOptBinSearchOpt, accepted.binarySearch);

  search::SearchOptions options;
  options.binarySearch = accepted.binarySearch;
  const search::SearchCondition& condition = accepted.condition;
  // An add reports the old set with the new hits; only new ones count as found.
  const uint16_t oldCount = condition.Target() == search::kTargetAdd ? file->FoundCount() : 0;
  uint32_t method = condition.Method();
  uint16_t result = 0;
  for (;;) {
    search::SearchCondition c = condition;
    // Each run uses a copy of the condition with only its method bits replaced by the method
    // chosen for this round.
    c.flags = (condition.flags & ~search::kMethodMask) | method;
    bool stopped = false;
    RunWithProgress(ui, [&](platform::Progress& progress, search::SearchMeter* meter) {
      WatchedProgress watched(progress);
      c.meter = meter;
      result = search::Search(*file, c, watched, options);
      stopped = watched.stopped();
    });
    // The beep comes after every run, including a failed one.
    prompt.Beep();
    if (result == storage::kFailure) return {};
    if (result > oldCount) break;
    // A stopped run, or a full-text search that found nothing, is not offered a retry.
    if (stopped || method == search::kMethodFullText) return {};
    const std::optional<uint32_t> again = search::AskSearchAgain(prompt, method);
    if (!again) return {};
    method = *again;
  }
  // The set is only entered here, after a run that added hits, so every earlier return leaves the
  // found set and the shown record as they were.
  if (!doc.EnterFoundState(result)) return {};
  return {accepted.listAfterSearch ? Next::List : Next::Done, true};
}

// Makes `numbers` the found set and shows `toShow` (or the first of them).
bool ApplyFoundSet(CUmeDoc& doc, const std::vector<uint16_t>& numbers, uint16_t toShow) {
  storage::CKibFile* file = doc.file();
  search::SetFoundSet(file->foundSet(), numbers);
  // When the requested record is not in the new set, the first position of the set is shown
  // instead.
  if (!ShowRecord(doc, toShow)) return ShowPosition(doc, 1);
  return true;
}

Step ListOnce(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile, const SearchUi& ui) {
  storage::CKibFile* file = doc.file();
  if (!doc.IsDataFile() || file == nullptr || !ui.titleList) return {};
  search::TitleListModel model;
  if (!model.Load(*file, prompt)) return {};
  const bool listAfterSearch = ReadFlag(profile, kOptListAfterSearch);
  bool checked = listAfterSearch;
  const TitleListChoice choice = ui.titleList(model, checked);
  // The check box setting is written only when the user changed it.
  if (checked != listAfterSearch) WriteInt(profile, kOptListAfterSearch, checked ? 1 : 0);

  switch (choice.action) {
    case TitleListChoice::Action::Cancel:
      return {};
    case TitleListChoice::Action::Search:
      return {Next::Search, false};
    case TitleListChoice::Action::Narrow: {
      // An empty narrowed list, or a declined save question, ends the step with nothing changed.
      if (choice.narrowed.empty() || !doc.ConfirmLeave()) return {};
      const search::TitleListModel::Closing closing = model.Ok(choice.cursor);
      // The record under the cursor stays shown if it survived the narrowing; otherwise the first
      // narrowed record is shown.
      const bool cursorKept = std::find(choice.narrowed.begin(), choice.narrowed.end(), closing.recordToShow) !=
                              choice.narrowed.end();
      return {Next::Done, ApplyFoundSet(doc, choice.narrowed, cursorKept ? closing.recordToShow : choice.narrowed[0])};
    }
    case TitleListChoice::Action::Ok: {
      const search::TitleListModel::Closing closing = model.Ok(choice.cursor);
      // Every line removed would leave no set to show: the set stays as it was.
      const bool narrow = closing.foundSet && !closing.foundSet->empty();
      // Without narrowing, the step ends before any save question when there is no record to show
      // or it is already the one shown.
      if (!narrow && (closing.recordToShow == 0 || closing.recordToShow == doc.CurrentRecordNumber())) return {};
      if (!doc.ConfirmLeave()) return {};
      if (narrow) return {Next::Done, ApplyFoundSet(doc, *closing.foundSet, closing.recordToShow)};
      return {Next::Done, ShowRecord(doc, closing.recordToShow)};
    }
  }
  return {};
}

bool Drive(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile, const SearchUi& ui, Next next) {
  bool changed = false;
  while (next != Next::Done) {
    // Steps can chain, search to list to search, until one returns Done; `changed` is true if any
    // step changed something.
    const Step step = next == Next::Search ? SearchOnce(doc, prompt, profile, ui) : ListOnce(doc, prompt, profile, ui);
    changed = changed || step.changed;
    next = step.next;
  }
  return changed;
}

}  // namespace

std::optional<std::string> ValidateSearchDialog(const search::SearchDialogModel& model) {
  // A single non-empty key among the kMaxKeys is enough to accept the dialog.
  for (int i = 0; i < search::kMaxKeys; ++i)
    if (!model.Key(i).empty()) return std::nullopt;
  return std::string(searchmsg::kNoKeys);
}

std::optional<std::string> SetSearchKeyText(search::SearchDialogModel& model, int i, std::string_view utf8) {
  // A read-only field ignores the text and reports no refusal.
  if (model.IsReadOnly(i)) return std::nullopt;
  const std::optional<std::string> cp932 = platform::Utf8ToCp932(utf8);
  if (!cp932) {
    const std::optional<CharWithoutCp932> bad = FindCharWithoutCp932(utf8);
    // If no single offending character can be found, the message shows "?" with U+FFFD.
    const std::string shown = bad ? bad->utf8 : std::string("?");
    const unsigned code = bad ? static_cast<unsigned>(bad->codePoint) : 0xFFFDu;
    // Fields are numbered from 1 in the message.
    return platform::Printf(searchmsg::kKeyNotInCp932, i + 1, shown.c_str(), code);
  }
  model.SetKey(i, *cp932);
  return std::nullopt;
}

bool DataSearchCommand(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile, const SearchUi& ui) {
  return Drive(doc, prompt, profile, ui, Next::Search);
}

bool TitleListCommand(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile, const SearchUi& ui) {
  return Drive(doc, prompt, profile, ui, Next::List);
}

bool ShowRecord(CUmeDoc& doc, uint16_t number) {
  storage::CKibFile* file = doc.file();
  if (file == nullptr || number == 0) return false;
  // Without a found set, the record number is itself the position, limited to the record count.
  if (file->FoundCount() == 0) return number <= file->Count() && ShowPosition(doc, number);
  const storage::FoundSet& found = file->foundSet();
  const uint16_t* begin = found.data();
  const uint16_t* end = begin + found.count();
  const uint16_t* at = std::find(begin, end, number);
  if (at == end) return false;
  // With a found set, the position is one more than the index of the first occurrence: in {7, 2,
  // 9}, record 9 is at index 2 and is shown at position 3.
  return ShowPosition(doc, static_cast<uint16_t>(at - begin + 1));
}

bool SaveSearchResultCommand(CUmeDoc& doc, AppPrompt& prompt) {
  storage::CKibFile* file = doc.file();
  if (!doc.IsDataFile() || file == nullptr) return false;
  // The position is saved only while a found set exists; otherwise 0 is pushed.
  return search::PushSearchResult(file->fileSystem(), prompt, search::ResultStackPathOf(file->paths().main),
                                  file->foundSet(), file->FoundCount() != 0 ? file->Position() : 0);
}

bool LoadSearchResultCommand(CUmeDoc& doc, AppPrompt& prompt) {
  storage::CKibFile* file = Start(doc);
  if (file == nullptr) return false;
  const std::optional<search::PoppedResult> popped = search::PopSearchResult(
      file->fileSystem(), prompt, search::ResultStackPathOf(file->paths().main), file->foundSet());
  if (!popped) return false;
  // The stack keeps the numbers of its day: records are never renumbered in it, so numbers
  // beyond the file's present count (or 0) are left out, the rest keep their order.
  storage::FoundSet& found = file->foundSet();
  uint16_t kept = 0;
  uint16_t current = popped->currentIndex;
  // Dropped numbers before the saved position move it back: with {3, 9, 5}, a count of 6 and
  // position 3 (record 5), 9 is dropped, position becomes 2, and the set {3, 5} still shows record
  // 5.
  for (uint16_t i = 0; i < found.count(); ++i) {
    const uint16_t n = found.data()[i];
    if (n == 0 || n > file->Count()) {
      if (i + 1 < popped->currentIndex && current > 1) --current;
      continue;
    }
    found.data()[kept++] = n;
  }
  found.SetFoundCount(kept);
  // When nothing is left to show, only the title is updated; the pop still counts as done.
  if (file->ViewCount() == 0) {
    doc.UpdateTitle();
    return true;
  }
  // A saved position of 0 shows the first record.
  ShowPosition(doc, current == 0 ? 1 : current);
  return true;
}

bool CharFrequencyCommand(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile,
                          const SearchUi& ui) {
  storage::CKibFile* file = doc.file();
  if (!doc.IsDataFile() || file == nullptr || !ui.charFrequencyDialog) return false;
  const search::SearchKeysValues last = ReadSearchKeys(profile);
  search::CharFrequencyDialogModel model(last);
  // Cancelling, or OK with an empty word, ends the command without counting.
  if (!ui.charFrequencyDialog(model) || model.word().empty()) return false;
  std::optional<std::vector<search::WordCount>> counts;
  RunWithProgress(ui, [&](platform::Progress& progress, search::SearchMeter*) {
    // Case is told apart exactly when the last stored search keys did.
    counts = search::CountWord(*file, model.word(), last.dstCase != 0, progress);
  });
  // When no counts are returned, nothing is reported and the command returns false.
  if (!counts) return false;
  prompt.Message(MessageKind::Information, CharFrequencyReport(*file, model.word(), *counts));
  return true;
}

std::string CharFrequencyReport(storage::CKibFile& file, std::string_view word,
                                const std::vector<search::WordCount>& counts, size_t maxLines) {
  const std::string shownWord = platform::Cp932ToUtf8(word);
  if (counts.empty()) return platform::Printf(searchmsg::kFrequencyNone, shownWord.c_str());
  uint64_t total = 0;
  for (const search::WordCount& c : counts) total += c.count;
  std::string text = platform::Printf(searchmsg::kFrequencySummary, shownWord.c_str(),
                                      static_cast<unsigned>(counts.size()), static_cast<unsigned>(total));
  std::vector<search::WordCount> order = counts;
  // The stable sort orders by count, highest first, and keeps the given order among equal counts.
  std::stable_sort(order.begin(), order.end(),
                   [](const search::WordCount& a, const search::WordCount& b) { return a.count > b.count; });
  const size_t lines = std::min(maxLines, order.size());
  for (size_t i = 0; i < lines; ++i) {
    storage::DataRecord record;
    bool deleted = false;
    // A title that cannot be read (the engine has said why) leaves the line without one.
    std::string title;
    if (file.ReadRecord(order[i].number, &record, &deleted)) title = platform::Cp932ToUtf8(record.title);
    text += "\n";
    text += platform::Printf(searchmsg::kFrequencyLine, unsigned{order[i].number}, order[i].count, title.c_str());
  }
  // Records beyond the limit are summed in one line: with 25 records and 20 lines, the extra line
  // names 5.
  if (order.size() > lines)
    text += "\n" + platform::Printf(searchmsg::kFrequencyMore, static_cast<unsigned>(order.size() - lines));
  return text;
}

}  // namespace kibako::app
