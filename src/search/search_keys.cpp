// Key preparation of the data search.
#include "search/search_keys.h"

#include <algorithm>

#include "platform/byte_kind.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"

namespace kibako::search {

// After a lead byte the following byte is skipped, so a trail byte in the a-z range is never
// altered. A lead byte in last place steps past the end and ends the loop.
void UpperCaseCp932(char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = static_cast<uint8_t>(data[i]);
    if (platform::IsLeadByte(b)) {
      ++i;  // the trail byte belongs to a double-byte character
    } else if (b >= 'a' && b <= 'z') {
      data[i] = static_cast<char>(b - ('a' - 'A'));
    }
  }
}

void UpperCaseCp932(std::string& text) { UpperCaseCp932(text.data(), text.size()); }

// Trail bytes are skipped as in UpperCaseCp932, so a double-byte character never counts as a
// letter.
bool HasCaseLetter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (platform::IsLeadByte(b)) {
      ++i;
    } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
      return true;
    }
  }
  return false;
}

// For a folded key "abc" the grams are a, ab, b, bc, c. Each gram's hash is truncated to 16 bits
// and looked up linearly among the bits kept so far. Once kMaxKeyFeatures bits are held, further
// grams are dropped silently.
void ComputeKeyFeatures(std::string_view key, std::array<uint16_t, kMaxKeyFeatures>* features,
                        uint16_t* count) {
  *count = 0;
  const std::string folded = FoldText(key);
  auto add = [&](std::string_view gram) {
    if (*count >= kMaxKeyFeatures) return;
    const uint16_t bit = static_cast<uint16_t>(FeatureHash(gram));
    for (uint16_t i = 0; i < *count; ++i)
      if ((*features)[i] == bit) return;
    (*features)[(*count)++] = bit;
  };
  size_t pos = 0;
  while (pos < folded.size()) {
    const size_t len = platform::CharLengthAt(folded, pos);
    add(std::string_view(folded).substr(pos, len));
    const size_t next = pos + len;
    if (next < folded.size()) {
      const size_t nextLen = platform::CharLengthAt(folded, next);
      add(std::string_view(folded).substr(pos, len + nextLen));
    }
    pos = next;
  }
}

namespace {


// ESC + "20240500" becomes ESC + "202405", and ESC + "20240000" becomes ESC + "2024". A zero month
// with a non-zero day, such as "20240005", is left whole.
void CutDateKey(std::string& key) {
  if (key.size() != 9 || key[0] != '\x1B') return;
  if (key.compare(7, 2, "00") != 0) return;
  key.resize(7);
  if (key.compare(5, 2, "00") == 0) key.resize(5);
}

// Any type other than priority or negative sorts with the ordinary keys.
int GroupOf(int type) {
  switch (type) {
    case kKeyPriority: return 0;
    case kKeyNegative: return 1;
    default: return 2;
  }
}

}  // namespace

void PrepareSearchKeys(SearchCondition& c) {
  // Slots past kMaxKeys are never read, whatever keyCount says.
  const int n = std::min<int>(c.keyCount, kMaxKeys);
  for (int i = 0; i < n; ++i) {
    if (!c.keys[i].empty() && c.keys[i][0] == '\x1B') CutDateKey(c.keys[i]);
  }

  c.patternMode = false;
  for (int i = 0; i < n; ++i) {
    const std::string& k = c.keys[i];
    // ".abc" or "." alone turns pattern mode on, but "..abc" does not. Once the mode is on,
    // "..abc" still loses its first dot and becomes ".abc".
    if (!k.empty() && k[0] == '.' && (k.size() < 2 || k[1] != '.')) c.patternMode = true;
  }
  if (c.patternMode) {
    for (int i = 0; i < n; ++i)
      if (!c.keys[i].empty() && c.keys[i][0] == '.') c.keys[i].erase(0, 1);
  }

  c.foldCase = false;
  // Keys are upper-cased whenever this branch runs. foldCase is set only if some key had a letter
  // before upper-casing.
  if (c.caseSensitive == 0 && c.Method() != kMethodFast) {
    for (int i = 0; i < n; ++i) {
      if (HasCaseLetter(c.keys[i])) c.foldCase = true;
      UpperCaseCp932(c.keys[i]);
    }
  }

  // A stable exchange sort: a key moves ahead only past keys of a later group.
  for (int i = 1; i < n; ++i) {
    // For example, ordinary, negative, priority becomes priority, negative, ordinary. Keys of the
    // same group keep their relative order.
    for (int j = i; j > 0 && GroupOf(c.keyTypes[j - 1]) > GroupOf(c.keyTypes[j]); --j) {
      std::swap(c.keys[j - 1], c.keys[j]);
      std::swap(c.keyTypes[j - 1], c.keyTypes[j]);
    }
  }

  c.countPriority = c.countNegative = c.countOrdinary = 0;
  // The loop covers every slot so that hashes and feature counts past n are zeroed. Unknown types
  // are rewritten to ordinary.
  for (int i = 0; i < kMaxKeys; ++i) {
    c.keyHash[i] = 0;
    c.keyFeatureCount[i] = 0;
    if (i >= n) continue;
    switch (c.keyTypes[i]) {
      case kKeyPriority: ++c.countPriority; break;
      case kKeyNegative: ++c.countNegative; break;
      default: c.keyTypes[i] = kKeyOrdinary; ++c.countOrdinary; break;
    }
    c.keyHash[i] = storage::KeywordHash(c.keys[i]);
    if (c.Method() == kMethodFullText)
      ComputeKeyFeatures(c.keys[i], &c.keyFeatures[i], &c.keyFeatureCount[i]);
  }
  // The required count ends up in 1..countOrdinary: 5 with 3 ordinary keys gives 3, and 0 with 2
  // gives 1. Without ordinary keys a positive value becomes 0.
  if (c.requiredMatches > c.countOrdinary) c.requiredMatches = c.countOrdinary;
  if (c.countOrdinary > 0 && c.requiredMatches < 1) c.requiredMatches = 1;
}

}  // namespace kibako::search
