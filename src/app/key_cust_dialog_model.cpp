// The key customisation and key entry dialogs.
#include "app/key_cust_dialog_model.h"

#include "app/command_messages.h"
#include "app/key_listing.h"
#include "platform/text_format.h"

namespace kibako::app {

namespace {

// Each label carries the id of its section's first command, not a list number; SectionListNumber
// looks the id up in the command table.
constexpr KeyCustSection kSections[] = {
    {"カーソル移動関係", 1},     {"削除関係", 101},         {"挿入関係", 201},
    {"検索、ジャンプ関係", 301}, {"ファイル関係", 411},     {"ウィンドウ管理関係", 501},
    {"編集関係", 601},           {"データベース関係", 701}, {"その他", 1001},
};

}  // namespace

KeyCustDialogModel::KeyCustDialogModel(CUmeCmd& bindings) : bindings_(bindings) {
  // The snapshot taken here is what Cancel returns to, because every change made in the dialog
  // goes straight into the live table.
  bindings_.TakeWorkingCopy();
}

std::string_view KeyCustDialogModel::Caption() { return cmdmsg::kKeyCustCaption; }

std::vector<std::string> KeyCustDialogModel::ListLines() {
  std::vector<std::string> lines;
  lines.reserve(kCommandCount);
  for (const CommandInfo& c : CommandTable()) {
    // The list number is padded to three digits, so list number 7 gives "007", then a tab and the
    // name.
    lines.push_back(platform::Printf("%03d\t", c.listNumber) + std::string(c.name));
  }
  return lines;
}

std::span<const KeyCustSection> KeyCustDialogModel::Sections() { return kSections; }

int KeyCustDialogModel::SectionListNumber(const KeyCustSection& section) {
  const CommandInfo* c = FindCommand(section.commandId);
  // An id missing from the command table gives 0, the top of the list.
  return c ? c->listNumber : 0;
}

void KeyCustDialogModel::Select(int listNumber) {
  // An out-of-range number is ignored and the previous selection stays.
  if (listNumber >= 0 && listNumber < kCommandCount) selected_ = listNumber;
}

std::string KeyCustDialogModel::BindingText(int slot) const {
  return BindingName(bindings_.Binding(selected_, slot));
}

void KeyCustDialogModel::SetBinding(int slot, KeyBinding binding) {
  // Any nonzero slot counts as the second binding. Only the changed row is checked here; Validate
  // checks the whole table before OK is accepted.
  const int row = RowOf(selected_, slot == 0 ? 0 : 1);
  bindings_.SetBinding(row, binding);
  resultText_ = ConflictText(bindings_.FindConflict(row));
}

bool KeyCustDialogModel::RestoreLayout(KeyLayout layout, platform::UserPrompt& prompt) {
  if (prompt.Ask(cmdmsg::kConfirmLayoutChange, platform::Buttons::OkCancel) != platform::Answer::Ok) {
    return false;
  }
  bindings_.RestoreDefaults(layout);
  return true;
}

bool KeyCustDialogModel::WriteListing(platform::UserPrompt& prompt, platform::ProfileStore& store,
                                      platform::FileSystem& fs) const {
  return WriteKeyListing(bindings_, prompt, store, fs);
}

std::optional<std::string> KeyCustDialogModel::Validate() const {
  const std::optional<KeyConflict> conflict = bindings_.FindFirstConflict();
  if (!conflict) return std::nullopt;
  return ConflictText(conflict);
}

bool KeyCustDialogModel::Ok(platform::UserPrompt& prompt, platform::ProfileStore& store) {
  if (const std::optional<std::string> conflict = Validate()) {
    resultText_ = *conflict;
    prompt.Message(platform::MessageKind::Warning, *conflict);
    return false;
  }
  // The accepted table becomes the snapshot before saving, so a later Cancel cannot undo it even
  // when the save below fails. A failed save is reported, but true is still returned.
  bindings_.TakeWorkingCopy();
  if (const platform::FileStatus s = bindings_.Save(store); !s) platform::FileErrorReport(prompt, s);
  return true;
}

void KeyCustDialogModel::Cancel() { bindings_.RestoreFromWorkingCopy(); }

std::string_view KeyCKeyDialogModel::Caption() { return cmdmsg::kKeyEntryCaption; }
std::string_view KeyCKeyDialogModel::PromptText() { return cmdmsg::kKeyEntryPrompt; }

// strokes_ is 0 on opening and after Clear, and 2 after a second stroke; in both cases the next
// key starts a fresh binding. Example: A then B gives {A, B}, and C after that gives {C, 0}.
void KeyCKeyDialogModel::Press(KeyCode code) {
  if (code == 0 || IsModifierKey(code)) return;
  // The binding shown on opening is replaced by the first key typed, not extended by it.
  if (strokes_ != 1) {
    binding_ = {code, 0};
    strokes_ = 1;
  } else {
    binding_.second = code;
    strokes_ = 2;
  }
}

}  // namespace kibako::app

