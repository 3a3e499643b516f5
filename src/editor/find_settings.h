// The settings of find, replace, marks and the outline jump, with their reads and writes through
// the profile store, and the history of search strings.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text_search.h"
#include "platform/file_error.h"
#include "platform/profile_store.h"

namespace kibako::editor {

// Sections and values.
inline constexpr std::string_view kFindOptSection = "FindOpt";
inline constexpr std::string_view kFindDirValue = "Dir";              // 1 down, 0 up
inline constexpr std::string_view kFindSetUpperValue = "SetUpper";    // 1 ignore case
inline constexpr std::string_view kFindMarkUdValue = "FindMarkUD";    // 1 ignore case (marks)
inline constexpr std::string_view kOptSectionName = "OptSection";
inline constexpr std::string_view kStrHistValue = "StrHist";
inline constexpr std::string_view kIchiJumpSection = "IchiJump";      // Mark1..Mark5, Rank
inline constexpr std::string_view kDicRepSection = "DicRep";          // FilePath

// The default outline markers (UTF-8): ●, ◎, ○, ◆, ◇.
inline constexpr std::array<std::string_view, 5> kDefaultOutlineMarkersUtf8 = {"●", "◎", "○",
                                                                               "◆", "◇"};

// A list of recent strings, newest first, without duplicates or empty entries.
class StringHistory {
 public:
  static constexpr size_t kMaxEntries = 16;

  const std::vector<std::string>& Entries() const { return entries_; }
  // Puts `entry` first (moving it when present). Empty strings and strings holding CR or LF
  // (which the stored form cannot keep) are not added.
  void Add(std::string_view entry);
  // Replaces the list (for reading the stored form); the same rules as Add apply.
  void Assign(const std::vector<std::string>& entries);

 private:
  std::vector<std::string> entries_;
};

// Everything the find commands remember between uses. Strings are CP932 data.
struct FindSettings {
  SearchDirection direction = SearchDirection::Down;  // FindOpt/Dir
  bool ignoreCase = false;                            // FindOpt/SetUpper
  bool markIgnoreCase = false;                        // FindOpt/FindMarkUD
  StringHistory history;                              // OptSection/StrHist
  std::array<std::string, 5> outlineMarkers;          // IchiJump/Mark1..Mark5
  int outlineRank = 1;                                // IchiJump/Rank, 1..5

  FindSettings();
};

// Reads every value (absent or unusable values give their defaults).
FindSettings ReadFindSettings(const platform::ProfileStore& store);
// Writes direction, case choice and history (after the search or replace dialog).
platform::FileStatus WriteSearchOptions(platform::ProfileStore& store, const FindSettings& s);
// Writes the case choice of the search marks.
platform::FileStatus WriteMarkCase(platform::ProfileStore& store, bool ignoreCase);
// Writes the outline markers and rank.
platform::FileStatus WriteOutlineSettings(platform::ProfileStore& store, const FindSettings& s);

// A string history kept as one value: the entries separated by line feeds.
StringHistory ReadHistory(const platform::ProfileStore& store, std::string_view section,
                          std::string_view name);
platform::FileStatus WriteHistory(platform::ProfileStore& store, std::string_view section,
                                  std::string_view name, const StringHistory& history);

// The remembered folder of a file dialog: value `FilePath` of the section (UTF-8 path).
std::string ReadDialogFolder(const platform::ProfileStore& store, std::string_view section);
platform::FileStatus WriteDialogFolder(platform::ProfileStore& store, std::string_view section,
                                       std::string_view folder);

}  // namespace kibako::editor
