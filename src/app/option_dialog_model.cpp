// The options dialog model.
#include "app/option_dialog_model.h"

#include "app/dialog_number.h"
#include "app/settings_messages.h"
#include "platform/text_format.h"

namespace kibako::app {

namespace {

// One numeric option: the dialog's text field, the matching ViewSettings member, the setting that
// bounds it and the message for a refused value.
struct NumericCheck {
  std::string OptionDialogModel::*text;
  int ViewSettings::*value;
  const IntSetting* setting;
  const char* message;
};
// The order in which the dialog reports them.
constexpr NumericCheck kNumericChecks[] = {
    {&OptionDialogModel::autoIntervalText, &ViewSettings::autoInterval, &kOptAutoInterval,
     kAutoIntervalRange},
    {&OptionDialogModel::tabNumText, &ViewSettings::tabNum, &kOptTabNum, kTabNumRange},
    {&OptionDialogModel::widthText, &ViewSettings::width, &kOptWidth, kWidthRange},
    {&OptionDialogModel::mruText, &ViewSettings::mru, &kOptMru, kMruRange},
};

}  // namespace

OptionDialogModel::OptionDialogModel(const ViewSettings& window) : settings(window) {
  SetTextsFrom(window);
}

void OptionDialogModel::SetTextsFrom(const ViewSettings& v) {
  // The fields show the numbers of `v` in decimal; the other options are read from `settings`
  // directly.
  for (const NumericCheck& c : kNumericChecks) this->*c.text = std::to_string(v.*c.value);
}

void OptionDialogModel::Load(const platform::ProfileStore& store, const SystemColors& system) {
  // Every option is replaced by the stored values, and the text fields are refilled to match.
  settings = ReadViewSettings(store, system);
  SetTextsFrom(settings);
}

std::string_view OptionDialogModel::Label(OptionField field) {
  switch (field) {
    case OptionField::Kinsoku: return "禁則処理モード";
    case OptionField::AutoIndent: return "オートインデントモード";
    case OptionField::AutoSave: return "自動保存モード";
    case OptionField::AutoInterval: return "保存までの時間(秒)";
    case OptionField::Backup: return "バックアップ作成モード";
    case OptionField::FreeCur: return "フリーカーソルモード";
    case OptionField::TabNum: return "タブストップ(初期値)";
    case OptionField::Width: return "１行の文字数(初期値)";
    case OptionField::RegExp: return "拡張検索モード";
    case OptionField::EmptyWin: return "空のｳｨﾝﾄﾞｳを残す";
    // The screen mode has no label of its own; its choices from ScrModeChoices carry the text.
    case OptionField::ScrMode: return {};
    case OptionField::WordWrap: return "ワードラップモード";
    case OptionField::WordComp: return "コンプレスモード";
    case OptionField::Justification: return "ｼﾞｬｽﾃｨﾌｨｹｰｼｮﾝモード";
    case OptionField::StdBlkDel: return "標準範囲削除モード";
    case OptionField::FastScr: return "高速スクロールモード";
    case OptionField::ListAfterSearch: return "検索直後に表題一覧を表示";
    case OptionField::InitDialog: return "起動時のファイル指定";
    case OptionField::Prop: return "表示文字ﾌﾟﾛﾎﾟｰｼｮﾝ";
    case OptionField::LineSpacing: return "行間隔";
    case OptionField::Ime: return "起動時にIMEをオンにする";
    case OptionField::Mru: return "ﾌｧｲﾙ履歴最大数";
    case OptionField::UseScrBar: return "スクロールバーを使う";
    case OptionField::ShowCr: return "改行ﾏｰｸの表示";
    case OptionField::Resume: return "ファイル自動読み込み";
    case OptionField::Hoshie: return "星の辞典との連携検索をする";
    case OptionField::DontShowOpening: return "起動時のタイトルを表示しない";
    case OptionField::DontShowUserInput: return "起動時にユーザー名を入力しない";
  }
  // Reached only by a value outside the enumeration's cases, which gets an empty label.
  return {};
}

std::vector<OptionChoice> OptionDialogModel::PropChoices() {
  // The labels must outlive the call: keep them in one static table.
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> out;
    // One label per step from kOptProp's minimum to its maximum, each the number followed by "%".
    for (int p = kOptProp.minValue; p <= kOptProp.maxValue; p += kOptProp.step) {
      out.push_back(std::to_string(p) + "%");
    }
    return out;
  }();
  std::vector<OptionChoice> out;
  for (size_t i = 0; i < labels.size(); ++i) {
    // Each value is recomputed from the label's index, so value and label follow the same steps
    // from the minimum.
    out.push_back({kOptProp.minValue + static_cast<int>(i) * kOptProp.step, labels[i]});
  }
  return out;
}

const std::vector<OptionChoice>& OptionDialogModel::LineSpacingChoices() {
  // The stored values are 8, 5 and 2; the middle one, 5, is the entry marked as standard.
  static const std::vector<OptionChoice> choices = {{8, "小"}, {5, "中(標準)"}, {2, "大"}};
  return choices;
}

const std::vector<OptionChoice>& OptionDialogModel::ScrModeChoices() {
  // Each choice's value is the ScreenMode cast to int, so it compares directly with a stored mode.
  static const std::vector<OptionChoice> choices = {
      {static_cast<int>(ScreenMode::Standard), "標準(&1)"},
      {static_cast<int>(ScreenMode::FastA), "高速ﾓｰﾄﾞA(初期値)(&L)"},
      {static_cast<int>(ScreenMode::FastB), "高速ﾓｰﾄﾞB(一部動作不可)(&Y)"},
  };
  return choices;
}

std::optional<std::string> OptionDialogModel::Validate() const {
  // The first refused field in table order decides the message; later fields are not checked.
  for (const NumericCheck& c : kNumericChecks) {
    const std::optional<int> n = ParseFieldNumber(this->*c.text);
    if (!n || !c.setting->Accepts(*n)) return std::string(c.message);
  }
  return std::nullopt;
}

ViewSettings OptionDialogModel::Result() const {
  // Starting from `settings` keeps every option that has no text field as loaded or as given to
  // the constructor.
  ViewSettings v = settings;
  // Should a caller skip Validate(), a refused field keeps the window's value rather than
  // letting a number no dialog accepts reach the window or the profile.
  for (const NumericCheck& c : kNumericChecks) {
    const std::optional<int> n = ParseFieldNumber(this->*c.text);
    if (n && c.setting->Accepts(*n)) v.*c.value = *n;
  }
  return v;
}

platform::FileStatus OptionDialogModel::Store(platform::ProfileStore& store) const {
  // Writes Result(), so a refused numeric field is stored with the value it had before rather than
  // the typed text.
  return WriteViewSettings(store, Result());
}

}  // namespace kibako::app
