// The title list model: lines with kind tags, pages, removal and restore, narrowing and OK.
#include "search/title_list_model.h"

#include <algorithm>
#include <new>

#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/data_search_messages.h"

namespace kibako::search {

// A deleted record is tagged Deleted whatever its content; otherwise text splits on whether the
// attachment list is empty, and non-text splits on the encrypted flag.
RecordKind KindOf(const storage::DataRecord& record, bool deleted) {
  if (deleted) return RecordKind::Deleted;
  if (record.IsText()) return record.attachments.empty() ? RecordKind::Text : RecordKind::TextWithAttachments;
  return record.IsEncrypted() ? RecordKind::Encrypted : RecordKind::Binary;
}

std::string_view KindTag(RecordKind kind) {
  switch (kind) {
    case RecordKind::Deleted: return msg::kTagDeleted;
    case RecordKind::Text: return msg::kTagText;
    case RecordKind::TextWithAttachments: return msg::kTagTextAttached;
    case RecordKind::Encrypted: return msg::kTagEncrypted;
    case RecordKind::Binary: return msg::kTagBinary;
  }
  // Reached only for a value outside the five enumerators; it falls back to the plain text tag.
  return msg::kTagText;
}

bool TitleListModel::Load(storage::CKibFile& file, platform::UserPrompt& prompt) {
  // A non-empty found set is listed in found-set order; otherwise every record is listed, numbered
  // 1..Count().
  const size_t n = file.FoundCount() != 0 ? file.FoundCount() : file.Count();
  // The limit is checked before reserving or reading, so a list that is too large costs no record
  // reads.
  if (n >= kMaxEntries) {
    prompt.Message(platform::MessageKind::Warning, msg::kTooManyRecords);
    return false;
  }
  std::vector<TitleListEntry> entries;
  try {
    entries.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const uint16_t number =
          file.FoundCount() != 0 ? file.foundSet().data()[i] : static_cast<uint16_t>(i + 1);
      storage::DataRecord record;
      bool deleted = false;
      // ReadRecord shows its own message, so a failed read fails the load without a second one.
      if (!file.ReadRecord(number, &record, &deleted)) return false;
      entries.push_back(TitleListEntry{number, KindOf(record, deleted), std::move(record.title), i});
    }
  } catch (const std::bad_alloc&) {
    prompt.Message(platform::MessageKind::Warning, msg::kOutOfMemory);
    return false;
  }
  return Load(std::move(entries), prompt);
}

bool TitleListModel::Load(std::vector<TitleListEntry> entries, platform::UserPrompt& prompt) {
  if (entries.size() >= kMaxEntries) {
    prompt.Message(platform::MessageKind::Warning, msg::kTooManyRecords);
    return false;
  }
  // Places are renumbered 0..size-1 whatever the caller passed, because RestoreLast's binary
  // search needs ascending orders.
  for (size_t i = 0; i < entries.size(); ++i) entries[i].order = i;
  entries_ = std::move(entries);
  // Removals of an earlier list are dropped, so RestoreLast can never insert a line from another
  // set.
  removed_.clear();
  removedAny_ = false;
  return true;
}

std::string TitleListModel::LineAt(size_t index) const {
  const TitleListEntry& e = entries_[index];
  // For record 42 the line begins "00042 ", followed by the tag converted to CP932 and then the
  // title.
  return platform::Printf("%05u ", unsigned{e.number}) + platform::Cp932Literal(KindTag(e.kind)) + e.title;
}

bool TitleListModel::Remove(const std::vector<size_t>& indexes, platform::UserPrompt& prompt) {
  // The limit applies to the lines left now, not to how many are being removed.
  if (entries_.size() >= kMaxNarrowable) {
    prompt.Message(platform::MessageKind::Warning, msg::kCannotNarrowByTitle);
    return false;
  }
  std::vector<size_t> sorted = indexes;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  while (!sorted.empty() && sorted.back() >= entries_.size()) sorted.pop_back();
  if (sorted.empty()) return false;
  // From the last index down, so earlier indexes stay valid; the first selected line is then the
  // most recently removed one.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    removed_.push_back(std::move(entries_[*it]));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  // This flag stays set even after every line is restored, so Ok still produces a found set.
  removedAny_ = true;
  return true;
}

bool TitleListModel::RestoreLast() {
  if (removed_.empty()) return false;
  TitleListEntry e = std::move(removed_.back());
  removed_.pop_back();
  // Lines never change order, so the remaining ones stay sorted by their original places.
  auto at = std::lower_bound(entries_.begin(), entries_.end(), e.order,
                             [](const TitleListEntry& x, size_t order) { return x.order < order; });
  // lower_bound finds the first line with a larger original place, and the restored line goes
  // before it.
  entries_.insert(at, std::move(e));
  return true;
}

std::optional<std::vector<uint16_t>> TitleListModel::Narrow(const std::vector<size_t>& selected,
                                                            platform::UserPrompt& prompt) const {
  std::vector<size_t> sorted = selected;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  while (!sorted.empty() && sorted.back() >= entries_.size()) sorted.pop_back();
  if (sorted.empty()) return std::nullopt;
  // The capacity is checked on the deduplicated, in-range selection.
  if (sorted.size() > storage::FoundSet::kCapacity) {
    prompt.Message(platform::MessageKind::Warning, msg::kCannotNarrowByTitle);
    return std::nullopt;
  }
  std::vector<uint16_t> numbers;
  numbers.reserve(sorted.size());
  // Since the indexes are sorted, the numbers come out in list order.
  for (size_t i : sorted) numbers.push_back(entries_[i].number);
  return numbers;
}

TitleListModel::Closing TitleListModel::Ok(size_t cursor) const {
  Closing c;
  if (removedAny_) {
    std::vector<uint16_t> numbers;
    numbers.reserve(entries_.size());
    for (const TitleListEntry& e : entries_) numbers.push_back(e.number);
    c.foundSet = std::move(numbers);
  }
  if (!entries_.empty()) c.recordToShow = entries_[std::min(cursor, entries_.size() - 1)].number;
  return c;
}

void SetFoundSet(storage::FoundSet& found, const std::vector<uint16_t>& numbers) {
  // Numbers beyond the capacity are dropped without a message, and the found count is set to the
  // number actually copied.
  const size_t n = std::min<size_t>(numbers.size(), storage::FoundSet::kCapacity);
  std::copy(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(n), found.data());
  found.SetFoundCount(static_cast<uint16_t>(n));
}

}  // namespace kibako::search
