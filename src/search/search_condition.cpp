// Building a search condition from the dialog's fields, and the stored form of the last keys.
#include "search/search_condition.h"

#include <algorithm>

#include "platform/byte_kind.h"
#include "platform/cp932.h"

namespace kibako::search {

// Any state other than 1 or 2 counts as ordinary.
int KeyTypeOfButtonState(int state) {
  switch (state) {
    case 1: return kKeyPriority;
    case 2: return kKeyNegative;
    default: return kKeyOrdinary;
  }
}

int ButtonStateOfKeyType(int type) {
  switch (type) {
    case kKeyPriority: return 1;
    case kKeyNegative: return 2;
    default: return 0;
  }
}

namespace {

// Each literal is converted to CP932 once and cached in a function-local static.
const std::string& DatePrefix() {
  static const std::string s = platform::Cp932Literal("日付");
  return s;
}
const std::string& DateSuffix() {
  static const std::string s = platform::Cp932Literal("日");
  return s;
}

bool IsDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string DateKeyFromDisplay(std::string_view text) {
  // Only the length, the leading "日付" (bytes 0..3) and the trailing "日" (bytes 16..17) are
  // compared; the year, month and day are taken from bytes 4..7, 10..11 and 14..15, so
  // "日付2024年03月05日" gives ESC "20240305".
  if (text.size() != 18 || text.substr(0, 4) != DatePrefix() || text.substr(16) != DateSuffix())
    return std::string(text);
  std::string key(1, '\x1B');
  key.append(text.substr(4, 4));
  key.append(text.substr(10, 2));
  key.append(text.substr(14, 2));
  return key;
}

std::string DisplayOfDateKey(std::string_view key) {
  // Needs exactly ESC plus eight digits, and rebuilds the 18-byte form with "年" and "月" between
  // the parts.
  if (key.size() != 9 || key[0] != '\x1B' || !IsDigits(key.substr(1))) return std::string(key);
  std::string out = DatePrefix();
  out.append(key.substr(1, 4));
  out += platform::Cp932Literal("年");
  out.append(key.substr(5, 2));
  out += platform::Cp932Literal("月");
  out.append(key.substr(7, 2));
  out += DateSuffix();
  return out;
}

SearchCondition BuildSearchCondition(const SearchDialogInput& input, bool hasFoundSet) {
  SearchCondition c;
  static constexpr uint32_t kMethods[] = {kMethodFast, kMethodNormal, kMethodFullText};
  static constexpr uint32_t kTargets[] = {kTargetAll, kTargetNarrow, kTargetAdd};
  // An out-of-range index is clamped, so method 5 becomes full text.
  const uint32_t method = kMethods[std::clamp(input.method, 0, 2)];
  const uint32_t target = hasFoundSet ? kTargets[std::clamp(input.target, 0, 2)] : kTargetAll;
  c.flags = method | target;
  c.caseSensitive = input.caseSensitive ? 1 : 0;
  c.strict = input.strict ? 1 : 0;

  int n = 0;
  int ordinary = 0;
  // Non-empty fields are packed to the front; keys in fields 0 and 3 become keys[0] and keys[1],
  // each date-converted and then cut to 64 bytes.
  for (int i = 0; i < kMaxKeys; ++i) {
    if (input.keys[i].empty()) continue;
    c.keys[n] = std::string(platform::SafeCut(DateKeyFromDisplay(input.keys[i]), kMaxKeyBytes));
    c.keyTypes[n] = KeyTypeOfButtonState(input.buttonStates[i]);
    if (c.keyTypes[n] == kKeyOrdinary) ++ordinary;
    ++n;
  }
  c.keyCount = static_cast<uint16_t>(n);
  // The item is clamped to 0..14 and then capped by the ordinary keys: item 3 with two ordinary
  // keys gives 2, item 0 with one ordinary key gives 1, and no ordinary key gives 0.
  int required = std::min(std::clamp(input.requiredIndex, 0, kMaxKeys), ordinary);
  if (ordinary > 0 && required < 1) required = 1;
  c.requiredMatches = static_cast<uint16_t>(required);
  c.maxHits = kMaxHits;
  return c;
}

SearchKeysValues StoreSearchKeys(const SearchDialogInput& input) {
  SearchKeysValues v;
  for (int i = 0; i < kMaxKeys; ++i) {
    if (input.keys[i].empty()) continue;
    // Keys keep their field index (no packing), so empty fields stay empty strings; the button
    // state is clamped to 0..2.
    v.keys[i] = input.keys[i] + "," + std::to_string(std::clamp(input.buttonStates[i], 0, 2));
  }
  v.nKeys = std::clamp(input.requiredIndex, 0, kMaxKeys);
  v.exact = input.strict ? 1 : 0;
  v.dstCase = input.caseSensitive ? 1 : 0;
  v.sType = std::clamp(input.method, 0, 2);
  v.dType = std::clamp(input.target, 0, 2);
  return v;
}

SearchDialogInput LoadSearchKeys(const SearchKeysValues& v) {
  SearchDialogInput in;
  for (int i = 0; i < kMaxKeys; ++i) {
    const std::string& s = v.keys[i];
    // A comma is never a trail byte, so the suffix is found without a character scan.
    if (s.size() >= 2 && s[s.size() - 2] == ',' && s.back() >= '0' && s.back() <= '2') {
      // The last two bytes ",n" are stripped, and n becomes the button state.
      in.keys[i] = s.substr(0, s.size() - 2);
      in.buttonStates[i] = s.back() - '0';
    } else {
      in.keys[i] = s;
      in.buttonStates[i] = 0;
    }
  }
  // Each out-of-range number falls back: nKeys to 1, method and target to 0.
  in.requiredIndex = v.nKeys >= 0 && v.nKeys <= kMaxKeys ? v.nKeys : 1;
  in.strict = v.exact != 0;
  in.caseSensitive = v.dstCase != 0;
  in.method = v.sType >= 0 && v.sType <= 2 ? v.sType : 0;
  in.target = v.dType >= 0 && v.dType <= 2 ? v.dType : 0;
  return in;
}

}  // namespace kibako::search
