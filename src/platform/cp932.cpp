// CP932 <-> UTF-8 conversion through tables built once from the C library's converter.
#include "platform/cp932.h"

#include <iconv.h>

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kibako::platform {
namespace {

// U+FFFD, the Unicode replacement character, stands for every byte or code that decodes to nothing
// and is also the unfilled value of both decoding tables.
constexpr char32_t kInvalid = 0xFFFD;

// Decoding table for every byte value and every two-byte code, plus the reverse map. Built from
// the system's CP932 converter so that the vendor extensions (NEC and IBM rows) and the choice
// among duplicate codes follow the code page exactly.
struct Tables {
  std::array<char32_t, 256> single{};
  // Indexed by lead << 8 | trail; slots the build loop never visits keep kInvalid.
  std::vector<char32_t> doubleByte = std::vector<char32_t>(65536, kInvalid);
  std::unordered_map<char32_t, uint16_t> encode;  // code point -> CP932 code (1 or 2 bytes)
};

// Resets the converter first so no shift state carries over from the previous code, and accepts a
// result only when all input was consumed and exactly one UTF-32 unit (4 of the 8 output bytes)
// came out; zero or two code points count as invalid.
char32_t DecodeWithIconv(iconv_t cd, const char* in, size_t inLen) {
  char buf[8];
  char* inPtr = const_cast<char*>(in);
  char* outPtr = buf;
  size_t inLeft = inLen, outLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
      outLeft != 4) {
    return kInvalid;
  }
  char32_t cp;
  static_assert(sizeof cp == 4);
  std::memcpy(&cp, buf, 4);
  return cp;
}

// Returns a single byte as itself and a pair as lead << 8 | trail, or 0 when the converter fails
// or writes more than two bytes.
uint16_t EncodeWithIconv(iconv_t cd, char32_t cp) {
  char in[4];
  std::memcpy(in, &cp, 4);
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 4, outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return 0;
  }
  const size_t n = sizeof out - outLeft;
  if (n == 1) return static_cast<uint8_t>(out[0]);
  if (n == 2) return static_cast<uint16_t>((static_cast<uint8_t>(out[0]) << 8) | static_cast<uint8_t>(out[1]));
  return 0;
}

// Built on the first call and never destroyed, so it stays usable during static destruction;
// initialization of a function-local static runs once even when threads call concurrently.
const Tables& GetTables() {
  static Tables* tables = [] {
    auto* t = new Tables;
    iconv_t dec = iconv_open("UTF-32LE", "CP932");
    iconv_t enc = iconv_open("CP932", "UTF-32LE");
    assert(dec != reinterpret_cast<iconv_t>(-1) && enc != reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
      // ASCII maps to itself and 0xA1..0xDF to U+FF61..U+FF9F (0xB1 gives U+FF61 + 0x10 = U+FF71);
      // the other high bytes are not single characters.
      if (b < 0x80) {
        t->single[b] = static_cast<char32_t>(b);
      } else if (b >= 0xA1 && b <= 0xDF) {
        t->single[b] = 0xFF61 + (b - 0xA1);  // half-width katakana
      } else {
        t->single[b] = kInvalid;
      }
    }
    // Asks the converter about all 60 lead bytes (0x81..0x9F, 0xE0..0xFC) with the 188 trails
    // 0x40..0xFC except 0x7F, 11280 codes in all.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (lead >= 0xA0 && lead <= 0xDF) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t->doubleByte[(lead << 8) | trail] = DecodeWithIconv(dec, in, 2);
      }
    }
    // The reverse map asks the converter for each code point that some code decodes to, so
    // duplicates resolve the way the code page resolves them.
    for (int b = 0; b < 256; ++b) {
      // Single bytes go in first and emplace never overwrites, so a code point reachable both ways
      // encodes as the single byte.
      if (t->single[b] != kInvalid) t->encode.emplace(t->single[b], static_cast<uint16_t>(b));
    }
    for (int code = 0x8100; code < 0x10000; ++code) {
      const char32_t cp = t->doubleByte[code];
      if (cp == kInvalid || t->encode.count(cp)) continue;
      const uint16_t e = EncodeWithIconv(enc, cp);
      // When the converter cannot encode cp back, the ascending loop has already made this the
      // lowest code that decodes to cp, and later duplicates are skipped by the count check.
      t->encode.emplace(cp, e != 0 ? e : static_cast<uint16_t>(code));
    }
    iconv_close(dec);
    iconv_close(enc);
    return t;
  }();
  return *tables;
}

// Example: U+FF71 gives 0xE0|0xF = EF, 0x80|0x3D = BD, 0x80|0x31 = B1.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `i`; returns false on malformed input.
bool NextUtf8(std::string_view s, size_t& i, char32_t& cp) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  int len;
  if (b0 < 0x80) {
    cp = b0;
    len = 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    len = 2;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    len = 3;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    len = 4;
  } else {
    return false;
  }
  // A sequence cut short by the end of the input fails before any byte past the end is read; on
  // every failure i is left unchanged.
  if (i + len > s.size()) return false;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum for two bytes), surrogates
  // and values past U+10FFFF.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += len;
  return true;
}

// Encodes; on a character without a CP932 form calls onMissing, which returns false to give up.
template <typename OnMissing>
bool Encode(std::string_view utf8, std::string& out, OnMissing onMissing) {
  const Tables& t = GetTables();
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    // A malformed sequence costs one call to onMissing per byte, because each continuation byte
    // then fails on its own: E3 81 41 gives two replacements and then "A".
    if (!NextUtf8(utf8, i, cp)) {
      if (!onMissing(out)) return false;
      ++i;
      continue;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    auto it = t.encode.find(cp);
    if (it == t.encode.end()) {
      if (!onMissing(out)) return false;
      continue;
    }
    // A two-byte code is written lead byte first.
    if (it->second > 0xFF) out += static_cast<char>(it->second >> 8);
    out += static_cast<char>(it->second & 0xFF);
  }
  return true;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  for (size_t i = 0; i < cp932.size();) {
    const auto b = static_cast<uint8_t>(cp932[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Bytes 0x80, 0xA0 and 0xFD..0xFF hold kInvalid in the single table, so each becomes one
    // U+FFFD.
    char32_t cp = t.single[b];
    size_t len = 1;
    if ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) {
      cp = kInvalid;
      // A lead byte at the end or with an undefined pair gives one U+FFFD and consumes only
      // itself, so the following byte is read again as a character of its own.
      if (i + 1 < cp932.size()) {
        const char32_t d = t.doubleByte[(b << 8) | static_cast<uint8_t>(cp932[i + 1])];
        if (d != kInvalid) {
          cp = d;
          len = 2;
        }
      }
    }
    AppendUtf8(out, cp);
    i += len;
  }
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  std::string out;
  // The rejecting callback stops Encode at the first problem and the partial output is dropped.
  if (!Encode(utf8, out, [](std::string&) { return false; })) return std::nullopt;
  return out;
}

std::string Utf8ToCp932Lossy(std::string_view utf8, char replacement) {
  std::string out;
  Encode(utf8, out, [replacement](std::string& o) {
    o += replacement;
    return true;
  });
  return out;
}

std::string Cp932Literal(std::string_view utf8) {
  auto converted = Utf8ToCp932(utf8);
  // With assertions off, a character missing from CP932 yields an empty string instead.
  assert(converted.has_value());
  return converted ? *converted : std::string();
}

}  // namespace kibako::platform
