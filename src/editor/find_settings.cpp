// Reads and writes of the find settings, and the search string history.
#include "editor/find_settings.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/text_format.h"

namespace kibako::editor {
namespace {

// Only such entries can survive a round trip, because StoredHistory joins entries with line feeds
// and ReadHistory splits on them; an empty entry would vanish or shift the others.
bool Storable(std::string_view entry) {
  return !entry.empty() && entry.find('\r') == std::string_view::npos &&
         entry.find('\n') == std::string_view::npos;
}

// Value names count from one: index 0 gives "Mark1" and index 4 gives "Mark5".
std::string MarkerName(size_t i) { return platform::Printf("Mark%zu", i + 1); }

// The stored form of a history: the entries, newest first, separated by line feeds.
std::string StoredHistory(const StringHistory& history) {
  std::string joined;
  for (const std::string& e : history.Entries()) {
    if (!joined.empty()) joined.push_back('\n');
    joined += e;
  }
  // The joined text is converted once, as a whole. ReadHistory converts it back with
  // ProfileTextToCp932 before splitting, and an empty history gives an empty value.
  return platform::Cp932ToProfileText(joined);
}

}  // namespace

void StringHistory::Add(std::string_view entry) {
  if (!Storable(entry)) return;
  // An equal entry is removed before the insert, so the list never holds duplicates: with "b","a",
  // adding "a" gives "a","b".
  auto it = std::find(entries_.begin(), entries_.end(), entry);
  if (it != entries_.end()) entries_.erase(it);
  entries_.insert(entries_.begin(), std::string(entry));
  // Past kMaxEntries (16), the oldest entries at the end fall off.
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
}

// Where the input repeats a string, the earliest copy keeps its place: x,y,x becomes x,y, because
// the last Add moves x to the front again.
void StringHistory::Assign(const std::vector<std::string>& entries) {
  entries_.clear();
  // Added oldest first, so that the first entry ends up first.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) Add(*it);
}

FindSettings::FindSettings() {
  for (size_t i = 0; i < outlineMarkers.size(); ++i) {
    outlineMarkers[i] = platform::Cp932Literal(kDefaultOutlineMarkersUtf8[i]);
  }
}

FindSettings ReadFindSettings(const platform::ProfileStore& store) {
  FindSettings s;
  // Only a stored 0 means up. Any other value, and an absent one (default 1), gives down.
  s.direction = store.GetInt(kFindOptSection, kFindDirValue, 1) == 0 ? SearchDirection::Up
                                                                     : SearchDirection::Down;
  s.ignoreCase = store.GetInt(kFindOptSection, kFindSetUpperValue, 0) != 0;
  s.markIgnoreCase = store.GetInt(kFindOptSection, kFindMarkUdValue, 0) != 0;
  s.history = ReadHistory(store, kOptSectionName, kStrHistValue);
  for (size_t i = 0; i < s.outlineMarkers.size(); ++i) {
    const std::string name = MarkerName(i);
    // A marker is replaced only when its value exists. An absent MarkN keeps the constructor's
    // default, but a present empty value gives an empty marker.
    if (store.Get(kIchiJumpSection, name)) {
      s.outlineMarkers[i] =
          platform::ProfileTextToCp932(store.GetString(kIchiJumpSection, name, ""));
    }
  }
  const int rank = store.GetInt(kIchiJumpSection, "Rank", 1);
  // A rank outside 1..5 reads as 1, so a stored 7 or 0 both become 1.
  s.outlineRank = rank >= 1 && rank <= 5 ? rank : 1;
  return s;
}

platform::FileStatus WriteSearchOptions(platform::ProfileStore& store, const FindSettings& s) {
  // The history is converted before Update, so the lambda only sets values. The mark case choice
  // is not written here; WriteMarkCase writes it.
  const std::string text = StoredHistory(s.history);
  return store.Update([&](platform::Profile& p) {
    p.SetInt(kFindOptSection, kFindDirValue, s.direction == SearchDirection::Down ? 1 : 0);
    p.SetInt(kFindOptSection, kFindSetUpperValue, s.ignoreCase ? 1 : 0);
    p.SetString(kOptSectionName, kStrHistValue, text);
    return true;
  });
}

platform::FileStatus WriteMarkCase(platform::ProfileStore& store, bool ignoreCase) {
  return store.SetInt(kFindOptSection, kFindMarkUdValue, ignoreCase ? 1 : 0);
}

platform::FileStatus WriteOutlineSettings(platform::ProfileStore& store, const FindSettings& s) {
  return store.Update([&](platform::Profile& p) {
    for (size_t i = 0; i < s.outlineMarkers.size(); ++i) {
      p.SetString(kIchiJumpSection, MarkerName(i),
                  platform::Cp932ToProfileText(s.outlineMarkers[i]));
    }
    // Clamping keeps the written rank one that ReadFindSettings accepts: 0 is written as 1 and 9
    // as 5.
    p.SetInt(kIchiJumpSection, "Rank", std::clamp(s.outlineRank, 1, 5));
    return true;
  });
}

StringHistory ReadHistory(const platform::ProfileStore& store, std::string_view section,
                          std::string_view name) {
  const std::string text = platform::ProfileTextToCp932(store.GetString(section, name, ""));
  std::vector<std::string> entries;
  size_t start = 0;
  // Only as many entries as the history keeps are taken from a value of any length.
  while (start < text.size() && entries.size() < StringHistory::kMaxEntries) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // A piece between two line feeds in a row becomes an empty entry, which Add then rejects, but
    // it still counts toward the 16 taken. A final line feed adds no piece, because start then
    // equals the size.
    entries.emplace_back(text, start, end - start);
    start = end + 1;
  }
  StringHistory history;
  history.Assign(entries);
  return history;
}

platform::FileStatus WriteHistory(platform::ProfileStore& store, std::string_view section,
                                  std::string_view name, const StringHistory& history) {
  return store.SetString(section, name, StoredHistory(history));
}

std::string ReadDialogFolder(const platform::ProfileStore& store, std::string_view section) {
  // The folder is returned as stored, without the CP932 conversion the history goes through.
  return store.GetString(section, "FilePath", "");
}

platform::FileStatus WriteDialogFolder(platform::ProfileStore& store, std::string_view section,
                                       std::string_view folder) {
  return store.SetString(section, "FilePath", folder);
}

}  // namespace kibako::editor
