// "文字頻度検索": the dialog's one field with its choices from the last search keys, and how
// often the entered word occurs in each record of the current set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_prompt.h"
#include "search/search_condition.h"
#include "storage/kib_file.h"

namespace kibako::search {

class CharFrequencyDialogModel {
 public:
  static constexpr size_t kMaxWordBytes = 63;

  // The drop-down of "調べる言葉(&S)": the stored keys Key1..Key14 without their ",n" suffix,
  // empty ones left out.
  explicit CharFrequencyDialogModel(const SearchKeysValues& last);
  static std::string_view Caption();
  static std::string_view FieldLabel();

  const std::vector<std::string>& Choices() const { return choices_; }
  const std::string& word() const { return word_; }
  // CP932, cut to 63 bytes without splitting a character.
  void SetWord(std::string_view cp932);

 private:
  std::vector<std::string> choices_;
  std::string word_;
};

// How often `word` (CP932) occurs in one record: in its title, its keywords and, for a text
// record, its body; occurrences start at characters and do not overlap.
struct WordCount {
  uint16_t number = 0;
  uint32_t count = 0;
};

// Counts `word` in every record of the current set (the found set, or all records), in order;
// without case distinction ASCII letters are compared in upper case. Records where it does not
// occur are left out. Progress as the search reports it (every 256 records; false stops, keeping
// the counts so far). nullopt after a reported read failure; an empty word counts nothing.
std::optional<std::vector<WordCount>> CountWord(storage::CKibFile& file, std::string_view word,
                                                bool caseSensitive, platform::Progress& progress);

// Occurrences of `word` in `text` that start at characters, not overlapping.
uint32_t CountOccurrences(std::string_view text, std::string_view word);

}  // namespace kibako::search
