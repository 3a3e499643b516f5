// The dialogs that change the open body's line width ("１行の文字数変更") and tab stop
// ("タブストップの変更"), each of which can also store its value as the default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// The line width, in half-width columns, of the open body.
class LineWidthDialogModel {
 public:
  // Opens with the body's present width.
  explicit LineWidthDialogModel(int currentWidth) : widthText(std::to_string(currentWidth)) {}

  // "5から255までの整数値を指定してください" unless the field holds an integer from 5 to 255.
  std::optional<std::string> Validate() const;
  bool IsEnabled() const { return true; }
  // The width entered. Requires: Validate() returned nullopt.
  int Width() const;
  // 初期値として記憶: also stores the width as the default `Width` of windows created later.
  // Requires: Validate() returned nullopt.
  platform::FileStatus Store(platform::ProfileStore& store) const;

  std::string widthText;  // the field as typed
};

// The tab stop of the open body, chosen from a list of 1 to 16.
class TabStopDialogModel {
 public:
  // Opens with the body's present tab stop, brought into 1..16.
  explicit TabStopDialogModel(int currentTab);

  static std::vector<int> Choices();  // 1 to 16
  // A list cannot hold a wrong value: nothing is refused.
  std::optional<std::string> Validate() const { return std::nullopt; }
  bool IsEnabled() const { return true; }
  // The chosen tab stop, brought into 1..16.
  int Tab() const;
  // 初期値として記憶: asks "初期値として記憶しますか？"; on Yes stores `TabNum` and reports
  // "初期値として登録しました" (a failed write is reported instead). True when stored.
  bool StoreAsDefault(platform::ProfileStore& store, platform::UserPrompt& prompt) const;

  int tab;
};

}  // namespace kibako::app
