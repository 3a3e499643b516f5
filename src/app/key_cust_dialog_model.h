// The key customisation dialog ("キーの設定") and its key entry dialog ("キー設定") as models.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/key_bindings.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// A section of the customisation dialog's drop-down: it scrolls the list to the command.
struct KeyCustSection {
  std::string_view label;
  int commandId;  // the first command of the section
};

// The customisation dialog (`CKeyCust`). It works on the process's table directly; the working
// copy holds the state to return to on ｷｬﾝｾﾙ.
class KeyCustDialogModel {
 public:
  // Opening: the table is copied into its working copy and the first command is selected.
  // Requires: `bindings` outlives the model.
  explicit KeyCustDialogModel(CUmeCmd& bindings);

  static std::string_view Caption();
  // The list: one line per command, "%03d", a tab and the name.
  static std::vector<std::string> ListLines();
  // "カーソル移動関係" .. "その他" in drop-down order.
  static std::span<const KeyCustSection> Sections();
  // The list number a section scrolls to.
  static int SectionListNumber(const KeyCustSection& section);

  void Select(int listNumber);
  int selected() const { return selected_; }
  // The names of the selected command's binding `slot` (0: 設定1, 1: 設定2).
  std::string BindingText(int slot) const;

  // OK of the key entry dialog for 設定1変更 (slot 0) or 設定2変更 (slot 1): the binding is stored
  // in the row and the row is checked; resultText() then holds the conflict or
  // "キー設定に矛盾はありません".
  void SetBinding(int slot, KeyBinding binding);
  const std::string& resultText() const { return resultText_; }

  // 初期値 (KeyLayout::First) and "Windows 標準" (KeyLayout::Windows): after the confirmation
  // "キーの割り当てを変更します。よろしいですか？" every binding is set to that layout. False when
  // the user declined.
  bool RestoreLayout(KeyLayout layout, platform::UserPrompt& prompt);

  // 一覧ﾌｧｲﾙ: see WriteKeyListing.
  bool WriteListing(platform::UserPrompt& prompt, platform::ProfileStore& store,
                    platform::FileSystem& fs = platform::FileSystem::Default()) const;

  // The first conflict of the whole table as its message, or nullopt.
  std::optional<std::string> Validate() const;
  // OK: a conflict is shown (and kept as the result text) and false returned: the dialog stays
  // open. Otherwise the table becomes the working copy and is saved to `KeyCust` (a failed write
  // is reported; the bindings still apply to this process) and true is returned.
  bool Ok(platform::UserPrompt& prompt, platform::ProfileStore& store);
  // ｷｬﾝｾﾙ: the table returns to the working copy.
  void Cancel();

 private:
  CUmeCmd& bindings_;
  int selected_ = 0;
  std::string resultText_;
};

// The key entry dialog (`CKeyCKey` with its key-capturing field): up to two strokes.
class KeyCKeyDialogModel {
 public:
  explicit KeyCKeyDialogModel(KeyBinding initial = {}) : binding_(initial) {}

  static std::string_view Caption();
  static std::string_view PromptText();

  // A key pressed in the field. Shift, Ctrl and Alt alone are ignored. The first key typed after
  // opening, clearing or completing two strokes starts a new one-stroke binding; the key after it
  // becomes its second stroke.
  void Press(KeyCode code);
  // The buttons "Tab", "Esc" and "Ret": the keys that cannot be typed into the field.
  void PressTab() { Press(kVkTab); }
  void PressEsc() { Press(kVkEscape); }
  void PressReturn() { Press(kVkReturn); }
  // 取り消し(&C): no binding.
  void Clear() {
    binding_ = {};
    strokes_ = 0;
  }

  KeyBinding binding() const { return binding_; }
  // The field's text: the binding's names.
  std::string Text() const { return BindingName(binding_); }

 private:
  KeyBinding binding_;
  int strokes_ = 0;  // keys typed into the present binding
};

}  // namespace kibako::app
