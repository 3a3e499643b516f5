// The date insertion dialog.
#include "editor/date_insert.h"

#include <ctime>

#include "editor/view_messages.h"
#include "platform/cp932.h"
#include "platform/text_format.h"

namespace kibako::editor {
namespace {

// Full-width digits for the first format: each ASCII digit becomes ０..９.
std::string WideDigits(const std::string& ascii) {
  // The table is indexed by the digit's value; each entry is a multi-byte UTF-8 string, so the
  // output grows, while every non-digit byte is copied through unchanged.
  static constexpr const char* kWide[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string out;
  for (char c : ascii) {
    if (c >= '0' && c <= '9') {
      out += kWide[c - '0'];
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

CivilDate TodayLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1 below.
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The era's first year is kept twice: as editable text for the field, and as the stored number
// that SettingsToStore falls back to when the text is not a valid number.
DateInsertDialogModel::DateInsertDialogModel(const CivilDate& today, const DateSettings& stored)
    : year(today.year),
      month(today.month),
      day(today.day),
      format(stored.format),
      eraName(stored.eraName),
      eraFirstYearText(std::to_string(stored.eraFirstYear)),
      storedEraFirstYear_(stored.eraFirstYear) {}

std::vector<std::string> DateInsertDialogModel::FormatNames() {
  return {"ＹＹＹＹ年ＭＭ月ＤＤ日", "YYYY年MM月DD日", "MM/DD/YYYY", "YYYY/MM/DD", "元号"};
}

// Example: "  1989 " gives first 2 and last 5, so digits is "1989". At most four digits keeps the
// value below 10000, so it cannot overflow; zero is refused.
std::optional<int> DateInsertDialogModel::EraFirstYear() const {
  // Blanks around the number are tolerated; anything else makes it no number.
  const size_t first = eraFirstYearText.find_first_not_of(' ');
  const size_t last = eraFirstYearText.find_last_not_of(' ');
  // Empty text, or text of blanks only, has no non-blank byte.
  if (first == std::string::npos) return std::nullopt;
  const std::string digits = eraFirstYearText.substr(first, last - first + 1);
  if (digits.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1) return std::nullopt;
  return value;
}

std::optional<std::string> DateInsertDialogModel::Validate() const {
  if (format == DateFormat::Era && !EraFirstYear()) return std::string(kMsgBadEraFirstYear);
  return std::nullopt;
}

bool DateInsertDialogModel::IsEnabled(DateField field) const {
  if (field == DateField::EraName || field == DateField::EraFirstYear) return format == DateFormat::Era;
  return true;
}

std::string DateInsertDialogModel::Text() const {
  std::string utf8;
  // %04d and %02d pad with zeros, so year 987 becomes "0987" and month 3 becomes "03". Every
  // format is built as UTF-8 and converted to CP932 at the end.
  switch (format) {
    case DateFormat::WideKanji:
      utf8 = WideDigits(platform::Printf("%04d", year)) + "年" + WideDigits(platform::Printf("%02d", month)) +
             "月" + WideDigits(platform::Printf("%02d", day)) + "日";
      break;
    case DateFormat::Kanji:
      utf8 = platform::Printf("%04d年%02d月%02d日", year, month, day);
      break;
    case DateFormat::MonthDayYear:
      utf8 = platform::Printf("%02d/%02d/%04d", month, day, year);
      break;
    case DateFormat::YearMonthDay:
      utf8 = platform::Printf("%04d/%02d/%02d", year, month, day);
      break;
    case DateFormat::Era:
      // Example: year 2005 with first year 1989 gives era year 2005 − 1989 + 1 = 17. Without a
      // valid first year, value_or(year) makes the era year 1.
      utf8 = eraName + platform::Printf("%d年%02d月%02d日", year - EraFirstYear().value_or(year) + 1, month, day);
      break;
  }
  return platform::Utf8ToCp932Lossy(utf8);
}

DateSettings DateInsertDialogModel::SettingsToStore() const {
  DateSettings s;
  s.format = format;
  s.eraName = eraName;
  // The format and era name are stored as they stand; only the first year falls back.
  s.eraFirstYear = EraFirstYear().value_or(storedEraFirstYear_);
  return s;
}

}  // namespace kibako::editor
