// The attachment list of a record (its field 0x08): entries of "*" + letter + name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kibako::storage {

// One entry of a record's attachment list: "*" + letter + name. Letter 'L' is a link to a file
// elsewhere (name = its path); any other letter (or none) a file kept in the attachment folder.
struct AttachmentEntry {
  std::string letter;  // 0 or 1 byte
  std::string name;    // CP932
  bool IsFolderFile() const { return letter != "L"; }
};

// Splits an attachment list at every single-byte "*" (a "*" that is a trail byte does not
// count). Bytes before the first "*" belong to no entry and are dropped.
std::vector<AttachmentEntry> ParseAttachmentList(std::string_view list);
std::string JoinAttachmentList(const std::vector<AttachmentEntry>& entries);

}  // namespace kibako::storage
