// Shift-JIS byte-kind scan and safe cutting.
#include "platform/byte_kind.h"

namespace kibako::platform {

// Walks character by character from byte 0, since a byte's kind depends on every byte before it;
// the cost grows with pos.
ByteKind ByteKindAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return ByteKind::End;
  size_t i = 0;
  for (;;) {
    const bool lead = IsLeadByte(text[i]);
    if (i == pos) return lead ? ByteKind::Lead : ByteKind::Single;
    if (lead) {
      if (i + 1 == pos) return ByteKind::Trail;
      i += 2;
    } else {
      i += 1;
    }
  }
}

size_t SafeCutLength(std::string_view text, size_t maxBytes) {
  if (maxBytes >= text.size()) return text.size();
  if (maxBytes == 0) return 0;
  // Example: for "A" followed by a lead and a trail byte and maxBytes 2, byte 1 is a lead, so the
  // cut is 1 and the pair stays whole.
  return ByteKindAt(text, maxBytes - 1) == ByteKind::Lead ? maxBytes - 1 : maxBytes;
}

bool IsSingleByteCharAt(std::string_view text, size_t pos, char c) {
  return pos < text.size() && text[pos] == c && ByteKindAt(text, pos) == ByteKind::Single;
}

}  // namespace kibako::platform
