// The key listing file: every command with its list number, name, current bindings and id.
#pragma once

#include <string>

#include "app/key_bindings.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// The listing as CP932 text: one line per command in table order, ending in CR LF:
//   list number "%03d", TAB, name, TAB, first binding's names, TAB, second binding's names, TAB,
//   the tag "[#%04d]" with the command id.
std::string KeyListingText(const CUmeCmd& bindings);

// Writes the listing to `path` (through a temporary file beside it, so a failed write leaves an
// existing file as it was).
platform::FileStatus WriteKeyListingFile(const CUmeCmd& bindings, const std::string& path,
                                         platform::FileSystem& fs = platform::FileSystem::Default());

// 一覧ﾌｧｲﾙ: asks for the file in the save dialog "キー設定一覧ファイル作成" (filter
// "全ﾌｧｲﾙ(*.*)|*.*||", starting in the folder remembered under `WriteText` / `FilePath`), writes the
// listing and remembers the folder. A failed write is reported once. True when the file was
// written; false when cancelled or failed.
bool WriteKeyListing(const CUmeCmd& bindings, platform::UserPrompt& prompt,
                     platform::ProfileStore& store,
                     platform::FileSystem& fs = platform::FileSystem::Default());

}  // namespace kibako::app
