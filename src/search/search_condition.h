// One data search run: its condition as the search dialog builds it, and the remembered keys of
// the last search as the settings store them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kibako::search {

inline constexpr int kMaxKeys = 14;
inline constexpr size_t kMaxKeyBytes = 64;
inline constexpr uint16_t kMaxHits = 32766;
inline constexpr int kMaxKeyFeatures = 128;

// SearchCondition::flags: exactly one method bit and one target bit.
inline constexpr uint32_t kMethodFast = 0x01;      // 索引検索<高速>
inline constexpr uint32_t kMethodNormal = 0x02;    // 索引検索<普通>
inline constexpr uint32_t kMethodFullText = 0x04;  // 全文検索
inline constexpr uint32_t kMethodMask = 0x07;
inline constexpr uint32_t kTargetAll = 0x08;
inline constexpr uint32_t kTargetAdd = 0x10;
inline constexpr uint32_t kTargetNarrow = 0x20;
inline constexpr uint32_t kTargetMask = 0x38;

// Key types; the dialog's type button states 0, 1, 2 map to ordinary, priority, negative.
inline constexpr int kKeyPriority = 1;
inline constexpr int kKeyNegative = 2;
inline constexpr int kKeyOrdinary = 4;
int KeyTypeOfButtonState(int state);  // 0 -> 4, 1 -> 1, 2 -> 2 (anything else -> 4)
int ButtonStateOfKeyType(int type);   // the reverse

// Told of the running hit count and the percentage done (0..100) while a search runs.
class SearchMeter {
 public:
  virtual ~SearchMeter() = default;
  virtual void Notify(uint16_t hits, int percent) = 0;
};

// One search run. The dialog fills flags .. requiredMatches and strict; PrepareSearchKeys fills
// the rest. The found set itself is not held here: the engine works on the file's FoundSet.
struct SearchCondition {
  uint32_t flags = kMethodFast | kTargetAll;
  uint32_t caseSensitive = 0;
  std::array<std::string, kMaxKeys> keys;  // CP932; non-empty keys first
  std::array<int, kMaxKeys> keyTypes{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  uint16_t keyCount = 0;
  uint16_t requiredMatches = 0;
  uint16_t maxHits = kMaxHits;
  std::array<uint16_t, kMaxKeys> keyHash{};
  uint16_t countPriority = 0;
  uint16_t countNegative = 0;
  uint16_t countOrdinary = 0;
  std::array<std::array<uint16_t, kMaxKeyFeatures>, kMaxKeys> keyFeatures{};
  std::array<uint16_t, kMaxKeys> keyFeatureCount{};
  uint32_t strict = 0;
  SearchMeter* meter = nullptr;  // may be null; not owned

  // Set by PrepareSearchKeys.
  bool patternMode = false;  // every key is an extended expression
  bool foldCase = false;     // keys are upper case and record text is folded to upper case

  uint32_t Method() const { return flags & kMethodMask; }
  uint32_t Target() const { return flags & kTargetMask; }
};

// What the search dialog hands over when "検索(S)" is pressed.
struct SearchDialogInput {
  std::array<std::string, kMaxKeys> keys;  // CP932 as in the fields (date keys in display form)
  std::array<int, kMaxKeys> buttonStates{};  // 0 ordinary, 1 優, 2 否
  int method = 0;          // 0 fast, 1 normal, 2 full text (the SType order)
  int target = 0;          // 0 all, 1 narrow, 2 add (the DType order)
  int requiredIndex = 1;   // the "一致数(N)" item, 0..14
  bool caseSensitive = true;
  bool strict = true;
};

// The `SearchKeys` section: Key1..Key14 ("" or the key text + ",0" / ",1" / ",2"), NKeys,
// Exact, DstCase, SType, DType. The caller reads and writes the profile; these are its values
// with their defaults.
struct SearchKeysValues {
  std::array<std::string, kMaxKeys> keys;  // stored form, CP932
  int nKeys = 1;
  int exact = 1;
  int dstCase = 1;
  int sType = 0;
  int dType = 0;
};

// A keyword field text in the 18-byte display form of a date ("日付" YYYY "年" MM "月" DD "日")
// converted to ESC + YYYYMMDD; any other text unchanged.
std::string DateKeyFromDisplay(std::string_view fieldText);
// The display form of a date keyword (ESC + 8 digits); any other text unchanged.
std::string DisplayOfDateKey(std::string_view key);

// Builds the condition from the dialog: method and target bits (the target forced to all
// without a found set), the keys with empty ones removed (later keys and their types move up),
// date fields converted, keyCount, requiredMatches = min(item, ordinary keys), at least 1 when
// there is an ordinary key, maxHits 32766.
SearchCondition BuildSearchCondition(const SearchDialogInput& input, bool hasFoundSet);

// The values stored for 前回(Z): the dialog's fields as entered.
SearchKeysValues StoreSearchKeys(const SearchDialogInput& input);
// The dialog's fields from stored values (a stored key without a valid ",n" suffix is taken
// whole as an ordinary key; out-of-range numbers fall back to their defaults).
SearchDialogInput LoadSearchKeys(const SearchKeysValues& values);

}  // namespace kibako::search
