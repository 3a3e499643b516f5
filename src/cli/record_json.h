// How the tool shows records: JSON objects and readable text, every field decoded from CP932 to
// UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/data_record.h"

namespace kibako::cli {

using Json = nlohmann::ordered_json;

// The text of a JSON value as the tool prints it: indented by two, UTF-8 as it is (a byte that is
// not valid UTF-8 becomes U+FFFD rather than failing).
std::string DumpJson(const Json& json);

// "text", "binary" or "encrypted", from the record's flags.
std::string_view RecordKind(const storage::DataRecord& record);

// A keyword as shown: a date keyword (ESC + digits) as "@" + the digits; a plain keyword that
// begins with "@" gets a second "@" so that it reads back as the same keyword when given to
// --key; any other keyword decoded as it is.
std::string KeywordForDisplay(std::string_view stored);

// One entry of a record's attachment list.
struct Attachment {
  bool isLink = false;  // "*L": a reference to a file elsewhere; otherwise a file in the folder
  std::string name;     // CP932
};
// Splits an attachment list at every single-byte '*' (a 0x2A trail byte does not count); bytes
// before the first '*' belong to no entry.
std::vector<Attachment> ParseAttachments(std::string_view list);

// A stored text body for display: CP932 decoded to UTF-8 (bytes without a CP932 meaning become
// U+FFFD) and every CR LF turned into LF. Nothing else changes: a lone CR stays, and a body
// without a final line end shows none.
std::string DecodeStoredBody(std::string_view stored);

// The JSON object of a record: number, deleted, kind, title, keywords, fileName, wrapWidth,
// tabWidth, registrant, created, updated, attachments ([{kind: "file"|"link", name}]) and, when
// body is given (a text record's stored body), body as DecodeStoredBody shows it.
Json RecordJson(uint16_t number, bool deleted, const storage::DataRecord& record,
                const std::string* body = nullptr);

// The readable form of one record for `show`: one "label: value" line per field, then, when body
// is given, an empty line and the body.
std::string RecordText(uint16_t number, bool deleted, const storage::DataRecord& record,
                       const std::string* body = nullptr);

// One line of `list` (without the line break): the number right-aligned in five columns, the mark
// "<削除>" for a deleted record, the title, and the keywords in brackets.
std::string ListLine(uint16_t number, bool deleted, const storage::DataRecord& record);

}  // namespace kibako::cli
