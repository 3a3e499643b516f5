// Checks and conversions of user input into record fields.
#include "cli/record_input.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/cli_messages.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "storage/record_stream.h"

namespace kibako::cli {

namespace {

constexpr char kEsc = '\x1B';

// Length of the UTF-8 sequence starting at pos and its code point; 0 when it is not valid UTF-8.
size_t DecodeUtf8At(std::string_view s, size_t pos, char32_t* cp) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t c = b(pos);
  size_t n;
  char32_t v;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    v = c & 0x07;
  } else {
    return 0;
  }
  if (pos + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(pos + i) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(pos + i) & 0x3F);
  }
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) {
    return 0;
  }
  *cp = v;
  return n;
}

// The first character of `utf8` that CP932 cannot hold: its byte offset, its text and code
// point; nullopt when the text is not valid UTF-8 before such a character is found.
struct BadCharacter {
  size_t offset = 0;
  std::string text;
  char32_t codePoint = 0;
};
std::optional<BadCharacter> FindCharacterNotInCp932(std::string_view utf8, bool* invalidUtf8) {
  *invalidUtf8 = false;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8At(utf8, pos, &cp);
    if (n == 0) {
      *invalidUtf8 = true;
      return std::nullopt;
    }
    const std::string_view ch = utf8.substr(pos, n);
    if (!platform::Utf8ToCp932(ch)) return BadCharacter{pos, std::string(ch), cp};
    pos += n;
  }
  return std::nullopt;
}

// Line number (1-based) of a byte offset, counting line ends as the body's line split does.
size_t LineOfOffset(std::string_view text, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

Converted Refused(std::string message) { return Converted{{}, std::move(message)}; }

// Converts UTF-8 text, naming the first character CP932 lacks; withLine adds the character's
// line to the message (for the body).
Converted ToCp932(std::string_view utf8, std::string_view fieldName, bool withLine) {
  if (auto cp932 = platform::Utf8ToCp932(utf8)) return Converted{std::move(*cp932), {}};
  bool invalid = false;
  const auto bad = FindCharacterNotInCp932(utf8, &invalid);
  if (!bad) return Refused(platform::Printf(msg::kInvalidUtf8, std::string(fieldName).c_str()));
  const auto code = static_cast<unsigned>(bad->codePoint);
  if (withLine) {
    return Refused(platform::Printf(msg::kBodyNotInCp932, LineOfOffset(utf8, bad->offset),
                                    bad->text.c_str(), code));
  }
  return Refused(platform::Printf(msg::kNotInCp932, std::string(fieldName).c_str(), bad->text.c_str(), code));
}

}  // namespace

Converted FieldToCp932(std::string_view utf8, std::string_view fieldName, size_t maxBytes) {
  Converted c = ToCp932(utf8, fieldName, false);
  if (!c.ok()) return c;
  // CP932 trail bytes are 0x40 and up, so a byte below 0x20 is always a control character.
  for (char b : c.value) {
    if (static_cast<uint8_t>(b) < 0x20) {
      return Refused(platform::Printf(msg::kControlCharacter, std::string(fieldName).c_str(),
                                      static_cast<unsigned>(static_cast<uint8_t>(b))));
    }
  }
  if (maxBytes != 0 && c.value.size() > maxBytes) {
    return Refused(platform::Printf(msg::kFieldTooLong, std::string(fieldName).c_str(),
                                    static_cast<unsigned>(maxBytes), c.value.size()));
  }
  return c;
}

Converted KeywordToStored(std::string_view argument) {
  if (argument.empty()) return Refused(msg::kEmptyKeyword);
  if (argument.substr(0, 2) == "@@") return FieldToCp932(argument.substr(1), "索引", kMaxKeywordBytes);
  if (argument[0] == '@') {
    const std::string_view digits = argument.substr(1);
    bool allDigits = digits.size() == 8;
    for (char ch : digits) allDigits = allDigits && ch >= '0' && ch <= '9';
    const auto number = [&](size_t at, size_t n) {
      int v = 0;
      for (size_t i = at; i < at + n; ++i) v = v * 10 + (digits[i] - '0');
      return v;
    };
    if (!allDigits || !IsValidDate(number(0, 4), number(4, 2), number(6, 2))) {
      return Refused(platform::Printf(msg::kBadDateKeyword, std::string(argument).c_str()));
    }
    return Converted{kEsc + std::string(digits), {}};
  }
  return FieldToCp932(argument, "索引", kMaxKeywordBytes);
}

Converted BodyToStored(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  Converted c = ToCp932(utf8, "本文", true);
  if (!c.ok()) return c;
  for (char b : c.value) {
    if (b == '\0' || b == '\x01') {
      return Refused(platform::Printf(msg::kControlCharacter, "本文", static_cast<unsigned>(b)));
    }
  }
  const std::vector<std::string> lines = storage::SplitTextIntoLines(c.value);
  storage::VectorLineSource source(lines);
  return Converted{storage::StoredBodyFromLines(source), {}};
}

std::string FileNameToStored(std::string_view name) {
  std::string cp932 = platform::Utf8ToCp932Lossy(name, '_');
  for (char& b : cp932) {
    if (static_cast<uint8_t>(b) < 0x20) b = '_';
  }
  return std::string(platform::SafeCut(cp932, kMaxFileNameBytes));
}

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= last;
}

std::string LocalTimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
  return std::string(buf, n);
}

}  // namespace kibako::cli
