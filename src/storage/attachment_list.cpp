// Splitting and joining a record's attachment list.
#include "storage/attachment_list.h"

#include "platform/byte_kind.h"

namespace kibako::storage {

std::vector<AttachmentEntry> ParseAttachmentList(std::string_view list) {
  std::vector<AttachmentEntry> entries;
  bool expectLetter = false;
  for (size_t i = 0; i < list.size();) {
    const size_t len = platform::CharLengthAt(list, i);
    if (len == 1 && list[i] == '*') {
      entries.emplace_back();
      expectLetter = true;
      ++i;
      continue;
    }
    if (!entries.empty()) {
      // The letter is one single-byte character; a double-byte character right after the "*"
      // already belongs to the name.
      if (expectLetter && len == 1) {
        entries.back().letter.assign(1, list[i]);
      } else {
        entries.back().name.append(list.substr(i, len));
      }
    }
    expectLetter = false;
    i += len;
  }
  return entries;
}

std::string JoinAttachmentList(const std::vector<AttachmentEntry>& entries) {
  std::string out;
  for (const AttachmentEntry& e : entries) {
    out += '*';
    out += e.letter;
    out += e.name;
  }
  return out;
}

}  // namespace kibako::storage
