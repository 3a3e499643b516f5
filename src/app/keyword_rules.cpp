// The date keyword's forms, the automatic date keyword and the title taken from the body.
#include "app/keyword_rules.h"

#include <algorithm>

#include "app/keyword_messages.h"
#include "app/settings.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/search_condition.h"

namespace kibako::app {

namespace {

// The ellipsis adds 3 CP932 bytes, so a cut title is 63 bytes and fits kTitleMaxBytes (64).
constexpr size_t kTitleFromBodyBytes = 60;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Callers pass only parts already checked to be all digits, and at most four of them, so the int
// cannot overflow.
int Digits(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

std::string DateKeywordOf(const editor::CivilDate& date) {
  // Month and day are zero-padded to two digits: month 3 and day 7 give "0307".
  return "\x1B" + platform::Printf("%d%02d%02d", date.year, date.month, date.day);
}

std::string DateDisplayOf(const editor::CivilDate& date) {
  // The shown form is the stored one converted, so that the two never disagree.
  return search::DisplayOfDateKey(DateKeywordOf(date));
}

std::string KeywordFieldText(std::string_view keyword, bool* isDate) {
  std::string shown = IsDateKeyword(keyword) ? search::DisplayOfDateKey(keyword) : std::string(keyword);
  // A damaged date keyword (not ESC and eight digits) stays as it is, editable.
  *isDate = shown != keyword;
  return shown;
}

std::string StoredKeyword(std::string_view fieldText, bool isDate) {
  return isDate ? search::DateKeyFromDisplay(fieldText) : std::string(fieldText);
}

std::optional<editor::CivilDate> DateOfStamp(std::string_view stamp) {
  // The size check keeps the reads at indexes 4 and 7 and the three substr calls inside the stamp.
  if (stamp.size() < 10 || stamp[4] != '/' || stamp[7] != '/') return std::nullopt;
  const std::string_view y = stamp.substr(0, 4), m = stamp.substr(5, 2), d = stamp.substr(8, 2);
  for (std::string_view part : {y, m, d}) {
    if (!std::all_of(part.begin(), part.end(), IsDigit)) return std::nullopt;
  }
  return editor::CivilDate{Digits(y), Digits(m), Digits(d)};
}

AutoEntryOptions ReadAutoEntryOptions(const platform::ProfileStore& profile) {
  AutoEntryOptions o;
  o.autoDate = ReadFlag(profile, kKibOptAutoDate);
  // Only a stored 1 means 未入力時のみ; any other value is 常時入力.
  o.onlyWhenEmpty = ReadInt(profile, kKibOptAutoDateType) == 1;
  o.titleFromBody = ReadFlag(profile, kKibOptTextTitle);
  return o;
}

platform::FileStatus WriteAutoEntryOptions(platform::ProfileStore& profile, const AutoEntryOptions& options) {
  // Each write runs only if the previous one succeeded, so after a failure the remaining options
  // are not written.
  platform::FileStatus s = WriteInt(profile, kKibOptAutoDate, options.autoDate ? 1 : 0);
  if (s) s = WriteInt(profile, kKibOptAutoDateType, options.onlyWhenEmpty ? 1 : 0);
  if (s) s = WriteInt(profile, kKibOptTextTitle, options.titleFromBody ? 1 : 0);
  return s;
}

bool AddAutomaticDateKeyword(storage::DataRecord& record, AutoDateMode mode,
                             const editor::CivilDate& today) {
  // Always skips a record that already has any date keyword; WhenEmpty skips one with any keyword.
  // For an empty record the first empty slot is slot 0. The count is recounted instead of
  // incremented, because the slots may have gaps.
  if (mode == AutoDateMode::Off) return false;
  auto& slots = record.keywords;
  const auto used = [](const std::string& k) { return !k.empty(); };
  if (mode == AutoDateMode::Always && std::any_of(slots.begin(), slots.end(), IsDateKeyword)) return false;
  if (mode == AutoDateMode::WhenEmpty && std::any_of(slots.begin(), slots.end(), used)) return false;
  const auto empty = std::find_if(slots.begin(), slots.end(), [](const std::string& k) { return k.empty(); });
  if (empty == slots.end()) return false;
  *empty = DateKeywordOf(today);
  record.keywordCount = static_cast<int16_t>(std::count_if(slots.begin(), slots.end(), used));
  return true;
}

std::string TitleFromBody(std::string_view body) {
  // One byte beyond the cut is taken, so that a character split by the cut can be recognised.
  std::string text(body.substr(0, kTitleFromBodyBytes + 1));
  for (char& c : text) {
    if (c == '\x01' || c == '\x09' || c == '\x0A' || c == '\x0D') c = ' ';
  }
  if (text.size() > kTitleFromBodyBytes) {
    // With 61 bytes taken, a lead byte at index 59 means its trail byte is at index 60. That byte
    // is cut, so index 59 becomes a blank. A body of 60 bytes or fewer is not cut.
    const bool splits = platform::ByteKindAt(text, kTitleFromBodyBytes - 1) == platform::ByteKind::Lead;
    text.resize(kTitleFromBodyBytes);
    if (splits) text.back() = ' ';
  }
  // An empty body gives "無題･･･".
  if (text.empty()) text = platform::Cp932Literal(kwmsg::kUntitled);
  return text + platform::Cp932Literal(kwmsg::kTitleEllipsis);
}

void ApplyAutomaticEntries(storage::DataRecord& record, const std::string* textBody,
                           const AutoEntryOptions& options, std::string_view stamp) {
  // A stamp that is not a date falls back to the local date, so the keyword is still added.
  const std::optional<editor::CivilDate> today = DateOfStamp(stamp);
  AddAutomaticDateKeyword(record, options.DateMode(), today ? *today : editor::TodayLocal());
  if (options.titleFromBody && textBody != nullptr && record.title.empty()) {
    record.title = TitleFromBody(*textBody);
  }
}

// Non-empty keywords are moved forward in their order. The count is at most 28 and fits int16_t.
void PackKeywords(storage::DataRecord& record) {
  std::array<std::string, storage::kKeywordSlots> packed;
  int16_t count = 0;
  for (std::string& k : record.keywords) {
    if (!k.empty()) packed[count++] = std::move(k);
  }
  record.keywords = std::move(packed);
  record.keywordCount = count;
}

}  // namespace kibako::app
