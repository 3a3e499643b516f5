// Reading batch-replace dictionaries and applying them to text.
#include "editor/dictionary_replace.h"

#include <memory>

#include "platform/byte_kind.h"

namespace kibako::editor {

// Example: "a,b\r\nx\n,y" yields one pair ("a", "b"): "x" has no comma and ",y" has an empty
// search string.
Dictionary ParseDictionary(std::string_view bytes) {
  const size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  Dictionary dictionary;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    // CR LF counts as one line end, and a lone CR or LF as one each; "\r\r" yields an empty line,
    // which has no comma and is skipped.
    start = end;
    if (start < bytes.size() && bytes[start] == '\r') ++start;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
    // The comma cannot be a trail byte (trail bytes start at 0x40), so the first 0x2C is it.
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos || comma == 0) continue;
    dictionary.pairs.push_back({std::string(line.substr(0, comma)),
                                std::string(line.substr(comma + 1))});
  }
  return dictionary;
}

std::optional<Dictionary> ReadDictionaryFile(platform::FileSystem& fs, const std::string& path) {
  platform::FileStatus status;
  std::unique_ptr<platform::RandomFile> file = fs.Open(path, platform::OpenMode::Read, &status);
  if (!file) return std::nullopt;
  uint64_t size = 0;
  // The size is checked before a buffer of that size is allocated.
  if (!file->Size(&size) || size > kMaxDictionaryBytes) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  if (!file->ReadAt(0, bytes.data(), bytes.size(), &got)) return std::nullopt;
  // The read may return fewer bytes than the reported size; only those are parsed.
  bytes.resize(got);
  return ParseDictionary(bytes);
}

// Each pair works on the result of the pairs before it, so a→b followed by b→c turns "a" into "c".
size_t ApplyDictionaryToText(const Dictionary& dictionary, std::string* text) {
  size_t count = 0;
  std::string out;
  for (const DictionaryPair& pair : dictionary.pairs) {
    const std::string_view in = *text;
    const std::string_view search = pair.search;
    // A pair whose search string does not occur leaves the text untouched and is not counted.
    if (in.find(search) == std::string_view::npos) continue;
    out.clear();
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
      if (in.compare(i, search.size(), search) == 0) {
        out += pair.replacement;
        i += search.size();
        ++count;
        continue;
      }
      // Without a match at i, one whole character is copied: two bytes after a lead byte, one byte
      // otherwise. Matches are therefore tried only at character starts.
      const size_t n = platform::IsLeadByte(in[i]) && i + 1 < in.size() ? 2 : 1;
      out.append(in.substr(i, n));
      i += n;
    }
    // The swap keeps out's buffer, so the next pair can reuse it.
    text->swap(out);
  }
  return count;
}

}  // namespace kibako::editor
