// The other-settings dialog model.
#include "app/other_settings_dialog_model.h"

#include "app/settings_messages.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"

namespace kibako::app {

namespace {

// Each entry ties one character list to its text member in the model, its field (for the label in
// messages), its stored setting and the window's copy, so Load, Validate, Store and ApplyTo walk
// one table; the table's order is the order in which Validate reports.
struct ListField {
  std::string OtherSettingsDialogModel::*text;
  OtherSettingsField field;
  const TextSetting* setting;
  std::string ViewSettings::*windowCopy;
};
// In the order they are tested.
constexpr ListField kLists[] = {
    {&OtherSettingsDialogModel::stopAt, OtherSettingsField::StopAt, &kCursorStopAt,
     &ViewSettings::stopAt},
    {&OtherSettingsDialogModel::stopNext, OtherSettingsField::StopNext, &kCursorStopNext,
     &ViewSettings::stopNext},
    {&OtherSettingsDialogModel::kinRight, OtherSettingsField::KinRight, &kOptKinRight,
     &ViewSettings::kinRight},
    {&OtherSettingsDialogModel::kinLeft, OtherSettingsField::KinLeft, &kOptKinLeft,
     &ViewSettings::kinLeft},
};

}  // namespace

// Every value is read from one snapshot, so the six fields come from the same state of the store.
void OtherSettingsDialogModel::Load(const platform::ProfileStore& store) {
  const platform::Profile p = store.Snapshot();
  // `this->*f.text` selects the model's member named by the table entry, so this fills stopAt,
  // stopNext, kinRight and kinLeft in turn.
  for (const ListField& f : kLists) this->*f.text = ReadString(p, *f.setting);
  asvPath = ReadString(p, kOptAsvPath);
  filter = ReadString(p, kOptFilter);
}

std::string_view OtherSettingsDialogModel::Label(OtherSettingsField field) {
  switch (field) {
    case OtherSettingsField::StopAt: return "カーソル停止する文字";
    case OtherSettingsField::StopNext: return "次の文字でカーソル停止";
    case OtherSettingsField::KinRight: return "右禁則文字";
    case OtherSettingsField::KinLeft: return "左禁則文字";
    case OtherSettingsField::AsvPath: return "自動保存ﾌｧｲﾙ作成のﾊﾟｽ";
    case OtherSettingsField::Filter: return "ファイルの種類の追加";
  }
  // Reached only for a value outside the enumeration; it yields an empty label.
  return {};
}

std::optional<std::string> OtherSettingsDialogModel::Validate() const {
  // The loop returns at the first list holding an unstorable character, so at most one message is
  // produced; asvPath and filter are not tested.
  for (const ListField& f : kLists) {
    if (const auto bad = FindCharWithoutCp932(this->*f.text)) {
      return platform::Printf(kNotInCp932, std::string(Label(f.field)).c_str(), bad->utf8.c_str(),
                              static_cast<unsigned>(bad->codePoint));
    }
  }
  return std::nullopt;
}

bool OtherSettingsDialogModel::BrowseAsvPath(platform::UserPrompt& prompt) {
  platform::FilePathRequest request;
  request.save = true;
  request.title = kAsvPathDialogTitle;
  // The suggested file sits in the present folder, so the dialog opens there with the fixed file
  // name filled in.
  request.initialPath = platform::JoinPath(asvPath, kAsvPathFileName);
  const std::optional<std::string> chosen = prompt.AskFilePath(request);
  // On cancel asvPath is left as it was.
  if (!chosen) return false;
  asvPath = platform::DirectoryOf(*chosen);
  return true;
}

// All six writes happen inside one update of the store.
platform::FileStatus OtherSettingsDialogModel::Store(platform::ProfileStore& store) const {
  return store.Update([&](platform::Profile& p) {
    // Stored through CP932 so that equal lists are always kept in the same form.
    for (const ListField& f : kLists) {
      WriteCp932(p, *f.setting, platform::ProfileTextToCp932(this->*f.text));
    }
    WriteString(p, kOptAsvPath, asvPath);
    WriteString(p, kOptFilter, filter);
    return true;
  });
}

void OtherSettingsDialogModel::ApplyTo(ViewSettings& window) const {
  // The lists are converted the same way as in Store, so the window's copy matches the stored
  // form.
  for (const ListField& f : kLists) window.*f.windowCopy = platform::ProfileTextToCp932(this->*f.text);
  window.asvPath = asvPath;
  window.filter = filter;
}

}  // namespace kibako::app
