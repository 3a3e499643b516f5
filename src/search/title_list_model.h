// The title list ("表題一覧") as a model: one line per record of the current set with its kind
// tag, removal of lines and their restoration, narrowing by the selected lines, and OK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_prompt.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"

namespace kibako::search {

enum class RecordKind { Deleted, Text, TextWithAttachments, Encrypted, Binary };

// The kind of a record as the list tags it.
RecordKind KindOf(const storage::DataRecord& record, bool deleted);
// The tag text (UTF-8): "削除　　  [", "文書　　  [", "文書(添付)[", "暗号　　  [", "バイ　　  [".
std::string_view KindTag(RecordKind kind);

struct TitleListEntry {
  uint16_t number = 0;
  RecordKind kind = RecordKind::Text;
  std::string title;  // CP932
  size_t order = 0;   // the line's place in the list as loaded
};

class TitleListModel {
 public:
  static constexpr size_t kPageSize = 6480;         // entries are held a page at a time
  static constexpr size_t kMaxEntries = 64799;      // lists of this many or more are refused
  static constexpr size_t kMaxNarrowable = 32766;   // removal is refused from this many on

  // Loads the current set: the found set, or all records in number order. Refused with
  // "処理できるデータ数の限界を越えています" from 64799 records on, "メモリが足りません" when memory
  // runs out; a record that cannot be read fails the load (the engine has reported it).
  bool Load(storage::CKibFile& file, platform::UserPrompt& prompt);
  // Loads given entries (their order fields are set to their places).
  bool Load(std::vector<TitleListEntry> entries, platform::UserPrompt& prompt);

  size_t Count() const { return entries_.size(); }
  size_t PageCount() const { return (entries_.size() + kPageSize - 1) / kPageSize; }
  const TitleListEntry& At(size_t index) const { return entries_[index]; }
  // The line shown: "%05u " + kind tag + title, as CP932.
  std::string LineAt(size_t index) const;

  // "ﾘｽﾄから削除(D)": removes the lines at the given indexes. Refused with
  // "31000件以上のデータを表題で絞りこむことはできません" while the list holds 32766 lines or more.
  bool Remove(const std::vector<size_t>& indexes, platform::UserPrompt& prompt);
  // "ﾘｽﾄへ復元(R)": puts the most recently removed line back in its place; false when none.
  bool RestoreLast();
  bool CanRestore() const { return !removed_.empty(); }
  bool linesRemoved() const { return removedAny_; }

  // "絞り込み(G)": the record numbers of the selected lines in list order, which become the found
  // set; nullopt when nothing is selected, or (with the removal message) when more are selected
  // than a found set holds.
  std::optional<std::vector<uint16_t>> Narrow(const std::vector<size_t>& selected,
                                              platform::UserPrompt& prompt) const;

  // OK: when lines were removed, the remaining lines in list order become the found set; the
  // record of the line under the cursor is shown (0 when the list is empty).
  struct Closing {
    std::optional<std::vector<uint16_t>> foundSet;
    uint16_t recordToShow = 0;
  };
  Closing Ok(size_t cursor) const;

 private:
  std::vector<TitleListEntry> entries_;
  std::vector<TitleListEntry> removed_;  // most recent last
  bool removedAny_ = false;
};

// Replaces the found set with the given numbers (at most its capacity).
void SetFoundSet(storage::FoundSet& found, const std::vector<uint16_t>& numbers);

}  // namespace kibako::search
