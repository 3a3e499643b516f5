// The conversion tables of case, kana and width.
#include "editor/char_conversion.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/byte_kind.h"
#include "platform/cp932.h"

namespace kibako::editor {
namespace {

// A one-byte character gives its byte value, and a longer one gives its first two bytes as a
// big-endian code. Callers pass one or two bytes.
uint16_t CodeOf(std::string_view character) {
  if (character.size() == 1) return static_cast<uint8_t>(character[0]);
  return static_cast<uint16_t>(static_cast<uint8_t>(character[0]) << 8 |
                               static_cast<uint8_t>(character[1]));
}

// Every double-byte code is at least 0x100, so a code below it can only be a single byte.
std::string BytesOf(uint16_t code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The double-byte codes of a UTF-8 list of full-width characters, in order.
std::vector<uint16_t> WideCodes(std::string_view utf8) {
  const std::string cp = platform::Cp932Literal(utf8);
  std::vector<uint16_t> codes;
  // The loop reads byte pairs, so it relies on every listed character being double-byte in CP932;
  // an odd final byte would be dropped.
  for (size_t i = 0; i + 1 < cp.size(); i += 2) codes.push_back(CodeOf(std::string_view(cp).substr(i, 2)));
  return codes;
}

constexpr uint8_t kVoicedMark = 0xDE;      // ﾞ
constexpr uint8_t kSemiVoicedMark = 0xDF;  // ﾟ

struct WidthTables {
  // Indexed by byte value; 0 means the byte has no full-width form.
  std::array<uint16_t, 256> toWide{};          // single byte -> full-width code, 0: none
  std::map<uint16_t, std::string> toNarrow;    // full-width code -> half-width bytes
  std::map<uint16_t, uint16_t> voiced;         // full-width kana -> its voiced form
  std::map<uint16_t, uint16_t> semiVoiced;     // full-width kana -> its semi-voiced form

  void Pair(uint8_t narrow, uint16_t wide) {
    toWide[narrow] = wide;
    // Because emplace never overwrites, the first narrow byte paired with a wide code stays its
    // half-width form.
    toNarrow.emplace(wide, std::string(1, static_cast<char>(narrow)));
  }
  // Consecutive bytes from first take the codes in list order, so Marks(0x21, ...) gives 0x21 the
  // first code and 0x22 the second.
  void Marks(uint8_t first, std::string_view wideUtf8) {
    const std::vector<uint16_t> codes = WideCodes(wideUtf8);
    for (size_t i = 0; i < codes.size(); ++i) Pair(static_cast<uint8_t>(first + i), codes[i]);
  }
};

const WidthTables& Tables() {
  // The tables are built once on first use; the function-local static makes that initialization
  // thread-safe in C++11 and later.
  static const WidthTables tables = [] {
    WidthTables t;
    // Letters: the full-width codes 0x8260.. laid over "A..Z", seven codes without a half-width
    // form, then "a..z".
    for (int i = 0; i < 26; ++i) {
      // 'C' pairs with 0x8262 and 'c' with 0x8283.
      t.Pair(static_cast<uint8_t>('A' + i), static_cast<uint16_t>(0x8260 + i));
      t.Pair(static_cast<uint8_t>('a' + i), static_cast<uint16_t>(0x8281 + i));
    }
    for (int i = 0; i < 10; ++i) t.Pair(static_cast<uint8_t>('0' + i), static_cast<uint16_t>(0x824F + i));
    t.Marks(0x21, "！”＃＄％＆’（）＊＋，－．／");
    t.Marks(0x3A, "：；＜＝＞？＠");
    t.Marks(0x5B, "［￥］＾＿‘");
    t.Marks(0x7B, "｛｜｝￣");
    t.Marks(0xA1,
            "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
            "ハヒフヘホマミムメモヤユヨラリルレロワン″゜");
    const std::vector<uint16_t> plain = WideCodes("カキクケコサシスセソタチツテトハヒフヘホウ");
    const std::vector<uint16_t> voiced = WideCodes("ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ");
    // plain and voiced are parallel lists of equal length, so position i links a kana to its
    // voiced form, for example カ to ガ.
    for (size_t i = 0; i < plain.size(); ++i) t.voiced.emplace(plain[i], voiced[i]);
    const std::vector<uint16_t> half = WideCodes("ハヒフヘホ");
    const std::vector<uint16_t> semi = WideCodes("パピプペポ");
    for (size_t i = 0; i < half.size(); ++i) t.semiVoiced.emplace(half[i], semi[i]);
    // A voiced full-width kana goes back to the half-width kana and its mark.
    for (const auto& [base, v] : t.voiced) {
      // This runs after the Marks(0xA1, ...) call, so every base already has its one-byte
      // half-width form. A full-width ガ therefore narrows to the byte for ｶ followed by 0xDE.
      t.toNarrow.emplace(v, t.toNarrow.at(base) + static_cast<char>(kVoicedMark));
    }
    for (const auto& [base, s] : t.semiVoiced) {
      t.toNarrow.emplace(s, t.toNarrow.at(base) + static_cast<char>(kSemiVoicedMark));
    }
    return t;
  }();
  return tables;
}

}  // namespace

std::string ToggleCaseKana(std::string_view character) {
  if (character.size() == 1) {
    const auto b = static_cast<uint8_t>(character[0]);
    // ASCII upper and lower case differ by 0x20, so 'A' (0x41) becomes 'a' (0x61).
    if (b >= 'A' && b <= 'Z') return std::string(1, static_cast<char>(b + 0x20));
    if (b >= 'a' && b <= 'z') return std::string(1, static_cast<char>(b - 0x20));
    return std::string(character);
  }
  if (character.size() != 2) return std::string(character);
  const uint16_t code = CodeOf(character);
  auto shifted = [&](int delta) { return BytesOf(static_cast<uint16_t>(code + delta)); };
  if (code >= 0x8260 && code <= 0x8279) return shifted(0x21);    // Ａ..Ｚ -> ａ..ｚ
  if (code >= 0x8281 && code <= 0x829A) return shifted(-0x21);   // ａ..ｚ -> Ａ..Ｚ
  // The hiragana ぁ..み map to katakana by a fixed offset of 0xA1, so 0x82A0 becomes 0x8341.
  if (code >= 0x829F && code <= 0x82DD) return shifted(0x8340 - 0x829F);  // ぁ..み
  if (code >= 0x8340 && code <= 0x837E) return shifted(0x829F - 0x8340);  // ァ..ミ
  if (code == 0x82DE) return BytesOf(0x8380);                    // む
  if (code == 0x8380) return BytesOf(0x82DE);                    // ム
  // Katakana skip 0x837F, so め..ん and メ..ン are one apart from the codes above.
  if (code >= 0x82DF && code <= 0x82F1) return shifted(0x8381 - 0x82DF);
  // Katakana above 0x8393 have no hiragana counterpart in this mapping and are returned unchanged.
  if (code >= 0x8381 && code <= 0x8393) return shifted(0x82DF - 0x8381);
  return std::string(character);
}

std::string ToggleWidth(std::string_view text, size_t* consumed) {
  *consumed = 0;
  if (text.empty()) return {};
  const WidthTables& t = Tables();
  const auto b = static_cast<uint8_t>(text[0]);
  // A lead byte with no second byte after it falls through to the single-byte path. Lead bytes
  // have no entry in toWide, so it comes back unchanged with *consumed set to 1.
  if (platform::IsLeadByte(b) && text.size() >= 2) {
    *consumed = 2;
    const auto it = t.toNarrow.find(CodeOf(text.substr(0, 2)));
    // A double-byte character with no half-width form is returned as its own two bytes.
    return it == t.toNarrow.end() ? std::string(text.substr(0, 2)) : it->second;
  }
  *consumed = 1;
  const uint16_t wide = t.toWide[b];
  if (wide == 0) return std::string(text.substr(0, 1));
  // A half-width kana followed by a voiced or semi-voiced mark is joined into one full-width
  // character: the byte for ｶ followed by 0xDE gives ガ with *consumed set to 2.
  if (b >= 0xA1 && b <= 0xDF && text.size() >= 2) {
    const auto mark = static_cast<uint8_t>(text[1]);
    const auto& forms = mark == kVoicedMark ? t.voiced : t.semiVoiced;
    if (mark == kVoicedMark || mark == kSemiVoicedMark) {
      const auto it = forms.find(wide);
      if (it != forms.end()) {
        *consumed = 2;
        return BytesOf(it->second);
      }
    }
  }
  // When the kana has no such form, as with ｱ followed by 0xDE, only the kana is widened and the
  // mark is left for the next call.
  return BytesOf(wide);
}

}  // namespace kibako::editor
