// Text between places of the display lines.
#include "editor/text_range.h"

#include <algorithm>
#include <cstdint>

#include "editor/line_encoding.h"
#include "platform/byte_kind.h"

namespace kibako::editor {

// Counts by subtraction: 6 bytes holding 2 fillers give 4.
size_t StreamLength(std::string_view line) {
  return line.size() - static_cast<size_t>(std::count(line.begin(), line.end(), kFillerByte));
}

size_t StreamLengthBefore(std::string_view line, size_t column) {
  return StreamLength(line.substr(0, std::min(column, line.size())));
}

// Fillers are skipped before the comparison, so the result is never a filler's index: for 'ab', a
// filler, 'c', a count of 2 gives 3.
size_t ColumnOfStreamCount(std::string_view line, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == kFillerByte) continue;
    if (seen == count) return i;
    ++seen;
  }
  return line.size();
}

// A CR LF pair or a lead byte with a following byte steps 2; a lead byte as the last byte counts
// as one character.
int32_t CountChars(std::string_view text) {
  int32_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
    } else {
      i += platform::IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
    }
  }
  return n;
}

// A 0x81 that is not followed by 0x40, or that stands last, ends the run like any other byte.
size_t LeadingBlankBytes(std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == kTabByte || c == kFillerByte) {
      ++i;
    } else if (i + 1 < line.size() && static_cast<uint8_t>(c) == 0x81 && static_cast<uint8_t>(line[i + 1]) == 0x40) {
      i += 2;  // full-width space
    } else {
      break;
    }
  }
  return i;
}

std::string RangeText(const CUmeStringList::Node* first, TextPos from, TextPos to, bool external) {
  std::string out;
  const CUmeStringList::Node* node = first;
  for (int32_t line = from.line; node != nullptr && line <= to.line; ++line, node = node->Next()) {
    const std::string& text = node->text;
    const size_t size = text.size();
    // Negative columns count as 0, columns past the line as its size; middle lines are taken
    // whole.
    const size_t begin = line == from.line ? std::min<size_t>(std::max(from.column, 0), size) : 0;
    const size_t end = line == to.line ? std::min<size_t>(std::max(to.column, 0), size) : size;
    const size_t content = ContentLength(text);
    for (size_t i = begin; i < end; ++i) {
      const char c = text[i];
      if (c == kFillerByte) continue;
      // Byte `content` is the line-end byte, reached only when the range runs past the line's
      // text.
      if (i == content) {
        // The line end: CR or LF as it stands, or CR LF outside.
        if (external) {
          out.append("\r\n");
        } else {
          out.push_back(c);
        }
        continue;
      }
      out.push_back(c);
    }
  }
  return out;
}

void RectangleBounds(std::string_view line, int32_t left, int32_t right, size_t* from, size_t* to) {
  const size_t content = ContentLength(line);
  auto adjust = [&](int32_t column) {
    // Example: with content 10, a column of 12 gives 10, and a column of 3 on the trail byte of a
    // character at 2 gives 4.
    size_t c = static_cast<size_t>(std::max(column, 0));
    if (c >= content) return content;
    if (platform::ByteKindAt(line, c) == platform::ByteKind::Trail) ++c;
    return std::min(c, content);
  };
  *from = adjust(std::min(left, right));
  *to = std::max(*from, adjust(std::max(left, right)));
}

std::string RectangleText(const CUmeStringList::Node* first, int32_t lineCount, int32_t left,
                          int32_t right) {
  std::string out;
  const CUmeStringList::Node* node = first;
  for (int32_t i = 0; node != nullptr && i < lineCount; ++i, node = node->Next()) {
    size_t from = 0;
    size_t to = 0;
    RectangleBounds(node->text, left, right, &from, &to);
    for (size_t p = from; p < to; ++p) {
      const char c = node->text[p];
      out.push_back(c == kTabByte || c == kFillerByte ? ' ' : c);
    }
    // Every row, the last included, ends in CR LF, even a row with no bytes.
    out.append("\r\n");
  }
  return out;
}

}  // namespace kibako::editor
