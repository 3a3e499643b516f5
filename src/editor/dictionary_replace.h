// The batch replace driven by a dictionary file (.ADC): reading the dictionary, applying it to a
// text, and the dialog that chooses what it applies to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace kibako::editor {

// One line of a dictionary: a search string, a comma, and its replacement (the first comma
// separates them; the replacement may hold more commas). CP932 bytes.
struct DictionaryPair {
  std::string search;
  std::string replacement;
};

struct Dictionary {
  std::vector<DictionaryPair> pairs;  // in file order; applied in this order
};

// The dictionary in a file's bytes. Lines end in CR LF, CR or LF; 0x1A ends the text. Lines
// without a comma, empty lines and lines with an empty search string are skipped.
Dictionary ParseDictionary(std::string_view bytes);

// Files larger than this are not read as dictionaries.
inline constexpr uint64_t kMaxDictionaryBytes = 16u << 20;

// Reads and parses a dictionary file; nullopt when it cannot be opened or read, or is larger
// than kMaxDictionaryBytes (the caller shows kMsgFileNotFound).
std::optional<Dictionary> ReadDictionaryFile(platform::FileSystem& fs, const std::string& path);

// Applies every pair in order to `text` (any CP932 text, such as a stored body): each occurrence
// of the search string, from the start and never from a trail byte, is replaced; the text
// after a replacement is searched on, so a replacement is never searched again. Returns the
// number of replacements.
size_t ApplyDictionaryToText(const Dictionary& dictionary, std::string* text);

// What the batch replace applies to.
enum class DictionaryTarget {
  EditedRecord,  // 編集中のﾃﾞｰﾀのみ対象(&C)
  FoundSet,      // 該当ﾃﾞｰﾀを対象(&A)
};

// The dialog "辞書付一括置換オプション". The found set can be chosen only while the document is in
// the found state.
class DictionaryOptionsModel {
 public:
  explicit DictionaryOptionsModel(bool foundSetAvailable) : foundSetAvailable_(foundSetAvailable) {}

  bool IsEnabled(DictionaryTarget target) const {
    return target == DictionaryTarget::EditedRecord || foundSetAvailable_;
  }
  // Nothing to refuse: a disabled choice cannot be made.
  std::optional<std::string> Validate() const { return std::nullopt; }

  DictionaryTarget target = DictionaryTarget::EditedRecord;

 private:
  bool foundSetAvailable_;
};

}  // namespace kibako::editor
