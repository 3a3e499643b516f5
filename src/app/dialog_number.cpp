// Numeric dialog fields.
#include "app/dialog_number.h"

#include <cstdint>

namespace kibako::app {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";       // U+3000
constexpr std::string_view kFullWidthDigitZero = "\xEF\xBC\x90";     // U+FF10
constexpr std::string_view kFullWidthMinus = "\xEF\xBC\x8D";         // U+FF0D
constexpr std::string_view kFullWidthPlus = "\xEF\xBC\x8B";          // U+FF0B

// Removes one blank from the front or back of s and reports whether it did: an ASCII space, a tab
// or one ideographic space. Callers loop until it returns false. The front test needs no size
// check because substr clamps on a shorter s.
bool StripBlank(std::string_view& s, bool front) {
  if (s.empty()) return false;
  if (front ? s.front() == ' ' || s.front() == '\t' : s.back() == ' ' || s.back() == '\t') {
    front ? s.remove_prefix(1) : s.remove_suffix(1);
    return true;
  }
  if (front ? s.substr(0, 3) == kIdeographicSpace
            : s.size() >= 3 && s.substr(s.size() - 3) == kIdeographicSpace) {
    front ? s.remove_prefix(3) : s.remove_suffix(3);
    return true;
  }
  return false;
}

// The value of the digit at the front of s (ASCII or full-width), consuming it; -1 when none.
int TakeDigit(std::string_view& s) {
  if (!s.empty() && s.front() >= '0' && s.front() <= '9') {
    const int d = s.front() - '0';
    s.remove_prefix(1);
    return d;
  }
  // Full-width digits share their first two bytes with full-width zero and differ only in the
  // third. The third byte's distance from zero's third byte is therefore the digit. A distance
  // outside 0-9 leaves s untouched and gives -1.
  if (s.size() >= 3 && s.substr(0, 2) == kFullWidthDigitZero.substr(0, 2)) {
    const int d = static_cast<uint8_t>(s[2]) - static_cast<uint8_t>(kFullWidthDigitZero[2]);
    if (d >= 0 && d <= 9) {
      s.remove_prefix(3);
      return d;
    }
  }
  return -1;
}

}  // namespace

std::optional<int> ParseFieldNumber(std::string_view text) {
  while (StripBlank(text, true)) {
  }
  while (StripBlank(text, false)) {
  }
  bool negative = false;
  // Only one sign is taken, so "--5" or "+-5" fails on the second sign. A blank between the sign
  // and the digits also fails, because blanks were stripped only at the ends.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  } else if (text.substr(0, 3) == kFullWidthMinus || text.substr(0, 3) == kFullWidthPlus) {
    negative = text.substr(0, 3) == kFullWidthMinus;
    text.remove_prefix(3);
  }
  // A lone sign, or a field that held only blanks, gives nullopt here.
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  while (!text.empty()) {
    const int d = TakeDigit(text);
    if (d < 0) return std::nullopt;
    value = value * 10 + d;
    // The bound is one past INT32_MAX so that "-2147483648" survives the loop. Checking after
    // every digit also keeps value far from int64 overflow however long the text is.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // For example, "2147483648" passes the loop but fails here, while "-2147483648" negates to
  // INT32_MIN and passes.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace kibako::app
