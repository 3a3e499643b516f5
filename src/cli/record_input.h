// Turning what the user types (UTF-8 arguments and body text) into the CP932 fields of a record,
// with the checks that keep a record readable: code page, control characters, lengths, dates.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace kibako::cli {

// CP932 bytes ready to be stored, or the message (UTF-8) that says why the input was refused.
struct Converted {
  std::string value;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Longest title and keyword, in CP932 bytes, that the entry fields of the program accept.
inline constexpr size_t kMaxTitleBytes = 64;
inline constexpr size_t kMaxKeywordBytes = 64;
// Longest file name kept in a record.
inline constexpr size_t kMaxFileNameBytes = 255;

// A header field (title, registrant): UTF-8 to CP932. Refused: invalid UTF-8, a character CP932
// cannot hold (named in the message), a control character below U+0020 (it could be read back as
// a field code or a date mark), more than maxBytes CP932 bytes (0: no limit). `fieldName` is the
// field's name in the message.
Converted FieldToCp932(std::string_view utf8, std::string_view fieldName, size_t maxBytes);

// One keyword argument. "@YYYYMMDD" is a date keyword (ESC followed by the eight digits; the date
// must exist); "@@text" is the plain keyword "@text"; anything else is a plain keyword of at most
// kMaxKeywordBytes. An empty keyword is refused (an empty first slot marks a deleted record).
Converted KeywordToStored(std::string_view argument);

// A text body: UTF-8 (an initial byte-order mark is dropped) to the stored CP932 form, every line
// end (CR LF, LF or CR) stored as CR LF. Refused: invalid UTF-8, a character CP932 cannot hold
// (named with its line), U+0000 (it would end the body when read back) and U+0001 (the stored
// form drops it).
Converted BodyToStored(std::string_view utf8);

// A file's name for a binary record: CP932, a character without a CP932 form or a control
// character becoming '_', cut to kMaxFileNameBytes without splitting a double-byte character.
std::string FileNameToStored(std::string_view name);

// True when year/month/day is a date of the Gregorian calendar with a year 1..9999.
bool IsValidDate(int year, int month, int day);

// Local time as the 19 characters "%Y/%m/%d %H:%M:%S".
std::string LocalTimeText(std::time_t time);

}  // namespace kibako::cli
