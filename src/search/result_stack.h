// The saved search results of a data file: a stack of up to seven found sets in the ".STK" file
// beside it, pushed by "検索結果の保存" and popped by "検索結果の呼び出し".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/user_prompt.h"
#include "storage/kib_index_file.h"

namespace kibako::search {

// The header at offset 0 of the file (integers little-endian):
//   offset  size  content
//   0       2     top: index of the newest level, signed; -1 when the stack is empty
//   2       28    offset[7]: uint32 file offset of each level's record list
//   30      14    size[7]: uint16 byte length of each level's list (2 x records)
//   44      14    current[7]: uint16 current index in the found set when the level was saved
//   58      ...   the lists, uint16 record numbers, appended in the order of saving
// A popped level's bytes stay in the file; a later push appends after the end of the file.
struct ResultStackHeader {
  static constexpr size_t kBytes = 58;
  static constexpr int kLevels = 7;
  int16_t top = -1;
  std::array<uint32_t, kLevels> offset{};
  std::array<uint16_t, kLevels> size{};
  std::array<uint16_t, kLevels> current{};

  void EncodeTo(uint8_t* bytes) const;
  void DecodeFrom(const uint8_t* bytes);
  // True when top lies in -1..6 and every held level's list lies inside a file of fileSize
  // bytes, after the header.
  bool IsValid(uint64_t fileSize) const;
};

// The stack file of a data file: its path with the extension replaced by ".STK".
std::string ResultStackPathOf(const std::string& dataFilePath);

// Pushes the found set with the caller's current index. Without a found set: "データが絞りこまれて
// いません". With seven levels held: "７つ以上の検索結果は保存できません。". Otherwise asks (caption
// "検索結果の保存", the level number 1..7 and the record count, "検索結果を保存してよろしいですか？");
// on OK appends the list, then rewrites the header. A missing file is created empty first. False
// when nothing was pushed (file errors shown through FileErrorReport, a damaged file refused with
// a message and left as it is).
bool PushSearchResult(platform::FileSystem& fs, platform::UserPrompt& prompt, const std::string& stkPath,
                      const storage::FoundSet& found, uint16_t currentIndex);

struct PoppedResult {
  uint16_t count = 0;         // records now in the found set
  uint16_t currentIndex = 0;  // as saved with the level
};

// Pops the newest level into the found set. Empty stack: "検索結果は保存されていません。".
// Otherwise asks (caption "検索結果の呼び出し", the levels held and the level's record count,
// "保存結果を呼び出しますか？"); on OK reads the level's list, rewrites the header with top - 1,
// then sets the found set (at most its capacity). nullopt when nothing was popped; the found set
// is then unchanged.
std::optional<PoppedResult> PopSearchResult(platform::FileSystem& fs, platform::UserPrompt& prompt,
                                            const std::string& stkPath, storage::FoundSet& found);

}  // namespace kibako::search
