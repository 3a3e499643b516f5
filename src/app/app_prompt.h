// The user prompt of the application logic: the platform prompt plus one call per dialog that
// the document and its commands show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/quit_request_model.h"
#include "app/user_name_dialog_model.h"
#include "editor/date_insert.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// The choices of the dialog "新規編集".
enum class NewRecordChoice { NewScreen, CopyCurrent };

class AppPrompt : public platform::UserPrompt {
 public:
  // "新規編集": 新規画面(N), 現データ複写(S) or ｷｬﾝｾﾙ (nullopt).
  virtual std::optional<NewRecordChoice> AskNewRecord() = 0;
  // "任意のデータへ" ("移動するデータ番号："), starting at `current`; nullopt: cancel.
  virtual std::optional<int> AskRecordNumber(int current) = 0;
  // "任意の行へジャンプ" ("移動する行番号："): a line number from 1 to `last`, starting at
  // `current` (both 1-based, counted as the status bar counts lines); nullopt: cancel. Without a
  // dialog of its own a prompt cancels.
  virtual std::optional<int> AskLineNumber(int current, int last) {
    (void)current;
    (void)last;
    return std::nullopt;
  }
  // The user-name dialog; nullopt: cancel (the window closes).
  virtual std::optional<UserNameResult> AskUserName(const UserNameRequest& request) = 0;
  // "データの暗号化 / 解除"; the password as CP932 bytes, nullopt: cancel. In confirm mode the
  // password is typed twice (see storage::PasswordDialogModel).
  virtual std::optional<std::string> AskPassword(bool confirmMode) = 0;
  // Shows the quit-request dialog over a model that is in the Asking state and drives it (its
  // re-listing timer, 通知する, ｷｬﾝｾﾙ) until it is finished. True when it ended Accepted.
  virtual bool RunQuitRequest(QuitRequestModel& model) = 0;
  // "日付の挿入" over the model (OK validates and stays open on a message); true on OK.
  virtual bool RunDateDialog(editor::DateInsertDialogModel& model) {
    (void)model;
    return false;
  }
  // Chooses one of the registered strings (CP932); nullopt: cancel.
  virtual std::optional<size_t> ChooseRegisteredString(const std::vector<std::string>& strings) {
    (void)strings;
    return std::nullopt;
  }
  // A text for the status bar (the automatic save's notice).
  virtual void StatusText(std::string_view text) { (void)text; }
  // The system's information beep.
  virtual void Beep() {}
};

}  // namespace kibako::app
