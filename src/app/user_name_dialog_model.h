// The user-name dialog ("ユーザー名入力") as a model, the two settings it reads and writes, and
// the first step of opening a data file for shared use: obtaining the user name.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/share_file_layout.h"

namespace kibako::app {

// The settings `UserName` (string, default empty) and `DontShowUserInput` (int, default 0) of
// section `OptSection`. Names are UTF-8.
struct UserNameOptions {
  std::string userName;
  bool dontShowUserInput = false;
};

// Where those two settings live. The document binds it to the profile store; tests and tools
// use MemoryUserNameStore.
class UserNameStore {
 public:
  virtual ~UserNameStore() = default;
  // The stored values, or their defaults when absent.
  virtual UserNameOptions Load() = 0;
  virtual void Store(const UserNameOptions& options) = 0;
};

class MemoryUserNameStore final : public UserNameStore {
 public:
  MemoryUserNameStore() = default;
  explicit MemoryUserNameStore(UserNameOptions options) : options_(std::move(options)) {}
  UserNameOptions Load() override { return options_; }
  void Store(const UserNameOptions& options) override {
    options_ = options;
    ++stores_;
  }
  const UserNameOptions& options() const { return options_; }
  int stores() const { return stores_; }

 private:
  UserNameOptions options_;
  int stores_ = 0;
};

// What the dialog starts with, and what OK confirms.
struct UserNameRequest {
  std::string userName;        // the stored name, preset in the field
  bool dontShowAgain = false;  // the check box, preset from DontShowUserInput
  std::string dataFilePath;    // the data file being opened
};
struct UserNameResult {
  std::string userName;
  bool dontShowAgain = false;
};

// Shows the dialog; nullopt when the user cancels. The GUI builds a UserNameDialogModel from
// the request and binds its widgets to it.
using AskUserNameFn = std::function<std::optional<UserNameResult>(const UserNameRequest&)>;

// The dialog's rules. The name field holds at most kMaxNameBytes bytes in its CP932 form (the
// name field of a share file slot), so 16 half-width or 8 full-width characters; a character
// without a CP932 form counts as the one byte ('?') it becomes in the slot. Any name, also an
// empty one, is accepted.
class UserNameDialogModel {
 public:
  static constexpr size_t kMaxNameBytes = kShareNameBytes;

  explicit UserNameDialogModel(const UserNameRequest& request);

  // The fixed texts: caption, field label, check box.
  static const char* Caption();
  static const char* NameLabel();
  static const char* DontShowLabel();

  // The data file's name (without its folder), shown in the dialog.
  const std::string& dataFileName() const { return dataFileName_; }

  const std::string& name() const { return name_; }
  // Puts text into the field as the edit box takes it: whole characters from the start, as
  // many as fit in kMaxNameBytes. Returns what the field now holds.
  const std::string& SetName(std::string_view utf8);
  bool dontShowAgain() const { return dontShowAgain_; }
  void SetDontShowAgain(bool on) { dontShowAgain_ = on; }

  // The message to show on OK, or nullopt to accept: the field's limit already keeps every
  // name acceptable.
  std::optional<std::string> Validate() const { return std::nullopt; }

  UserNameResult Result() const { return {name_, dontShowAgain_}; }

  // `utf8` cut to whole characters whose CP932 form fits in kMaxNameBytes.
  static std::string CutToLimit(std::string_view utf8);

 private:
  std::string dataFileName_;
  std::string name_;
  bool dontShowAgain_ = false;
};

// The user name for opening dataFilePath: the stored name when DontShowUserInput is set;
// otherwise the dialog is asked, preset with the stored values, and OK stores both values (the
// name cut as the field cuts it). nullopt when the user cancels: the open is abandoned.
std::optional<std::string> ObtainUserName(UserNameStore& store, const std::string& dataFilePath,
                                          const AskUserNameFn& ask);

}  // namespace kibako::app
