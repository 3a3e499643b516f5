// Folding tables, the feature hash and the signature walk for CP932 text.
#include "search/text_signature_builder.h"

#include <array>
#include <bit>
#include <cstdint>

#include "platform/byte_kind.h"

namespace kibako::search {
namespace {

using storage::TextSignature;

constexpr uint8_t kVoicedMark = 0xDE;      // ﾞ
constexpr uint8_t kSemiVoicedMark = 0xDF;  // ﾟ

// Half-width spelling of one kana: the base character and an optional ﾞ or ﾟ. A zero base means
// the kana has no half-width form.
struct HalfWidthKana {
  uint8_t base;
  uint8_t mark;
};

// Kana in the common order of both CP932 blocks: index k is hiragana 0x829F + k (k < 83) and
// katakana 0x8340 + k below ム, 0x8341 + k from ム on, because the katakana block skips 0x837F.
// The last three (ヴ ヵ ヶ) exist only as katakana.
constexpr int kHiraganaCount = 83;
constexpr int kKanaCount = 86;
constexpr int kKatakanaGapIndex = 63;  // ム, the first katakana after the unused 0x837F
constexpr std::array<HalfWidthKana, kKanaCount> kHalfWidthKana = {{
    // ぁ あ ぃ い ぅ う ぇ え ぉ お
    {0xA7, 0}, {0xB1, 0}, {0xA8, 0}, {0xB2, 0}, {0xA9, 0},
    {0xB3, 0}, {0xAA, 0}, {0xB4, 0}, {0xAB, 0}, {0xB5, 0},
    // か が き ぎ く ぐ け げ こ ご
    {0xB6, 0}, {0xB6, kVoicedMark}, {0xB7, 0}, {0xB7, kVoicedMark}, {0xB8, 0},
    {0xB8, kVoicedMark}, {0xB9, 0}, {0xB9, kVoicedMark}, {0xBA, 0}, {0xBA, kVoicedMark},
    // さ ざ し じ す ず せ ぜ そ ぞ
    {0xBB, 0}, {0xBB, kVoicedMark}, {0xBC, 0}, {0xBC, kVoicedMark}, {0xBD, 0},
    {0xBD, kVoicedMark}, {0xBE, 0}, {0xBE, kVoicedMark}, {0xBF, 0}, {0xBF, kVoicedMark},
    // た だ ち ぢ っ つ づ て で と ど
    {0xC0, 0}, {0xC0, kVoicedMark}, {0xC1, 0}, {0xC1, kVoicedMark}, {0xAF, 0}, {0xC2, 0},
    {0xC2, kVoicedMark}, {0xC3, 0}, {0xC3, kVoicedMark}, {0xC4, 0}, {0xC4, kVoicedMark},
    // な に ぬ ね の
    {0xC5, 0}, {0xC6, 0}, {0xC7, 0}, {0xC8, 0}, {0xC9, 0},
    // は ば ぱ ひ び ぴ ふ ぶ ぷ へ べ ぺ ほ ぼ ぽ
    {0xCA, 0}, {0xCA, kVoicedMark}, {0xCA, kSemiVoicedMark},
    {0xCB, 0}, {0xCB, kVoicedMark}, {0xCB, kSemiVoicedMark},
    {0xCC, 0}, {0xCC, kVoicedMark}, {0xCC, kSemiVoicedMark},
    {0xCD, 0}, {0xCD, kVoicedMark}, {0xCD, kSemiVoicedMark},
    {0xCE, 0}, {0xCE, kVoicedMark}, {0xCE, kSemiVoicedMark},
    // ま み む め も
    {0xCF, 0}, {0xD0, 0}, {0xD1, 0}, {0xD2, 0}, {0xD3, 0},
    // ゃ や ゅ ゆ ょ よ
    {0xAC, 0}, {0xD4, 0}, {0xAD, 0}, {0xD5, 0}, {0xAE, 0}, {0xD6, 0},
    // ら り る れ ろ
    {0xD7, 0}, {0xD8, 0}, {0xD9, 0}, {0xDA, 0}, {0xDB, 0},
    // ゎ わ ゐ ゑ を ん
    {0, 0}, {0xDC, 0}, {0, 0}, {0, 0}, {0xA6, 0}, {0xDD, 0},
    // ヴ ヵ ヶ
    {0xB3, kVoicedMark}, {0, 0}, {0, 0},
}};

// A fold result packed as first byte | second byte << 8 | length << 16, so that the hot loop moves
// one integer rather than a small struct; 0 keeps the character as it is. No replacement is
// longer than the two bytes it replaces, so folding never grows the text.
constexpr uint32_t PackFold(uint32_t first, uint32_t second, uint32_t length) {
  return first | second << 8 | length << 16;
}

constexpr int KatakanaTrail(int k) { return k < kKatakanaGapIndex ? 0x40 + k : 0x41 + k; }

// Replacements indexed by row * 256 + trail, where row 0 is lead byte 0x82, row 1 lead byte 0x83
// and row 2, all empty, serves every other byte, so that the fold loop can look up without first
// asking whether the byte is 0x82 or 0x83.
constexpr int kOtherRow = 2;
constexpr std::array<uint32_t, 3 * 256> MakeDoubleByteFolds() {
  std::array<uint32_t, 3 * 256> table{};
  // A zero second byte means a one-byte replacement.
  auto put = [&table](int lead, int trail, int first, int second) {
    table[(lead - 0x82) * 256 + trail] = PackFold(first, second, second == 0 ? 1 : 2);
  };
  for (int i = 0; i < 26; ++i) {
    put(0x82, 0x60 + i, 'a' + i, 0);  // Ａ-Ｚ
    put(0x82, 0x81 + i, 'a' + i, 0);  // ａ-ｚ
  }
  for (int i = 0; i < 10; ++i) put(0x82, 0x4F + i, '0' + i, 0);  // ０-９
  for (int k = 0; k < kKanaCount; ++k) {
    const HalfWidthKana hw = kHalfWidthKana[k];
    const bool isHiragana = k < kHiraganaCount;
    if (hw.base == 0) {
      // Without a half-width form the nearest common spelling is full-width katakana, which a
      // katakana already is.
      if (isHiragana) put(0x82, 0x9F + k, 0x83, KatakanaTrail(k));
      continue;
    }
    if (isHiragana) put(0x82, 0x9F + k, hw.base, hw.mark);
    put(0x83, KatakanaTrail(k), hw.base, hw.mark);
  }
  put(0x83, 0x7F, ' ', 0);
  return table;
}

constexpr std::array<uint8_t, 256> MakeFoldRows() {
  std::array<uint8_t, 256> rows{};
  for (int b = 0; b < 256; ++b) rows[b] = b == 0x82 ? 0 : b == 0x83 ? 1 : kOtherRow;
  return rows;
}

constexpr std::array<uint8_t, 256> MakeLeadFlags() {
  std::array<uint8_t, 256> flags{};
  for (int b = 0; b < 256; ++b) flags[b] = platform::IsLeadByte(static_cast<uint8_t>(b)) ? 1 : 0;
  return flags;
}

// Lead bytes map to themselves, so this also gives the first byte of an unchanged double-byte
// character.
constexpr std::array<uint8_t, 256> MakeSingleByteFolds() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
  return table;
}

constexpr std::array<uint32_t, 3 * 256> kDoubleByteFolds = MakeDoubleByteFolds();
constexpr std::array<uint8_t, 256> kFoldRows = MakeFoldRows();
constexpr std::array<uint8_t, 256> kSingleByteFolds = MakeSingleByteFolds();
constexpr std::array<uint8_t, 256> kLeadFlags = MakeLeadFlags();

// Bytes count as signed 8-bit values; converting through int32_t sign-extends, and all further
// arithmetic is unsigned so that wrap-around is defined.
constexpr uint32_t Signed(uint8_t b) { return static_cast<uint32_t>(int32_t{static_cast<int8_t>(b)}); }

// The hash term contributed by byte `cur` following byte `prev`.
constexpr uint32_t HashStep(uint8_t prev, uint8_t cur) {
  return (Signed(cur) * 3u + 1u) * Signed(prev) + Signed(cur);
}

constexpr int HashToBit(uint32_t h) {
  // Negating in unsigned arithmetic gives the magnitude even for INT_MIN.
  const uint32_t magnitude = static_cast<int32_t>(h) < 0 ? 0u - h : h;
  return static_cast<int>(magnitude % static_cast<uint32_t>(TextSignature::kBits));
}

// Sets `bit` when `condition` is 1 and leaves the signature as it is when it is 0.
inline void SetIf(TextSignature& signature, uint32_t bit, uint32_t condition) {
  signature.words[bit >> 5] |= condition << (bit & 31);
}

// Walks folded text character by character and sets the bit of each character and of each
// adjacent pair. With kSkipTags, characters from a one-byte '<' to the next one-byte '>' are
// passed over as if StripMarkupTags had removed them: a tag always spans whole characters, so
// what is left splits into the same characters either way, and the characters on both sides of
// a tag become a pair. Doing it during the walk saves a pass over every HTML record.
//
// The hash of a pair p c is h(p) + step(last byte of p, first byte of c) + h(c) - first byte of c,
// so keeping h(p) makes each pair cost one extra step.
//
// Text mixes one- and two-byte characters without pattern, so a branch on the lead byte would
// be mispredicted often. Every character but the last has a byte after its first one, which lets
// the loop read both and select with masks (which compilers keep branch-free, unlike `?:`). The
// last byte, if left over, is a character of its own.
template <bool kSkipTags>
void AddFeatures(TextSignature& signature, std::string_view folded) {
  uint32_t previousHash = 0;
  uint32_t previousLast = 0;
  uint32_t havePrevious = 0;  // each flag here is 0 or 1
  uint32_t inTag = 0;
  auto addCharacter = [&](uint8_t first, uint8_t second, uint32_t lead) {
    uint32_t visible = 1;
    if constexpr (kSkipTags) {
      // '<' and '>' are no lead bytes, so a character starting with one is that one byte. A '<'
      // inside a tag and a '>' outside one change nothing.
      const uint32_t isOpen = static_cast<uint32_t>(first == '<');
      const uint32_t isClose = static_cast<uint32_t>(first == '>');
      visible = (inTag | isOpen) ^ 1u;
      inTag = (inTag & (isClose ^ 1u)) | isOpen;
    }
    const uint32_t inner = HashStep(first, second) & (0u - lead);
    const uint32_t hash = Signed(first) + inner;
    SetIf(signature, HashToBit(hash), visible);
    SetIf(signature, HashToBit(previousHash + HashStep(previousLast, first) + inner), visible & havePrevious);
    const uint32_t keepMask = 0u - visible;
    const uint32_t last = first ^ ((first ^ second) & (0u - lead));
    previousHash = (hash & keepMask) | (previousHash & ~keepMask);
    previousLast = (last & keepMask) | (previousLast & ~keepMask);
    havePrevious |= visible;
  };

  const auto* p = reinterpret_cast<const uint8_t*>(folded.data());
  const auto* const end = p + folded.size();
  while (p + 1 < end) {
    const uint32_t lead = kLeadFlags[p[0]];
    addCharacter(p[0], p[1], lead);
    p += 1 + lead;
  }
  if (p < end) addCharacter(p[0], 0, 0);
}

// One buffer per thread: an index rebuild folds tens of thousands of records, and reusing the
// capacity keeps that free of allocations after the largest record.
std::string& FoldBuffer() {
  thread_local std::string buffer;
  buffer.clear();
  return buffer;
}

}  // namespace

int FeatureHash(std::string_view s) {
  if (s.empty()) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  uint32_t h = Signed(bytes[0]);
  for (size_t i = 1; i < s.size(); ++i) h += HashStep(bytes[i - 1], bytes[i]);
  return HashToBit(h);
}

// Steps through every byte rather than every character: the loop then carries only a trail flag
// and the output position from one step to the next, instead of a read position that waits on
// the previous character's lead byte, and it stays branch-free for the same reason as
// AddFeatures. Each step writes two bytes and advances the output only when it starts a
// character; the output never runs ahead of the input, and one spare byte covers a write at the
// last trail byte.
void AppendFoldedText(std::string& out, std::string_view cp932) {
  const size_t start = out.size();
  const size_t n = cp932.size();
  out.resize(start + n + 1);
  auto* dst = reinterpret_cast<uint8_t*>(out.data() + start);
  const auto* src = reinterpret_cast<const uint8_t*>(cp932.data());
  uint32_t trail = 0;  // 1 when src[i] is the second byte of a character
  size_t i = 0;
  for (; i + 1 < n; ++i) {
    const uint8_t b = src[i];
    const uint8_t next = src[i + 1];
    const uint32_t lead = kLeadFlags[b];
    // For a one-byte character `keep` carries `next` as a second byte that the next write covers.
    const uint32_t keep = PackFold(kSingleByteFolds[b], next, 1 + lead);
    const uint32_t replacement = kDoubleByteFolds[kFoldRows[b] * 256 + next];  // only for leads
    const uint32_t result = replacement | (keep & (0u - static_cast<uint32_t>(replacement == 0)));
    dst[0] = static_cast<uint8_t>(result);
    dst[1] = static_cast<uint8_t>(result >> 8);
    dst += (result >> 16) & (trail - 1u);
    trail = (trail ^ 1u) & lead;
  }
  // A last byte that starts a character is a one-byte character or a lone lead byte.
  if (i < n && trail == 0) *dst++ = kSingleByteFolds[src[i]];
  out.resize(reinterpret_cast<char*>(dst) - out.data());
}

std::string FoldText(std::string_view cp932) {
  std::string out;
  AppendFoldedText(out, cp932);
  return out;
}

void StripMarkupTags(std::string& text) {
  const size_t n = text.size();
  size_t read = 0;
  size_t write = 0;
  while (read < n) {
    if (text[read] == '<') {
      ++read;
      while (read < n && text[read] != '>') read += platform::IsLeadByte(text[read]) ? 2 : 1;
      ++read;  // past the '>'; past the end when there was none, which ends the outer loop too
      continue;
    }
    const size_t length = platform::IsLeadByte(text[read]) && read + 1 < n ? 2 : 1;
    for (size_t i = 0; i < length; ++i) text[write++] = text[read++];
  }
  text.resize(write);
}

bool IsHtmlFileName(std::string_view fileName) {
  for (std::string_view extension : {std::string_view(".htm"), std::string_view(".html")}) {
    if (fileName.size() < extension.size()) continue;
    const size_t dot = fileName.size() - extension.size();
    bool same = true;
    for (size_t i = 1; i < extension.size() && same; ++i)
      same = kSingleByteFolds[static_cast<uint8_t>(fileName[dot + i])] == extension[i];
    // The letters cannot be trail bytes once the '.' before them is a character of its own.
    if (same && platform::IsSingleByteCharAt(fileName, dot, '.')) return true;
  }
  return false;
}

storage::TextSignature BuildSignature(std::string_view text) {
  std::string& folded = FoldBuffer();
  AppendFoldedText(folded, text);
  TextSignature signature;
  AddFeatures<false>(signature, folded);
  return signature;
}

storage::TextSignature BuildRecordSignature(std::string_view body, const storage::DataRecord& record) {
  // Folding the pieces one by one gives the same bytes as folding the joined text: a piece that
  // ends in a lone lead byte pairs with the following ' ', and no fold applies to a lead byte
  // followed by 0x20, so both ways copy the pair and resume on the same boundary.
  std::string& folded = FoldBuffer();
  AppendFoldedText(folded, body);
  folded += ' ';
  AppendFoldedText(folded, record.title);
  for (const std::string& keyword : record.keywords) {
    folded += ' ';
    AppendFoldedText(folded, keyword);
  }
  TextSignature signature;
  if (IsHtmlFileName(record.fileName))
    AddFeatures<true>(signature, folded);
  else
    AddFeatures<false>(signature, folded);
  return signature;
}

int BitCount(const storage::TextSignature& signature) {
  int count = 0;
  for (uint32_t w : signature.words) count += std::popcount(w);
  return count;
}

int Similarity(const storage::TextSignature& a, const storage::TextSignature& b) {
  int own = 0;
  int shared = 0;
  for (int i = 0; i < TextSignature::kWords; ++i) {
    own += std::popcount(a.words[i]);
    shared += std::popcount(a.words[i] & b.words[i]);
  }
  return own == 0 ? 0 : shared * 100 / own;
}

}  // namespace kibako::search
