// The ruler switch and the zoom dialog model.
#include "app/view_display_commands.h"

#include <cstdlib>

#include "app/settings.h"
#include "platform/file_error.h"

namespace kibako::app {

// choice_ starts at 0 and only a strictly nearer rate replaces it; with rates 50 to 200 in steps
// of 10, a stored 105 is 5 from both 100 and 110 and keeps 100, and a stored 0 keeps 50.
ZoomDialogModel::ZoomDialogModel(int current) {
  const std::vector<int>& values = Values();
  // The nearest offered rate; on a tie the smaller one, so that an odd stored value never
  // enlarges the text behind the user's back.
  for (size_t i = 1; i < values.size(); ++i) {
    if (std::abs(values[i] - current) < std::abs(values[choice_] - current)) choice_ = i;
  }
}

std::string_view ZoomDialogModel::Caption() { return "画面表示文字プロポーション"; }
std::string_view ZoomDialogModel::FieldLabel() { return "画面表示する文字のズーム率"; }
std::string_view ZoomDialogModel::MenuLabel() { return "表示文字ズーム"; }

const std::vector<int>& ZoomDialogModel::Values() {
  // Built once from kOptProp's range and step; for 50 to 200 in steps of 10 that is 16 rates.
  static const std::vector<int> values = [] {
    std::vector<int> out;
    for (int p = kOptProp.minValue; p <= kOptProp.maxValue; p += kOptProp.step) out.push_back(p);
    return out;
  }();
  return values;
}

std::string ZoomDialogModel::ValueLabel(int percent) { return std::to_string(percent) + "%"; }

void ZoomDialogModel::Choose(size_t index) {
  // An out-of-range index leaves the earlier choice in place, so Prop() always indexes within
  // Values().
  if (index < Values().size()) choice_ = index;
}

platform::FileStatus ZoomDialogModel::Store(platform::ProfileStore& store) const {
  return WriteInt(store, kOptProp, Prop());
}

bool ZoomCommand(ViewSettings& window, const ZoomDialog& dialog, platform::ProfileStore& profile,
                 platform::UserPrompt& prompt) {
  ZoomDialogModel model(window.prop);
  if (!dialog(model)) return false;
  // A failed write is only reported: the window still takes the chosen rate below.
  if (const platform::FileStatus s = model.Store(profile); !s) platform::FileErrorReport(prompt, s);
  // Compared before the assignment, so the result reports whether the window's rate actually
  // moved.
  const bool changed = window.prop != model.Prop();
  window.prop = model.Prop();
  return changed;
}

bool RulerCommand(ViewSettings& window, platform::ProfileStore& profile, platform::UserPrompt& prompt) {
  // The window is toggled before the write and is not turned back when the write fails.
  window.ruler = !window.ruler;
  if (const platform::FileStatus s = WriteInt(profile, kOptRuler, window.ruler ? 1 : 0); !s) {
    platform::FileErrorReport(prompt, s);
  }
  return window.ruler;
}

}  // namespace kibako::app
