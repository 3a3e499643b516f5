// The other-settings dialog ("その他の設定") as a model: the cursor-stop and kinsoku character
// lists, the folder of automatic-save files and the extra file types.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/view_settings.h"
#include "platform/user_prompt.h"

namespace kibako::app {

enum class OtherSettingsField { StopAt, StopNext, KinRight, KinLeft, AsvPath, Filter };

class OtherSettingsDialogModel {
 public:
  // The fields of the stored settings (defaults where absent).
  void Load(const platform::ProfileStore& store);

  static std::string_view Label(OtherSettingsField field);

  // The character lists must be representable in CP932 (their characters are compared with
  // record text): the first character that is not gives its message, the lists tested in the
  // order StopAt, StopNext, KinRight, KinLeft. nullopt when all can be stored.
  std::optional<std::string> Validate() const;
  bool IsEnabled(OtherSettingsField) const { return true; }

  // 参照: asks for a file in a save dialog titled "自動保存のパス名", starting at "$$$.ASV" in
  // the present folder, and takes the chosen file's folder. False when cancelled.
  bool BrowseAsvPath(platform::UserPrompt& prompt);

  // OK: writes the six values. Requires: Validate() returned nullopt.
  platform::FileStatus Store(platform::ProfileStore& store) const;
  // The window's copy of the same values. Requires: Validate() returned nullopt.
  void ApplyTo(ViewSettings& window) const;

  // The character lists as text (UTF-8; bytes that CP932 does not define show as U+F700 + byte,
  // the form in which the profile keeps them).
  std::string stopAt;
  std::string stopNext;
  std::string kinRight;
  std::string kinLeft;
  std::string asvPath;  // UTF-8 folder
  std::string filter;
};

}  // namespace kibako::app
