// The "文字頻度検索" dialog model and the count of a word in the records of the current set.
#include "search/char_frequency.h"

#include <cstring>

#include "platform/byte_kind.h"
#include "search/data_search.h"
#include "search/data_search_messages.h"
#include "search/search_keys.h"

namespace kibako::search {

CharFrequencyDialogModel::CharFrequencyDialogModel(const SearchKeysValues& last) {
  // Empty keys are dropped, so the choices keep the order of the stored keys that hold text.
  const SearchDialogInput in = LoadSearchKeys(last);
  for (const std::string& k : in.keys)
    if (!k.empty()) choices_.push_back(k);
}

std::string_view CharFrequencyDialogModel::Caption() { return msg::kFrequencyCaption; }
std::string_view CharFrequencyDialogModel::FieldLabel() { return msg::kFrequencyField; }

void CharFrequencyDialogModel::SetWord(std::string_view cp932) {
  word_ = std::string(platform::SafeCut(cp932, kMaxWordBytes));
}

uint32_t CountOccurrences(std::string_view text, std::string_view word) {
  // An empty word would never move pos forward, so it counts nothing instead.
  if (word.empty()) return 0;
  uint32_t n = 0;
  size_t pos = 0;
  // Walking character by character keeps every candidate on a character start.
  while (pos + word.size() <= text.size()) {
    if (std::memcmp(text.data() + pos, word.data(), word.size()) == 0) {
      ++n;
      // A match skips its whole length: "aa" in "aaaa" counts 2, not 3.
      pos += word.size();
    } else {
      // A mismatch advances one whole character (two bytes for a double-byte one), so a trail byte
      // never starts a candidate.
      pos += platform::CharLengthAt(text, pos);
    }
  }
  return n;
}

std::optional<std::vector<WordCount>> CountWord(storage::CKibFile& file, std::string_view word,
                                                bool caseSensitive, platform::Progress& progress) {
  std::vector<WordCount> counts;
  if (word.empty()) return counts;
  std::string key(word);
  if (!caseSensitive) UpperCaseCp932(key);
  const bool inFound = file.FoundCount() != 0;
  // A non-empty found set is the current set; otherwise records 1..Count() are visited.
  const uint32_t total = inFound ? file.FoundCount() : file.Count();
  std::string body;
  for (uint32_t i = 0; i < total; ++i) {
    const uint16_t number = inFound ? file.foundSet().data()[i] : static_cast<uint16_t>(i + 1);
    storage::IndexEntry entry;
    storage::DataRecord record;
    // Any failed read drops the counts so far and yields nullopt.
    if (!file.ReadEntry(number, &entry) || !file.mainFile().ParseHeader(entry.firstBlock, &record))
      return std::nullopt;
    body.clear();
    // Only text records have their body read; for others it stays empty.
    if (record.IsText() && !file.mainFile().ReadBodyText(entry.firstBlock, &body)) return std::nullopt;
    // Title, keywords and body are joined by LF, so a match crossing two fields needs a word that
    // holds LF.
    std::string texts = record.title;
    for (int k = 0; k < record.keywordCount && k < storage::kKeywordSlots; ++k) {
      texts += '\n';
      texts += record.keywords[k];
    }
    texts += '\n';
    texts += body;
    // Key and text are both upper-cased the same way, so the byte comparison ignores ASCII case.
    if (!caseSensitive) UpperCaseCp932(texts);
    const uint32_t n = CountOccurrences(texts, key);
    if (n != 0) counts.push_back(WordCount{number, n});
    // A stop returns the counts gathered so far, not nullopt.
    if ((i + 1) % 256 == 0 && !progress.Step(i + 1, total)) break;
  }
  return counts;
}

}  // namespace kibako::search
