// The rules of a record's keywords and title that every save applies: the date keyword in its
// stored and shown forms, the automatic date keyword and the title taken from the body.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/date_insert.h"
#include "platform/profile_store.h"
#include "storage/data_record.h"

namespace kibako::app {

// The entry fields' limits, in bytes.
inline constexpr size_t kKeywordMaxBytes = 64;
inline constexpr size_t kTitleMaxBytes = 64;
inline constexpr size_t kConvertedFileNameMaxBytes = 255;

// ---- Date keywords ----
// A keyword whose first byte is ESC is a date keyword (stored as ESC + "YYYYMMDD").
inline bool IsDateKeyword(std::string_view keyword) {
  return !keyword.empty() && keyword[0] == '\x1B';
}
// ESC followed by the date as YYYYMMDD.
std::string DateKeywordOf(const editor::CivilDate& date);
// The 18-byte shown form "日付YYYY年MM月DD日" (CP932) of a date.
std::string DateDisplayOf(const editor::CivilDate& date);
// A stored keyword as an entry field shows it: a well-formed date keyword in its shown form,
// anything else unchanged. `isDate` tells which.
std::string KeywordFieldText(std::string_view keyword, bool* isDate);
// A field text back to its stored form: when `isDate` (the field was filled by the date
// button), the shown form of a date becomes ESC + YYYYMMDD; anything else is kept as typed.
std::string StoredKeyword(std::string_view fieldText, bool isDate);
// The date of a stamp "YYYY/MM/DD HH:MM:SS" (only the first 10 characters are looked at);
// nullopt when they are not a date.
std::optional<editor::CivilDate> DateOfStamp(std::string_view stamp);

// ---- Automatic entries ----
enum class AutoDateMode {
  Off,
  Always,      // 常時入力: when no keyword of the record is a date keyword
  WhenEmpty,   // 未入力時のみ: when the record has no keyword at all
};

// The options of the automatic entries (KibOpt AutoDate, AutoDateType, TextTitle).
struct AutoEntryOptions {
  bool autoDate = true;        // 自動日付索引
  bool onlyWhenEmpty = false;  // 自動日付索引入力方法: 未入力時のみ (else 常時入力)
  bool titleFromBody = true;   // 本文→表題入力

  AutoDateMode DateMode() const {
    return !autoDate ? AutoDateMode::Off : onlyWhenEmpty ? AutoDateMode::WhenEmpty : AutoDateMode::Always;
  }
  bool operator==(const AutoEntryOptions&) const = default;
};
AutoEntryOptions ReadAutoEntryOptions(const platform::ProfileStore& profile);
// Stores all three; the first failure is returned.
platform::FileStatus WriteAutoEntryOptions(platform::ProfileStore& profile, const AutoEntryOptions& options);

// Adds the date keyword of `today` into the first empty of the 28 slots as `mode` says. Used
// slots need not be packed: every non-empty slot counts. Nothing is added when all 28 slots are
// used. True when a keyword was added (the count is then the number of non-empty slots).
bool AddAutomaticDateKeyword(storage::DataRecord& record, AutoDateMode mode,
                             const editor::CivilDate& today);

// The title taken from a body (CP932, stored form): the text from its start with the control
// bytes 0x01, 0x09, 0x0A and 0x0D as blanks, cut to 60 bytes (a double-byte character that the
// cut would split leaves a blank instead of its first byte), "無題" when that is empty, then
// "･･･".
std::string TitleFromBody(std::string_view body);

// What a save of a data record applies before writing: the automatic date keyword (dated by
// `stamp`, the save's "%Y/%m/%d %H:%M:%S" time), and, when the title is empty and `textBody`
// is given (a text record), the title taken from the body.
void ApplyAutomaticEntries(storage::DataRecord& record, const std::string* textBody,
                           const AutoEntryOptions& options, std::string_view stamp);

// The keyword slots packed into the first ones in order, and the count set.
void PackKeywords(storage::DataRecord& record);

}  // namespace kibako::app
