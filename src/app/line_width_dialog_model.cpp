// The line-width and tab-stop dialog models.
#include "app/line_width_dialog_model.h"

#include <algorithm>

#include "app/dialog_number.h"
#include "app/settings_messages.h"
#include "platform/file_error.h"

namespace kibako::app {

// Reads the field with ParseFieldNumber and checks it against kOptWidth's range; text that is not
// a number and a number out of range get the same message.
std::optional<std::string> LineWidthDialogModel::Validate() const {
  const std::optional<int> n = ParseFieldNumber(widthText);
  if (!n || !kOptWidth.Accepts(*n)) return std::string(kLineWidthRange);
  return std::nullopt;
}

// Text that does not parse falls back to kOptWidth's default, and any number is then clamped into
// kOptWidth's range, so a value above the maximum comes back as the maximum rather than being
// refused.
int LineWidthDialogModel::Width() const {
  return std::clamp(ParseFieldNumber(widthText).value_or(kOptWidth.defaultValue),
                    kOptWidth.minValue, kOptWidth.maxValue);
}

platform::FileStatus LineWidthDialogModel::Store(platform::ProfileStore& store) const {
  // Writes the clamped Width(), so the stored default always lies within kOptWidth's range.
  return WriteInt(store, kOptWidth, Width());
}

TabStopDialogModel::TabStopDialogModel(int currentTab)
    : tab(std::clamp(currentTab, kOptTabNum.minValue, kOptTabNum.maxValue)) {}

std::vector<int> TabStopDialogModel::Choices() {
  std::vector<int> out;
  // Every whole value from kOptTabNum's minimum to its maximum, in ascending order, one entry per
  // tab stop.
  for (int t = kOptTabNum.minValue; t <= kOptTabNum.maxValue; ++t) out.push_back(t);
  return out;
}

int TabStopDialogModel::Tab() const {
  return std::clamp(tab, kOptTabNum.minValue, kOptTabNum.maxValue);
}

bool TabStopDialogModel::StoreAsDefault(platform::ProfileStore& store,
                                        platform::UserPrompt& prompt) const {
  // Yes is the preselected answer; No or any other answer returns false before anything is
  // written.
  if (prompt.Ask(kAskStoreTabAsDefault, platform::Buttons::YesNo, platform::Answer::Yes) !=
      platform::Answer::Yes) {
    return false;
  }
  const platform::FileStatus s = WriteInt(store, kOptTabNum, Tab());
  // A failed write is shown through FileErrorReport, and the success message is not shown.
  if (!s) {
    platform::FileErrorReport(prompt, s);
    return false;
  }
  prompt.Message(platform::MessageKind::Information, kTabStoredAsDefault);
  return true;
}

}  // namespace kibako::app
