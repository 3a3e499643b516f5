// The keyword dictionary (the dialog "辞書" of the keyword entry): the file "KIBJISHO.KSF" or
// the one the user chose, read as one entry per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// The dictionary file the user chose (a path; empty: the program's folder + "KIBJISHO.KSF").
inline constexpr TextSetting kFilePathJishoString{"FilePath", "JishoString", ""};

// The entries of a dictionary file's bytes (CP932): one per line, the line end (CR LF, or a
// lone CR or LF) removed, the text before the first comma when the line holds one. Empty
// entries are left out.
std::vector<std::string> ParseKeywordDictionary(std::string_view bytes);

class KeywordDictionaryModel {
 public:
  // `programFolder` holds the default dictionary. References outlive the model.
  KeywordDictionaryModel(platform::ProfileStore& profile, platform::UserPrompt& prompt,
                         std::string programFolder,
                         platform::FileSystem& fs = platform::FileSystem::Default());

  // Finds and reads the dictionary. A missing file gives "KIBJISHO.KSF が見つかりません" and
  // the file dialog "索引辞書ファイル入力" (a chosen file is remembered; cancelling ends here).
  // A file that cannot be read is reported through FileErrorReport; a file without entries
  // gives "該当する文字列がありません". True when there are entries to choose from.
  bool Load();

  // The path that Load() uses (or used): the remembered one or the default.
  std::string DictionaryPath() const;
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  platform::ProfileStore& profile_;
  platform::UserPrompt& prompt_;
  std::string programFolder_;
  platform::FileSystem& fs_;
  std::vector<std::string> entries_;
};

}  // namespace kibako::app
