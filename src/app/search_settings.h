// The settings of the data search: the keys and options of the last search (`SearchKeys`, which
// other processes read as well), the initial case choice and the binary-data option (`KibOpt`),
// and what the search dialog reads from them when it opens.
#pragma once

#include <string_view>

#include "app/settings.h"
#include "search/search_dialog_model.h"

namespace kibako::app {

inline constexpr std::string_view kSearchKeysSection = "SearchKeys";

// Key1 .. Key14: "" or the key text followed by ",0", ",1" or ",2" (the type button's state).
TextSetting SearchKeySetting(int index);  // index 0..13
inline constexpr IntSetting kSearchNKeys{kSearchKeysSection, "NKeys", 1, 0, 14};
inline constexpr IntSetting kSearchExact{kSearchKeysSection, "Exact", 1};
inline constexpr IntSetting kSearchDstCase{kSearchKeysSection, "DstCase", 1};
inline constexpr IntSetting kSearchSType{kSearchKeysSection, "SType", 0, 0, 2};
inline constexpr IntSetting kSearchDType{kSearchKeysSection, "DType", 0, 0, 2};

// The initial state of "大小文字の区別(O)" when the search dialog opens.
inline constexpr IntSetting kKibOptDstUp{kKibOptSection, "bDstUp", 0};
// Binary data in full-text search: 0 not searched, 1 searched, 2 as Word 6/7 documents.
inline constexpr IntSetting kKibOptBinSearchOpt{kKibOptSection, "BinSerachOpt", 2, 0, 2};

search::SearchKeysValues ReadSearchKeys(const platform::ProfileStore& store);
void WriteSearchKeys(platform::ProfileStore& store, const search::SearchKeysValues& values);

// Everything the search dialog takes from the settings when it opens.
search::SearchDialogSettings ReadSearchDialogSettings(const platform::ProfileStore& store);

}  // namespace kibako::app
