// The date insertion dialog ("日付の挿入"): its fields, formats, rules and the text it inserts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kibako::editor {

// The formats, in the order of the dialog's choices; the number is what `DateFormat` stores.
enum class DateFormat : int {
  WideKanji = 0,     // ＹＹＹＹ年ＭＭ月ＤＤ日 (full-width digits)
  Kanji = 1,         // YYYY年MM月DD日
  MonthDayYear = 2,  // MM/DD/YYYY
  YearMonthDay = 3,  // YYYY/MM/DD
  Era = 4,           // era name, era year, 年, MM, 月, DD, 日
};

// The settings the dialog starts from and stores on OK: `DateFormat`, `DateGengo` and
// `DateFirstY` of the section `KibOpt`.
struct DateSettings {
  DateFormat format = DateFormat::WideKanji;
  std::string eraName = "平成";  // UTF-8
  int eraFirstYear = 1989;       // the Western year of the era's first year
};

inline constexpr char kDateSettingsSection[] = "KibOpt";
inline constexpr char kDateFormatValue[] = "DateFormat";
inline constexpr char kDateEraNameValue[] = "DateGengo";
inline constexpr char kDateEraFirstYearValue[] = "DateFirstY";

// A calendar date.
struct CivilDate {
  int year = 2000;
  int month = 1;
  int day = 1;
};

// Today's date in local time.
CivilDate TodayLocal();

enum class DateField { Year, Month, Day, Format, EraName, EraFirstYear };

class DateInsertDialogModel {
 public:
  // Opens with `today` in the date fields and the stored settings.
  DateInsertDialogModel(const CivilDate& today, const DateSettings& stored);

  // The labels of the format choices, in DateFormat order.
  static std::vector<std::string> FormatNames();

  // "元年を西暦で正しく指定してください" when the era format is chosen and the era's first year is
  // not a number from 1 to 9999; then the dialog stays open.
  std::optional<std::string> Validate() const;
  // The era fields are shown only with the era format.
  bool IsEnabled(DateField field) const;

  // The text to insert (CP932): month and day always as two digits, the year as four (the era
  // year as it comes, which is year − first year + 1). Requires: Validate() returned nullopt.
  std::string Text() const;
  // What OK stores: the format, and the era fields when the first year is a valid number.
  DateSettings SettingsToStore() const;

  int year;
  int month;
  int day;
  DateFormat format;
  std::string eraName;           // UTF-8
  std::string eraFirstYearText;  // the field as typed

 private:
  std::optional<int> EraFirstYear() const;
  int storedEraFirstYear_;
};

}  // namespace kibako::editor
