// The settings commands: the dialog loops, "一時" and "記憶", and the settings applied to the
// document's lines.
#include "app/settings_commands.h"

#include "platform/file_error.h"

namespace kibako::app {

namespace {

// Shows the dialog until it is cancelled or confirmed with a model that validates.
template <typename Model, typename Show>
bool AskValid(Model& model, platform::UserPrompt& prompt, const Show& show) {
  // `show` returns false on cancel. A refusal from Validate is shown as a warning, and the same
  // model is shown again until it validates or the user cancels.
  while (show()) {
    const std::optional<std::string> refusal = model.Validate();
    if (!refusal) return true;
    prompt.Message(platform::MessageKind::Warning, *refusal);
  }
  return false;
}

}  // namespace

void ApplyViewSettingsToDocument(CUmeDoc& doc, const ViewSettings& settings, const ViewSettings& previous,
                                 platform::UserPrompt& prompt) {
  editor::CUmeDList& lines = doc.lines();
  // Kinsoku, tab code and the edit state are copied on every call. Tab stops and width go through
  // SetTab and Relayout, the two calls that take the prompt, only when they differ from
  // `previous`.
  lines.SetKinsoku(settings.kinsoku);
  lines.SetUseTabCode(settings.useTabCode);
  editor::EditState& state = lines.State();
  state.autoIndent = settings.autoIndent;
  state.freeCursor = settings.freeCur;
  state.kinLeft = editor::KinsokuSet(settings.kinLeft);
  state.kinRight = editor::KinsokuSet(settings.kinRight);
  if (settings.tabNum != previous.tabNum) lines.SetTab(settings.tabNum, prompt);
  if (settings.width != previous.width) lines.Relayout(settings.width, prompt);
}

std::optional<ViewSettings> OptionsCommand(const ViewSettings& window, const OptionsDialog& dialog,
                                           platform::ProfileStore& profile, platform::UserPrompt& prompt) {
  OptionDialogModel model(window);
  OptionsChoice choice = OptionsChoice::Cancel;
  // `choice` is captured so that, after the loop, the code can tell Store from any other
  // confirming choice. Those other choices return the result without writing the profile.
  if (!AskValid(model, prompt, [&] {
        choice = dialog(model);
        return choice != OptionsChoice::Cancel;
      })) {
    return std::nullopt;
  }
  if (choice == OptionsChoice::Store) {
    const platform::FileStatus s = model.Store(profile);
    // A failed store is reported, but the settings are still returned for the window.
    if (!s) platform::FileErrorReport(prompt, s);
  }
  return model.Result();
}

bool OtherSettingsCommand(ViewSettings& window, const OtherSettingsDialog& dialog,
                          platform::ProfileStore& profile, platform::UserPrompt& prompt) {
  OtherSettingsDialogModel model;
  // The model starts from the profile, not from the window.
  model.Load(profile);
  if (!AskValid(model, prompt, [&] { return dialog(model); })) return false;
  const platform::FileStatus s = model.Store(profile);
  if (!s) platform::FileErrorReport(prompt, s);
  // The model is applied to the window even when the store failed.
  model.ApplyTo(window);
  return true;
}

bool LineWidthCommand(CUmeDoc& doc, const LineWidthDialog& dialog, const std::function<bool(int)>& applyWidth,
                      platform::ProfileStore& profile, platform::UserPrompt& prompt) {
  // The model starts from the document's current width. The dialog sets `storeAsDefault` through
  // its reference.
  LineWidthDialogModel model(doc.lines().Width());
  bool storeAsDefault = false;
  if (!AskValid(model, prompt, [&] { return dialog(model, storeAsDefault); })) return false;
  if (storeAsDefault) {
    const platform::FileStatus s = model.Store(profile);
    if (!s) platform::FileErrorReport(prompt, s);
  }
  // An unchanged width returns true without calling applyWidth, though it was still stored if
  // asked. Otherwise the result is applyWidth's.
  if (model.Width() == doc.lines().Width()) return true;
  return applyWidth(model.Width());
}

bool TabStopCommand(CUmeDoc& doc, const TabStopDialog& dialog, const std::function<bool(int)>& applyTab) {
  TabStopDialogModel model(doc.lines().Tab());
  // Tab stops have no validation loop and are never stored in the profile. An unchanged tab
  // returns true without calling applyTab.
  if (!dialog(model)) return false;
  if (model.Tab() == doc.lines().Tab()) return true;
  return applyTab(model.Tab());
}

}  // namespace kibako::app
