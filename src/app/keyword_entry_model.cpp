// The rules of the keyword and title entry dialog.
#include "app/keyword_entry_model.h"

#include "app/keyword_messages.h"
#include "platform/byte_kind.h"

namespace kibako::app {

namespace {

// "YYYY/MM/DD HH:MM" of a "%Y/%m/%d %H:%M:%S" stamp.
std::string_view Minutes(std::string_view stamp) { return stamp.substr(0, 16); }

}  // namespace

// The page index is not touched, so moving to another record keeps the page shown. The loaded*
// copies hold the stored forms (date keywords as ESC + digits), because DiffersFromLoaded compares
// them with the record's own bytes.
void KeywordEntryModel::Load(const storage::DataRecord& record, bool readOnly) {
  for (int s = 0; s < storage::kKeywordSlots; ++s) {
    slots_[s].text = KeywordFieldText(record.keywords[s], &slots_[s].isDate);
  }
  title_ = record.title;
  fileName_ = record.fileName;
  registrant_ = record.registrant;
  datesLine_.clear();
  // A stamp is cut to its first 16 bytes. A record with only one stamp still gets the line, with
  // an empty side.
  if (!record.created.empty() || !record.updated.empty()) {
    datesLine_ = std::string(Minutes(record.created)) + kwmsg::kDatesSeparator +
                 std::string(Minutes(record.updated));
  }
  loadedTitle_ = record.title;
  loadedFileName_ = record.fileName;
  loadedKeywords_ = record.keywords;
  readOnly_ = readOnly;
  modified_ = false;
}

// All 28 slots are written, the hidden page's too, and are then packed. Emptying slot 3 of
// keywords in slots 0..5 moves slots 4 and 5 up to 3 and 4.
void KeywordEntryModel::StoreInto(storage::DataRecord& record) const {
  for (int s = 0; s < storage::kKeywordSlots; ++s) {
    record.keywords[s] = StoredKeyword(slots_[s].text, slots_[s].isDate);
  }
  PackKeywords(record);
  record.title = title_;
  record.fileName = fileName_;
}

bool KeywordEntryModel::DiffersFromLoaded(const storage::DataRecord& record) const {
  return record.title != loadedTitle_ || record.fileName != loadedFileName_ ||
         record.keywords != loadedKeywords_;
}

void KeywordEntryModel::SetTitle(std::string_view cp932) {
  if (readOnly_) return;
  // The text is cut before it is compared, so re-entering an over-long text that cuts to the
  // current value does not mark the model modified.
  const std::string text(platform::SafeCut(cp932, kTitleMaxBytes));
  if (text == title_) return;
  title_ = text;
  modified_ = true;
}

void KeywordEntryModel::SetFileName(std::string_view cp932) {
  if (readOnly_) return;
  const std::string text(platform::SafeCut(cp932, kConvertedFileNameMaxBytes));
  if (text == fileName_) return;
  fileName_ = text;
  modified_ = true;
}

void KeywordEntryModel::SetFieldText(int i, std::string_view cp932) {
  if (i < 0 || i >= kVisibleFields || IsFieldReadOnly(i)) return;
  // `i` counts within the page: on the second page, field 3 is slot 17.
  Field& f = slots_[SlotOf(i)];
  const std::string text(platform::SafeCut(cp932, kKeywordMaxBytes));
  if (text == f.text) return;
  f.text = text;
  modified_ = true;
}

// On page 1, field 0 gives "15".
std::string KeywordEntryModel::NumberLabel(int i) const { return std::to_string(SlotOf(i) + 1); }

bool KeywordEntryModel::ToggleDate(int i, const editor::CivilDate& today) {
  // IsFieldReadOnly is not checked here, because a date field must stay togglable. Only the
  // dialog's read-only state refuses.
  if (readOnly_ || i < 0 || i >= kVisibleFields) return false;
  Field& f = slots_[SlotOf(i)];
  if (f.isDate) {
    f.text.clear();
    f.isDate = false;
  } else {
    f.text = DateDisplayOf(today);
    f.isDate = true;
  }
  modified_ = true;
  return true;
}

bool KeywordEntryModel::IsEnabled(Button b) const {
  switch (b) {
    case Button::Save:
    case Button::Date:
    case Button::String:
    case Button::Dictionary:
      return !readOnly_;
    case Button::Tree:
      return false;  // the keyword tree has no window to pick from yet
    // Previous, Next, Close and Page fall here and stay enabled even in read-only state.
    default:
      return true;
  }
}

std::optional<int> KeywordEntryModel::FocusField() const {
  for (int i = 0; i < kVisibleFields; ++i) {
    if (VisibleField(i).text.empty()) return i;
  }
  return std::nullopt;
}

std::optional<int> KeywordEntryModel::EntryTarget(std::optional<int> focusedField) const {
  if (readOnly_) return std::nullopt;
  // A focused date field is read-only, so the search below picks the first empty editable field
  // instead.
  if (focusedField && *focusedField >= 0 && *focusedField < kVisibleFields && !IsFieldReadOnly(*focusedField))
    return focusedField;
  for (int i = 0; i < kVisibleFields; ++i) {
    if (VisibleField(i).text.empty() && !IsFieldReadOnly(i)) return i;
  }
  return std::nullopt;
}

}  // namespace kibako::app
