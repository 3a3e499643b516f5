// The settings commands of a window: the options dialog with "一時" and "記憶", the other
// settings, the line width and tab stop of the open body, and how a window's settings reach the
// document's lines.
#pragma once

#include <functional>
#include <optional>

#include "app/app_prompt.h"
#include "app/command_executor.h"
#include "app/document.h"
#include "app/line_width_dialog_model.h"
#include "app/option_dialog_model.h"
#include "app/other_settings_dialog_model.h"
#include "app/view_settings.h"

namespace kibako::app {

// How the options dialog was closed.
enum class OptionsChoice { Cancel, Temporary, Store };  // ｷｬﾝｾﾙ, "一時", "記憶"

// The dialogs, as the window shows them. Each may validate on its own; a result the model still
// refuses gets the refusal as a warning and the dialog is shown again with the model as it was.
using OptionsDialog = std::function<OptionsChoice(OptionDialogModel&)>;
using OtherSettingsDialog = std::function<bool(OtherSettingsDialogModel&)>;
// OK: true, with `storeAsDefault` set when 初期値として記憶(S) was checked.
using LineWidthDialog = std::function<bool(LineWidthDialogModel&, bool& storeAsDefault)>;
// OK: true (the dialog itself offers 初期値として記憶 through the model).
using TabStopDialog = std::function<bool(TabStopDialogModel&)>;

// The editing settings of a window applied to the document's lines: kinsoku and its character
// lists, tab characters, auto indent, free cursor; the tab stop and the line width only when
// they differ from `previous` (the body is then laid out again).
void ApplyViewSettingsToDocument(CUmeDoc& doc, const ViewSettings& settings, const ViewSettings& previous,
                                 platform::UserPrompt& prompt);

// オプション設定: the dialog over the window's settings. "一時" gives the new settings for this
// window only; "記憶" also writes them all as the defaults of later windows (a failed write is
// reported, the window still takes them). nullopt: cancelled.
std::optional<ViewSettings> OptionsCommand(const ViewSettings& window, const OptionsDialog& dialog,
                                           platform::ProfileStore& profile, platform::UserPrompt& prompt);

// その他の設定: OK writes the six values and applies them to `window`. False when cancelled.
bool OtherSettingsCommand(ViewSettings& window, const OtherSettingsDialog& dialog,
                          platform::ProfileStore& profile, platform::UserPrompt& prompt);

// 編集中文書の1行文字数変更: the dialog opens with the body's width; on OK `applyWidth` lays the
// body out at the new width (the editor's own command, so that it can be undone), and with
// 初期値として記憶 the width is also stored as `Width`. True when the width was applied.
bool LineWidthCommand(CUmeDoc& doc, const LineWidthDialog& dialog, const std::function<bool(int)>& applyWidth,
                      platform::ProfileStore& profile, platform::UserPrompt& prompt);

// 編集中文書のタブ変更: the dialog opens with the body's tab stop; on OK `applyTab` sets it.
bool TabStopCommand(CUmeDoc& doc, const TabStopDialog& dialog, const std::function<bool(int)>& applyTab);

namespace cmd {
inline constexpr int kChangeLineWidth = 1204;  // 編集中文書の1行文字数変更
inline constexpr int kChangeTabStop = 2005;    // 編集中文書のタブ変更
}  // namespace cmd

}  // namespace kibako::app
