// The recent-file list.
#include "app/mru_list.h"

#include <algorithm>
#include <cctype>

#include "app/settings.h"
#include "platform/file.h"

namespace kibako::app {

namespace {

constexpr std::string_view kManualName = "DERERUDED.ARI";

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string_view> Characters(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

bool IsSkippedRecentFile(std::string_view path) {
  // Only the file name is tested, upper-cased, for the name anywhere inside it, so the folder part
  // never causes a skip.
  return Upper(platform::FileNameOf(std::string(path))).find(kManualName) != std::string::npos;
}

// A capacity of 0 becomes 1 and one of 20 becomes kMaxRecentFiles.
RecentFileList::RecentFileList(int capacity) : capacity_(std::clamp(capacity, 1, kMaxRecentFiles)) {}

bool RecentFileList::Add(std::string_view path) {
  if (path.empty() || IsSkippedRecentFile(path)) return false;
  // Removing first keeps every path listed once: with capacity 3, adding b to [a, b, c] gives [b,
  // a, c], and then adding d gives [d, b, a].
  Remove(path);
  entries_.insert(entries_.begin(), std::string(path));
  if (entries_.size() > static_cast<size_t>(capacity_)) entries_.resize(static_cast<size_t>(capacity_));
  return true;
}

bool RecentFileList::Remove(std::string_view path) {
  const auto it = std::find(entries_.begin(), entries_.end(), path);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

void RecentFileList::Load(const platform::Profile& profile) {
  entries_.clear();
  for (int n = 1; n <= capacity_; ++n) {
    // Only the values up to the capacity are read, so entries stored beyond a reduced capacity are
    // ignored.
    std::string path = profile.GetString(kRecentFileListSection, RecentFileValueName(n), "");
    if (!path.empty() && path.front() == '>') path.erase(0, 1);
    // Duplicates are tested after the ">" is removed, so ">x" and "x" count as one path.
    if (path.empty() || std::find(entries_.begin(), entries_.end(), path) != entries_.end()) continue;
    entries_.push_back(std::move(path));
  }
}

void RecentFileList::Save(platform::Profile& profile) const {
  for (int n = 1; n <= kMaxRecentFiles; ++n) {
    std::string text;
    if (static_cast<size_t>(n) <= entries_.size()) {
      text = entries_[static_cast<size_t>(n - 1)];
      // A stored value never starts with ">", matching what Load removes.
      if (!text.empty() && text.front() == '>') text.erase(0, 1);
    }
    profile.SetString(kRecentFileListSection, RecentFileValueName(n), text);
  }
}

RecentFileList ReadRecentFiles(const platform::ProfileStore& store) {
  RecentFileList list(ReadInt(store, kOptMru));
  list.Load(store.Snapshot());
  return list;
}

platform::FileStatus AddRecentFile(platform::ProfileStore& store, std::string_view path) {
  // Nothing is written for these paths, so the store is not touched.
  if (path.empty() || IsSkippedRecentFile(path)) return {};
  return store.Update([&](platform::Profile& p) {
    // The capacity and the list are both read from the profile inside the update, not from a copy
    // taken earlier.
    RecentFileList list(ReadInt(p, kOptMru));
    list.Load(p);
    list.Add(path);
    list.Save(p);
    return true;
  });
}

platform::FileStatus ClearRecentFiles(platform::ProfileStore& store) {
  return store.Update([](platform::Profile& p) {
    // A default list holds nothing, so all eight values are written as empty strings.
    RecentFileList().Save(p);
    return true;
  });
}

std::string RecentFileMenuText(int n, std::string_view path, size_t maxChars) {
  std::string shown(path);
  const std::vector<std::string_view> chars = Characters(path);
  // Shortening starts at maxChars 8, so `head` cannot go below zero: with 8, tail is 5 and head 0;
  // with the default 60 and a 100-character path, 17 head characters, "..." and 40 tail characters
  // make 60.
  if (maxChars >= 8 && chars.size() > maxChars) {
    const size_t tail = maxChars * 2 / 3;
    const size_t head = maxChars - tail - 3;
    shown.clear();
    for (size_t i = 0; i < head; ++i) shown += chars[i];
    shown += "...";
    for (size_t i = chars.size() - tail; i < chars.size(); ++i) shown += chars[i];
  }
  std::string escaped;
  for (char c : shown) {
    // Each "&" becomes "&&", so the menu shows it as itself instead of treating it as a shortcut
    // mark.
    if (c == '&') escaped += '&';
    escaped += c;
  }
  // The leading "&n" makes the entry's number its shortcut key.
  return "&" + std::to_string(n) + " " + escaped;
}

}  // namespace kibako::app
