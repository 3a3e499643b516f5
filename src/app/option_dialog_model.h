// The options dialog ("オプション設定") as a model: its fields, their labels and choices, the
// order in which the numeric fields are tested, and what "一時" and "記憶" produce.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/view_settings.h"

namespace kibako::app {

// The dialog's fields, in the order of the settings they edit.
enum class OptionField {
  Kinsoku, AutoIndent, AutoSave, AutoInterval, Backup, FreeCur, TabNum, Width, RegExp, EmptyWin,
  ScrMode, WordWrap, WordComp, Justification, StdBlkDel, FastScr, ListAfterSearch, InitDialog,
  Prop, LineSpacing, Ime, Mru, UseScrBar, ShowCr, Resume, Hoshie, DontShowOpening,
  DontShowUserInput,
};

// One entry of a list or group of radio buttons.
struct OptionChoice {
  int value;
  std::string_view label;
};

class OptionDialogModel {
 public:
  // Opens over the settings of the window it belongs to.
  explicit OptionDialogModel(const ViewSettings& window);

  // The label of a field (ScrMode has none: its choices carry the labels).
  static std::string_view Label(OptionField field);
  // 表示文字ﾌﾟﾛﾎﾟｰｼｮﾝ: 50 to 200 in steps of 10, labelled in percent.
  static std::vector<OptionChoice> PropChoices();
  // 行間隔: 小 (8), 中(標準) (5), 大 (2).
  static const std::vector<OptionChoice>& LineSpacingChoices();
  // 標準 (1), 高速ﾓｰﾄﾞA(初期値) (0), 高速ﾓｰﾄﾞB (2).
  static const std::vector<OptionChoice>& ScrModeChoices();

  // Replaces every field by the stored settings.
  void Load(const platform::ProfileStore& store, const SystemColors& system);

  // Tests the numeric fields in the order 保存までの時間, タブストップ, １行の文字数, ﾌｧｲﾙ履歴最大数
  // and returns the message of the first that is not a number within its range, or nullopt.
  std::optional<std::string> Validate() const;
  // Every field can be changed: no option depends on another.
  bool IsEnabled(OptionField) const { return true; }

  // The window's settings with the fields applied ("一時", and "記憶" before writing).
  // Requires: Validate() returned nullopt.
  ViewSettings Result() const;
  // "記憶": writes Result() as the settings of windows created later.
  // Requires: Validate() returned nullopt.
  platform::FileStatus Store(platform::ProfileStore& store) const;

  // Check boxes, choices, and what the font, colour and other-settings dialogs opened from this
  // one change. Its autoInterval, tabNum, width and mru are not used: the texts below are.
  ViewSettings settings;
  // The numeric fields as typed.
  std::string autoIntervalText;
  std::string tabNumText;
  std::string widthText;
  std::string mruText;

 private:
  void SetTextsFrom(const ViewSettings& v);
};

}  // namespace kibako::app
