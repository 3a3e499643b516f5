// The recent-file list: the data files opened last, newest first, kept in section
// `Recent File List` as `File1` to `File8` and shared by every process of the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"
#include "platform/profile_store.h"

namespace kibako::app {

// The most entries the list can hold (the option ﾌｧｲﾙ履歴最大数 chooses 1 to this).
inline constexpr int kMaxRecentFiles = 8;

// True for a path that never enters the list: the program's manual, a data file whose name
// contains "DERERUDED.ARI" (in any case).
bool IsSkippedRecentFile(std::string_view path);

// The list in memory. Paths compare exactly (file names on this system are case-sensitive).
class RecentFileList {
 public:
  // `capacity` is kept within 1..kMaxRecentFiles.
  explicit RecentFileList(int capacity = kMaxRecentFiles);

  int capacity() const { return capacity_; }
  const std::vector<std::string>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

  // Puts `path` first (moving it up when it is listed already) and drops what no longer fits.
  // False, with the list unchanged, for an empty or skipped path.
  bool Add(std::string_view path);
  // Removes `path`; false when it was not listed.
  bool Remove(std::string_view path);
  void Clear() { entries_.clear(); }

  // Reads `File1` to `File`n (n = capacity): a leading ">" is removed, empty values and repeated
  // paths are passed over.
  void Load(const platform::Profile& profile);
  // Writes `File1` to `File8`: the entries in order, then empty strings. The values beyond the
  // capacity are emptied as well, so that a larger capacity later brings back no stale names.
  void Save(platform::Profile& profile) const;

 private:
  int capacity_;
  std::vector<std::string> entries_;
};

// The list as stored now, with the capacity of the option `MRU`.
RecentFileList ReadRecentFiles(const platform::ProfileStore& store);
// Adds a path to the stored list in one read-modify-write, so that windows of several processes
// adding at once all keep their entries. Nothing is written for a skipped path.
platform::FileStatus AddRecentFile(platform::ProfileStore& store, std::string_view path);
// 履歴削除: empties the stored list.
platform::FileStatus ClearRecentFiles(platform::ProfileStore& store);

// The text of the n-th entry (from 1) in a menu: "&n " and the path; a path longer than
// `maxChars` characters (UTF-8) keeps its start and end around "...", so that the file name
// stays visible. A "&" of the path is doubled so that it shows as itself.
std::string RecentFileMenuText(int n, std::string_view path, size_t maxChars = 60);

}  // namespace kibako::app
