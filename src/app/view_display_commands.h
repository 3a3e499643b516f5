// The display commands of a window that are no options-dialog fields: the column ruler switched
// on and off, and the zoom rate chosen in "画面表示文字プロポーション".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/view_settings.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// The zoom dialog: one list of rates in percent, the window's rate preselected.
class ZoomDialogModel {
 public:
  // `current` is the window's `Prop`; a value the list lacks preselects the nearest one.
  explicit ZoomDialogModel(int current);

  static std::string_view Caption();     // "画面表示文字プロポーション"
  static std::string_view FieldLabel();  // "画面表示する文字のズーム率"
  static std::string_view MenuLabel();   // "表示文字ズーム"
  // The rates offered, ascending: exactly the values the `Prop` setting accepts, so that a
  // stored choice is read back as chosen.
  static const std::vector<int>& Values();
  // "120%".
  static std::string ValueLabel(int percent);

  // The index into Values() of the chosen rate.
  size_t choice() const { return choice_; }
  // Ignored when out of range.
  void Choose(size_t index);
  int Prop() const { return Values()[choice_]; }

  // Writes `Prop` alone.
  platform::FileStatus Store(platform::ProfileStore& store) const;

 private:
  size_t choice_ = 0;
};

// The dialog as the window shows it: true on OK (the model holds the choice).
using ZoomDialog = std::function<bool(ZoomDialogModel&)>;

// 表示文字ズーム: on OK the chosen rate becomes the window's and is stored as `Prop` (a failed
// write is reported; the window still takes the rate). True when the window's rate changed.
bool ZoomCommand(ViewSettings& window, const ZoomDialog& dialog, platform::ProfileStore& profile,
                 platform::UserPrompt& prompt);

// ルーラーの表示、非表示: turns the window's ruler over and stores `Ruler` (a failed write is
// reported; the window still shows the new state). Returns the new state.
bool RulerCommand(ViewSettings& window, platform::ProfileStore& profile, platform::UserPrompt& prompt);

// The menu text of the ruler switch.
inline constexpr char kRulerMenuLabel[] = "ルーラーの表示、非表示";

}  // namespace kibako::app
