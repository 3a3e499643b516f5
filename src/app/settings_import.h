// The one-time import of the screen colours and key bindings of the two older versions.
#pragma once

#include <string_view>

#include "platform/profile_store.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// The older versions' settings keys. Each is also tried with a blank after its last part.
inline constexpr std::string_view kVer8SettingsKey = "Software/VORNIK/KIBWV8";
inline constexpr std::string_view k95SettingsKey = "Software/VORNIK/KIBW32";

enum class ImportOutcome {
  AlreadyDone,   // `GotOld` was set: nothing happens
  NothingFound,  // `GotOld` is now set; neither older version left anything to import
  FromVer8,      // imported from the Ver.8 key
  From95,        // imported from the 95 key
  WriteFailed,   // the settings could not be written: reported, and tried again next time
};

// Run when a view is created. When `GotOld` in `settings` is 0 it becomes 1, and:
//   1. if the Ver.8 key (tried as it stands, then with the blank) has a non-empty `File1` in
//      `Recent File List`, the seven colours of its `ColorSection` and all its `KeyCust` values
//      `Job` + four digits that are present are copied into `settings`, and
//      "木箱の情報 Ver.8 の画面色、キーカスタマイズ情報を読み込みました。" is shown;
//   2. otherwise the same values are copied from the 95 key (as it stands, then with the blank),
//      and "木箱の情報 95 の画面色、キーカスタマイズ情報を読み込みました。" is shown when that key
//      held at least one of them.
// Values keep their stored type. The older keys are looked for under the root of `settings`.
// Setting `GotOld` and copying happen in one write, decided under the store's lock, so only one
// of several processes started together imports and shows the message.
ImportOutcome ImportOlderSettings(platform::ProfileStore& settings, platform::UserPrompt& prompt);

}  // namespace kibako::app
