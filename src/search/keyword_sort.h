// Sorting the records of the current set by sort marks (keyword values, the title, the date
// keyword), and writing an order into the index file so that the records are renumbered.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/user_prompt.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"

namespace kibako::search {

inline constexpr size_t kSortMarkCount = 5;
inline constexpr size_t kSortMarkMaxBytes = 32;
inline constexpr size_t kSortTitleWidth = 64;
inline constexpr size_t kSortDateWidth = 8;
inline constexpr size_t kSortValueWidth = 32;

// What the dialog "整列標識入力" gives. Marks are CP932 bytes; empty marks are skipped.
struct SortRequest {
  std::array<std::string, kSortMarkCount> marks;
  bool descending = false;
  bool toIndexFile = false;  // else the found set
  bool HasMarks() const;
};

// The fixed-width key of a record: one field per non-empty mark, in mark order. Records
// without a value get fill bytes (0xEF ascending, 0x20 descending) so they come last either way.
std::string BuildSortKey(const storage::DataRecord& record, const SortRequest& request);

enum class SortOutcome { Sorted, Stopped, ReadFailed };

// Reads the header of every record of the current set (the found set, or all records), skips
// deleted records, and orders the rest by key: ascending or descending, equal keys keeping
// their present relative order in both directions. Progress counts records; Step false stops.
SortOutcome SortCurrentSet(storage::CKibFile& file, const SortRequest& request,
                           platform::Progress& progress, std::vector<uint16_t>* order);

// Puts `order` into the found set (at most 32766 numbers).
void SetFoundSetInOrder(storage::CKibFile& file, const std::vector<uint16_t>& order);

// Writes a new index file whose entries are those of `order` first, then every other record in
// its old order, syncs it, puts it in place of the index file, and reopens the data file; the
// found set is cleared and the position kept. A number given twice shows "重複して索引を書き
// 込みできません。" and changes nothing; so does any failure (the old index stays).
bool WriteIndexInOrder(storage::CKibFile& file, const std::vector<uint16_t>& order);

// "整列結果の書き込み" on an engine: the found set's order made permanent. Without a found set
// shows "すでに整列の結果は書き込まれています" and returns false.
bool WriteFoundSetOrder(storage::CKibFile& file);

// The rules of the dialog "整列標識入力": marks cut to 32 bytes without splitting a character.
class SortDialogModel {
 public:
  static constexpr char kCaption[] = "整列標識入力";
  static constexpr char kHint[] = "( ％で表題、＊で日付を基準に整列 )";
  static constexpr char kAscending[] = "昇順(&N)";
  static constexpr char kDescending[] = "降順(&A)";
  static constexpr char kMemory[] = "メモリ(&M)";
  static constexpr char kFile[] = "ファイル(&F)";

  void SetMark(size_t index, std::string_view cp932);
  const SortRequest& request() const { return request_; }
  SortRequest& request() { return request_; }

 private:
  SortRequest request_;
};

namespace sortmsg {
inline constexpr char kProgressCaption[] = "索引による整列";
inline constexpr char kProgressText[] = "データを並び替えています。少々お待ちください";
inline constexpr char kInserting[] = "索引の挿入、並べ替え中";
inline constexpr char kOutput[] = "整列結果の出力中";
inline constexpr char kChgOutCaption[] = "検索結果の出力先変更";
inline constexpr char kChgOutText[] =
    "32766 以上のデータをメモリ上で並びかえることは\nできません。整列結果をファイルに出力します。";
inline constexpr char kWriteOkCaption[] = "整列結果の書き込み";
inline constexpr char kWriteOkText[] = "整列結果をインデックスファイルに書き込みます";
inline constexpr char kAlreadyWritten[] = "すでに整列の結果は書き込まれています";
inline constexpr char kDuplicate[] = "重複して索引を書き込みできません。";
}  // namespace sortmsg

}  // namespace kibako::search
