// The search dialog model: its fields, type buttons, targets, methods, options and texts.
#include "search/search_dialog_model.h"

#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/data_search_messages.h"

namespace kibako::search {

// The binary-data option is clamped to 0..2 with 2 as the fallback: 5 or -1 both become 2. Strict
// is on whenever the stored exact value is non-zero, and one match is required.
SearchDialogModel::SearchDialogModel(const SearchDialogSettings& settings, bool hasFoundSet)
    : settings_(settings),
      hasFoundSet_(hasFoundSet),
      listAfterSearch_(settings.listAfterSearch),
      binarySearch_(settings.binarySearch < 0 || settings.binarySearch > 2 ? 2 : settings.binarySearch) {
  input_.caseSensitive = settings.initialCase;
  input_.strict = settings.last.exact != 0;
  input_.requiredIndex = 1;
}

std::string_view SearchDialogModel::Caption() { return msg::kSearchCaption; }

// The text is cut by SafeCut to kMaxKeyBytes before it is stored. A date field refuses the edit
// and keeps its keyword.
bool SearchDialogModel::SetKey(int i, std::string_view cp932) {
  if (dateField_[i]) return false;
  input_.keys[i] = std::string(platform::SafeCut(cp932, kMaxKeyBytes));
  return true;
}

// The state steps 0, 1, 2 and then back to 0.
void SearchDialogModel::CycleType(int i) { input_.buttonStates[i] = (input_.buttonStates[i] + 1) % 3; }

std::string_view SearchDialogModel::TypeLabel(int state) {
  switch (state) {
    case 1: return msg::kTypePriority;
    case 2: return msg::kTypeNegative;
    default: return msg::kTypeOrdinary;
  }
}

// Only non-empty keys count, and only those whose button state KeyTypeOfButtonState maps to
// ordinary. Empty priority or negative keys are ignored.
int SearchDialogModel::OrdinaryKeyCount() const {
  int n = 0;
  for (int i = 0; i < kMaxKeys; ++i)
    if (!input_.keys[i].empty() && KeyTypeOfButtonState(input_.buttonStates[i]) == kKeyOrdinary) ++n;
  return n;
}

std::string SearchDialogModel::OrdinaryCountLabel() const {
  return platform::Printf(msg::kOrdinaryCountFormat, OrdinaryKeyCount());
}

// A second call on the same field clears the key and unlocks the field. The year is reduced to its
// last two digits even when negative: 2024 gives 24, and -1 gives ((-1 % 100) + 100) % 100 = 99.
void SearchDialogModel::ToggleDate(int i, int year, int month, int day) {
  if (dateField_[i]) {
    input_.keys[i].clear();
    dateField_[i] = false;
    return;
  }
  // The century is always 20, as the system's short date string gives only two digits.
  input_.keys[i] = platform::Cp932Literal(
      platform::Printf("日付20%02d年%02d月%02d日", ((year % 100) + 100) % 100, month, day));
  dateField_[i] = true;
}

// An out-of-range or disabled target falls back to all. For example, 1 without a found set gives
// 0.
void SearchDialogModel::SetTarget(int t) {
  input_.target = t >= 0 && t <= 2 && IsTargetEnabled(t) ? t : 0;
}

std::vector<std::string_view> SearchDialogModel::BinaryOptionLabels() {
  return {msg::kBinNotSearched, msg::kBinSearched, msg::kBinWord};
}

// Only the four advanced buttons depend on the settings. Date, Previous, Search and Cancel always
// show.
bool SearchDialogModel::IsVisible(SearchDialogButton b) const {
  switch (b) {
    case SearchDialogButton::Tree:
    case SearchDialogButton::Dictionary:
    case SearchDialogButton::Special:
    case SearchDialogButton::String:
      return !settings_.simpleDialog;
    default:
      return true;
  }
}

std::string_view SearchDialogModel::ButtonLabel(SearchDialogButton b) {
  switch (b) {
    case SearchDialogButton::Date: return msg::kDateButton;
    case SearchDialogButton::String: return msg::kStringButton;
    case SearchDialogButton::Tree: return msg::kTreeButton;
    case SearchDialogButton::Dictionary: return msg::kDictionaryButton;
    case SearchDialogButton::Special: return msg::kSpecialButton;
    case SearchDialogButton::Previous: return msg::kPreviousButton;
    case SearchDialogButton::Search: return msg::kSearchButton;
    case SearchDialogButton::Cancel: return msg::kCancelButton;
  }
  // This is reached only for a value outside the enumerators.
  return {};
}

// The whole input is replaced, so current edits are lost. The target is reset because narrow and
// add need a found set. A key counts as a date field when DateKeyFromDisplay changes its text,
// that is, when it is in display date form.
void SearchDialogModel::LoadPrevious() {
  input_ = LoadSearchKeys(settings_.last);
  if (!hasFoundSet_) input_.target = 0;
  for (int i = 0; i < kMaxKeys; ++i) {
    input_.keys[i] = std::string(platform::SafeCut(input_.keys[i], kMaxKeyBytes));
    dateField_[i] = DateKeyFromDisplay(input_.keys[i]) != input_.keys[i];
  }
}

// The list and binary options are kept outside input_, so they are returned beside the condition
// rather than inside it.
SearchDialogModel::Accepted SearchDialogModel::Accept() const {
  return Accepted{BuildSearchCondition(input_, hasFoundSet_), StoreSearchKeys(input_), listAfterSearch_,
                  binarySearch_};
}

}  // namespace kibako::search
