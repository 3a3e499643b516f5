// Sorting by sort marks and renumbering through the index file.
#include "search/keyword_sort.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "storage/index_entry_layout.h"

namespace kibako::search {

using platform::FileErrorReport;
using platform::FileStatus;

namespace {

// Converted once on the first call and cached in a function-local static; BuildSortKey puts it
// before a mark to form the tag it looks for in keywords.
const std::string& FullWidthAt() {
  static const std::string at = platform::Cp932Literal("＠");
  return at;
}

// Each mark is accepted in its half-width ASCII form or its full-width CP932 form.
bool IsTitleMark(std::string_view mark) { return mark == "%" || mark == platform::Cp932Literal("％"); }
bool IsDateMark(std::string_view mark) { return mark == "*" || mark == platform::Cp932Literal("＊"); }

// Finds `needle` in `text` at a character start (never from a trail byte).
size_t FindAtCharacter(std::string_view text, std::string_view needle) {
  // i moves by whole characters through CharLengthAt, so a match is tried only at a character
  // start; a needle equal to a double-byte character's trail byte plus what follows is never found
  // there.
  size_t i = 0;
  while (i + needle.size() <= text.size()) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
    i += platform::CharLengthAt(text, i);
  }
  return std::string_view::npos;
}

// SafeCut trims the value to at most width bytes without splitting a character, and the fill makes
// the field exactly width bytes; a 33-byte value with a double-byte character at bytes 31..32 is
// cut to 31 bytes and gets one fill byte.
void AppendPadded(std::string& key, std::string_view value, size_t width, char fill) {
  const std::string_view cut = platform::SafeCut(value, width);
  key.append(cut);
  key.append(width - cut.size(), fill);
}

}  // namespace

bool SortRequest::HasMarks() const {
  return std::any_of(marks.begin(), marks.end(), [](const std::string& m) { return !m.empty(); });
}

std::string BuildSortKey(const storage::DataRecord& record, const SortRequest& request) {
  // std::string compares bytes as unsigned, so 0xEF sorts after most bytes ascending and 0x20
  // sorts before most bytes, which puts records without a value last in descending order.
  const char fill = request.descending ? '\x20' : '\xEF';
  std::string key;
  for (const std::string& mark : request.marks) {
    if (mark.empty()) continue;
    if (IsTitleMark(mark)) {
      // The title is padded with spaces; an empty title is all fill bytes.
      if (record.title.empty()) {
        key.append(kSortTitleWidth, fill);
      } else {
        AppendPadded(key, record.title, kSortTitleWidth, ' ');
      }
    } else if (IsDateMark(mark)) {
      // With no date keyword the default sorts last: 99999999 ascending, 00000000 descending.
      std::string date = request.descending ? "00000000" : "99999999";
      for (const std::string& k : record.keywords) {
        // A date keyword is one starting with ESC, the form DateKeyFromDisplay builds; the first
        // one wins, and a short value is padded, so ESC "202401" ascending gives "20240199".
        if (!k.empty() && k[0] == '\x1b') {
          date = k.substr(1, kSortDateWidth);
          date.resize(kSortDateWidth, request.descending ? '0' : '9');
          break;
        }
      }
      key += date;
    } else {
      // The value is the keyword's text before the tag; a keyword "ABC＠X" with mark "X" gives
      // "ABC" padded to 32 bytes, and the first keyword that holds the tag wins.
      const std::string tag = FullWidthAt() + mark;
      bool found = false;
      for (const std::string& k : record.keywords) {
        if (k.empty()) continue;
        const size_t at = FindAtCharacter(k, tag);
        if (at == std::string_view::npos) continue;
        AppendPadded(key, std::string_view(k).substr(0, at), kSortValueWidth, fill);
        found = true;
        break;
      }
      if (!found) key.append(kSortValueWidth, fill);
    }
  }
  return key;
}

SortOutcome SortCurrentSet(storage::CKibFile& file, const SortRequest& request,
                           platform::Progress& progress, std::vector<uint16_t>* order) {
  // Positions 1..ViewCount walk the current set; RecordNumberAt turns each position into a record
  // number.
  const uint16_t count = file.ViewCount();
  struct Item {
    std::string key;
    uint16_t number;
  };
  std::vector<Item> items;
  items.reserve(count);
  for (uint16_t p = 1; p <= count; ++p) {
    // Progress is checked at every eighth position; a stop returns before order is touched.
    if ((p & 7) == 0 && !progress.Step(p, count)) return SortOutcome::Stopped;
    const uint16_t number = file.RecordNumberAt(p);
    storage::DataRecord record;
    bool deleted = false;
    // A read failure ends the whole sort and leaves order as it was.
    if (!file.ReadRecord(number, &record, &deleted)) return SortOutcome::ReadFailed;
    // Deleted records are left out, so order can be shorter than count.
    if (deleted) continue;
    items.push_back(Item{BuildSortKey(record, request), number});
  }
  // A stable sort keeps equal keys in their present order in both directions (walking an
  // ascending list backwards would reverse them).
  if (request.descending) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key > b.key; });
  } else {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  }
  // The closing step reports completion; its answer is not consulted because the sort is already
  // done.
  progress.Step(count, count);
  order->clear();
  for (const Item& i : items) order->push_back(i.number);
  return SortOutcome::Sorted;
}

void SetFoundSetInOrder(storage::CKibFile& file, const std::vector<uint16_t>& order) {
  // The set is rebuilt from empty; once AddFound refuses a number, the rest of order is dropped.
  file.SetFoundCount(0);
  for (uint16_t n : order) {
    if (!file.AddFound(n)) break;
  }
}

bool WriteIndexInOrder(storage::CKibFile& file, const std::vector<uint16_t>& order) {
  platform::UserPrompt& prompt = file.prompt();
  platform::FileSystem& fs = file.fileSystem();
  const uint16_t count = file.Count();
  // Sized count + 1 so record numbers 1..count index directly; the uint32 sum cannot wrap when
  // count is 65535.
  std::vector<bool> seen(uint32_t{count} + 1, false);
  for (uint16_t n : order) {
    // A number outside 1..count returns false with no message and nothing written.
    if (n == 0 || n > count) return false;
    if (seen[n]) {
      prompt.Message(platform::MessageKind::Warning, sortmsg::kDuplicate);
      return false;
    }
    seen[n] = true;
  }
  // Numbers not in order follow in ascending number, their old positions; with count 5 and order
  // {4, 2}, full is {4, 2, 1, 3, 5}.
  std::vector<uint16_t> full = order;
  for (uint16_t n = 1; n <= count; ++n) {
    if (!seen[n]) full.push_back(n);
  }

  const std::string workPath = file.paths().base + ".$%$";
  FileStatus s;
  {
    auto work = fs.Open(workPath, platform::OpenMode::Create, &s);
    if (!work) {
      FileErrorReport(prompt, s);
      return false;
    }
    // The work file is closed before it is removed, and a failing status is reported first.
    auto fail = [&](const FileStatus& status) {
      if (!status.ok()) FileErrorReport(prompt, status);
      work.reset();
      fs.Remove(workPath);
      return false;
    };
    std::vector<uint8_t> buffer;
    buffer.reserve(size_t{256} * storage::kEntrySize);
    // The zeroed entry 0 makes full[k] land at slot k + 1, which becomes that record's new number.
    buffer.resize(storage::kEntrySize, 0);  // the reserved entry 0
    uint64_t offset = 0;
    for (uint16_t n : full) {
      storage::IndexEntry entry;
      if (!file.ReadEntry(n, &entry)) return fail({});
      const size_t at = buffer.size();
      buffer.resize(at + storage::kEntrySize);
      entry.EncodeTo(buffer.data() + at);
      // The buffer is written every 256 entries, and offset advances by the bytes written.
      if (buffer.size() >= size_t{256} * storage::kEntrySize) {
        if (!(s = work->WriteAt(offset, buffer.data(), buffer.size()))) return fail(s);
        offset += buffer.size();
        buffer.clear();
      }
    }
    if (!buffer.empty() && !(s = work->WriteAt(offset, buffer.data(), buffer.size()))) return fail(s);
    // The new index is complete and durable before it takes the old one's place.
    if (!(s = work->Sync())) return fail(s);
  }
  // The position is taken before Close so it can be restored after the reopen.
  const uint16_t position = file.Position();
  file.Close();
  s = fs.Rename(workPath, file.paths().index);
  // If the rename fails, the work file is removed and the data file reopened on the old index.
  if (!s) {
    FileErrorReport(prompt, s);
    fs.Remove(workPath);
    file.Open();
    return false;
  }
  // Syncing the directory makes the rename itself durable.
  fs.SyncDirectoryOf(file.paths().index);
  if (!file.Open()) return false;
  // The found set is emptied because its numbers belong to the old numbering.
  file.SetFoundCount(0);
  // The old position is restored only if it still lies within the current set.
  if (position != 0 && position <= file.ViewCount()) file.GoTo(position);
  return true;
}

bool WriteFoundSetOrder(storage::CKibFile& file) {
  // WriteIndexInOrder clears the found set, so a second write of the same order arrives here.
  if (file.FoundCount() == 0) {
    file.prompt().Message(platform::MessageKind::Information, sortmsg::kAlreadyWritten);
    return false;
  }
  const std::vector<uint16_t> order(file.foundSet().data(), file.foundSet().data() + file.FoundCount());
  return WriteIndexInOrder(file, order);
}

void SortDialogModel::SetMark(size_t index, std::string_view cp932) {
  // An index of 5 or more is ignored; the mark is cut to 32 bytes at a character boundary.
  if (index < kSortMarkCount) request_.marks[index] = std::string(platform::SafeCut(cp932, kSortMarkMaxBytes));
}

}  // namespace kibako::search
