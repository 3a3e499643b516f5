// Finding and reading the keyword dictionary.
#include "app/keyword_dictionary.h"

#include "app/keyword_messages.h"
#include "platform/file_error.h"

namespace kibako::app {

// Lines end at CR LF, a lone CR or a lone LF, and each end is consumed as one unit, so
// "abc,def\r\n\r\nxyz" yields "abc" and "xyz". The blank line in between gives an empty entry,
// which is dropped. Whenever `end` is inside the bytes it points at CR or LF, so at least one byte
// is consumed and the loop always advances.
std::vector<std::string> ParseKeywordDictionary(std::string_view bytes) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // A comma is never the second byte of a double-byte character, so the plain search is safe.
    line = line.substr(0, line.find(','));
    if (!line.empty()) entries.emplace_back(line);
    start = end;
    if (start < bytes.size() && bytes[start] == '\r') ++start;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return entries;
}

KeywordDictionaryModel::KeywordDictionaryModel(platform::ProfileStore& profile, platform::UserPrompt& prompt,
                                               std::string programFolder, platform::FileSystem& fs)
    : profile_(profile), prompt_(prompt), programFolder_(std::move(programFolder)), fs_(fs) {}

// A non-empty path in the profile wins, even if that file no longer exists. Load() then notices
// this and asks for another file.
std::string KeywordDictionaryModel::DictionaryPath() const {
  const std::string chosen = ReadString(profile_, kFilePathJishoString);
  if (!chosen.empty()) return chosen;
  return platform::JoinPath(programFolder_, kwmsg::kDictionaryFileName);
}

bool KeywordDictionaryModel::Load() {
  // Cleared first, so every failed return leaves entries() empty.
  entries_.clear();
  std::string path = DictionaryPath();
  // The user is asked only when the file does not exist. The chosen path is written to the
  // profile, so the next DictionaryPath() returns it. A failed profile write is reported, but the
  // chosen file is still read.
  if (!fs_.Exists(path)) {
    prompt_.Message(platform::MessageKind::Warning, kwmsg::kDictionaryMissing);
    platform::FilePathRequest request;
    request.title = kwmsg::kDictionaryFileTitle;
    request.filter = kwmsg::kDictionaryFileFilter;
    request.initialPath = programFolder_;
    const std::optional<std::string> chosen = prompt_.AskFilePath(request);
    if (!chosen) return false;
    path = *chosen;
    const platform::FileStatus s = WriteString(profile_, kFilePathJishoString, path);
    if (!s) platform::FileErrorReport(prompt_, s);
  }
  std::string bytes;
  const platform::FileStatus s = platform::ReadWholeFile(fs_, path, &bytes);
  if (!s) {
    platform::FileErrorReport(prompt_, s);
    return false;
  }
  entries_ = ParseKeywordDictionary(bytes);
  // A readable file in which every line is blank or starts with a comma ends up here.
  if (entries_.empty()) {
    prompt_.Message(platform::MessageKind::Information, kwmsg::kDictionaryEmpty);
    return false;
  }
  return true;
}

}  // namespace kibako::app
