// Settings as text for the command-line tool.
#include "app/settings_text.h"

#include <charconv>

#include "app/settings_messages.h"
#include "platform/text_format.h"

namespace kibako::app {

namespace {

using platform::ProfileValue;

// Accepts an optional sign, then either "0x"/"0X" with hex digits or plain decimal digits, and
// nothing more. For example, "-12" gives -12 and "0x1F" gives 31. "0x" alone stays base 10 and
// fails at the 'x'.
std::optional<int32_t> ParseCliInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // from_chars accepts a '-' of its own, so a second sign, as in "--5" or "0x-5", is refused here.
  if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
  int64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  if (negative) v = -v;
  // Colours are COLORREFs, unsigned 32 bits: allow the full unsigned range as well.
  if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) return std::nullopt;
  // Values above INT32_MAX wrap through uint32_t: "0xFFFFFFFF" and "4294967295" both give -1,
  // which the colour path of SetSettingText casts back to ColorRef.
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// Lead bytes 0xC2..0xDF, 0xE0..0xEF and 0xF0..0xF4 start sequences of 2, 3 and 4 bytes. The text
// is refused by any other byte of 0x80 or more, by a sequence cut short at the end, or by a
// following byte not of the form 10xxxxxx.
bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    size_t n = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3
             : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

std::string Describe(std::string_view section, std::string_view name) {
  return std::string(section) + "/" + std::string(name);
}

// A setting whose step is above 1 is described by its list of values. For example, min 2, max 8
// and step 2 give "2, 4, 6, 8".
std::string RangeRefusal(const IntSetting& s) {
  const std::string what = Describe(s.section, s.name);
  if (s.step <= 1) return platform::Printf(kSettingOutOfRange, what.c_str(), s.minValue, s.maxValue);
  std::string values;
  for (int v = s.minValue; v <= s.maxValue; v += s.step) {
    if (!values.empty()) values += ", ";
    values += std::to_string(v);
  }
  return platform::Printf(kSettingNotAChoice, what.c_str(), values.c_str());
}

}  // namespace

std::optional<std::string> GetSettingText(const platform::ProfileStore& store,
                                          std::string_view section, std::string_view name,
                                          const SystemColors& system) {
  // Known settings are read through their definitions, so an absent value gives the program's
  // default, and a colour is resolved against the given system colours.
  if (const auto known = FindSetting(section, name)) {
    if (const auto* i = std::get_if<const IntSetting*>(&*known)) {
      return std::to_string(ReadInt(store, **i));
    }
    if (const auto* t = std::get_if<const TextSetting*>(&*known)) return ReadString(store, **t);
    return std::to_string(ReadColor(store, *std::get<const ColorSetting*>(*known), system));
  }
  // A name without a definition gives only what is stored, with no default.
  const auto v = store.Get(section, name);
  if (!v) return std::nullopt;
  return v->type == ProfileValue::Type::Int ? std::to_string(v->number) : v->text;
}

SetSettingResult SetSettingText(platform::ProfileStore& store, std::string_view section,
                                std::string_view name, std::string_view text) {
  SetSettingResult result;
  const std::string what = Describe(section, name);
  const auto known = FindSetting(section, name);
  // An unknown name keeps the type of its stored value. With nothing stored yet, it is written as
  // a string.
  if (!known) {
    const auto existing = store.Get(section, name);
    if (existing && existing->type == ProfileValue::Type::Int) {
      const auto n = ParseCliInt(text);
      if (!n) {
        result.refusal = platform::Printf(kSettingNotInteger, what.c_str());
        return result;
      }
      result.status = store.SetInt(section, name, *n);
    } else {
      result.status = store.SetString(section, name, text);
    }
    return result;
  }

  if (const auto* i = std::get_if<const IntSetting*>(&*known)) {
    const auto n = ParseCliInt(text);
    if (!n) {
      result.refusal = platform::Printf(kSettingNotInteger, what.c_str());
    } else if (!(*i)->Accepts(*n)) {
      result.refusal = RangeRefusal(**i);
    } else {
      result.status = WriteInt(store, **i, *n);
    }
    return result;
  }
  if (const auto* c = std::get_if<const ColorSetting*>(&*known)) {
    const auto n = ParseCliInt(text);
    if (!n) {
      result.refusal = platform::Printf(kSettingNotInteger, what.c_str());
    } else {
      result.status = WriteColor(store, **c, static_cast<ColorRef>(*n));
    }
    return result;
  }
  const TextSetting& t = *std::get<const TextSetting*>(*known);
  // Program strings skip the UTF-8 and CP932 checks and are written exactly as given.
  if (t.kind == TextKind::Program) {
    result.status = WriteString(store, t, text);
    return result;
  }
  const std::string field = Describe(t.section, t.name);
  // The UTF-8 check comes first, so FindCharWithoutCp932 only sees well-formed text. The first
  // character CP932 lacks is named along with its code point.
  if (!IsValidUtf8(text)) {
    result.refusal = platform::Printf(kSettingNotUtf8, field.c_str());
  } else if (const auto bad = FindCharWithoutCp932(text)) {
    result.refusal = platform::Printf(kSettingNotInCp932, field.c_str(), bad->utf8.c_str(),
                                      static_cast<unsigned>(bad->codePoint));
  } else {
    result.status = WriteCp932(store, t, platform::ProfileTextToCp932(text));
  }
  return result;
}

}  // namespace kibako::app
