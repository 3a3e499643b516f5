// The rules of the modeless dialog "索引・表題入力": the title, the 28 keyword slots shown 14
// at a time, date fields, the converted-file-name default, the read-only registrant and dates,
// which buttons work, where the focus goes, and the options it shows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/keyword_rules.h"
#include "editor/date_insert.h"
#include "platform/profile_store.h"
#include "storage/data_record.h"

namespace kibako::app {

class KeywordEntryModel {
 public:
  static constexpr int kVisibleFields = 14;
  static constexpr int kPages = storage::kKeywordSlots / kVisibleFields;

  // One keyword field: its text as shown (CP932) and whether it holds a date set by the date
  // button (such a field is read-only and is stored as ESC + YYYYMMDD).
  struct Field {
    std::string text;
    bool isDate = false;
  };

  enum class Button { Save, Date, Tree, String, Dictionary, Previous, Next, Close, Page };

  // Takes the record's title, keywords (date keywords in their shown form), converted-file-name
  // default, registrant and dates. The page stays as it is. `readOnly`: the data file is open for
  // reference only, or another user is editing the record. Clears the modified state.
  void Load(const storage::DataRecord& record, bool readOnly);
  // Stores the title, all 28 fields and the file-name default into `record`, the keywords
  // packed into the first slots (date fields in their stored form). Registrant and dates are
  // left alone. Does not change the model.
  void StoreInto(storage::DataRecord& record) const;
  // True when the record's title, keywords or file-name default differ from what was loaded.
  bool DiffersFromLoaded(const storage::DataRecord& record) const;

  // --- The fields (texts are CP932; each is cut to its limit without splitting a character) ---
  const std::string& title() const { return title_; }
  void SetTitle(std::string_view cp932);
  const std::string& fileName() const { return fileName_; }
  void SetFileName(std::string_view cp932);
  // Field i (0..13) of the page shown.
  const Field& VisibleField(int i) const { return slots_[SlotOf(i)]; }
  // Ignored for a date field and in read-only state.
  void SetFieldText(int i, std::string_view cp932);
  // The number label of field i: "1".."14", or "15".."28" on the second page.
  std::string NumberLabel(int i) const;
  // The slot (0..27) that field i shows.
  int SlotOf(int i) const { return page_ * kVisibleFields + i; }
  // A field of the whole record (0..27).
  const Field& Slot(int slot) const { return slots_[slot]; }

  // "&>>": the other 14 slots. The page lasts while the dialog is open.
  void TogglePage() { page_ = (page_ + 1) % kPages; }
  int page() const { return page_; }

  // "日付(D)" on field i: a date field is emptied and made editable again; any other field gets
  // the shown form of `today` and becomes a date field. False (nothing changed) in read-only
  // state or for an index out of range.
  bool ToggleDate(int i, const editor::CivilDate& today);

  // --- States ---
  bool IsReadOnly() const { return readOnly_; }
  bool IsFieldReadOnly(int i) const { return readOnly_ || VisibleField(i).isDate; }
  bool IsEnabled(Button b) const;
  // A field was changed since the last Load or MarkStored.
  bool IsModified() const { return modified_; }
  void MarkStored() { modified_ = false; }
  // The field that gets the focus: the first empty keyword field of the page shown, or nullopt
  // when none is empty (the title then gets it).
  std::optional<int> FocusField() const;
  // Where a keyword picked from the dictionary or the registered strings goes: the focused
  // field when it is an editable keyword field, else the first empty editable field of the
  // page; nullopt when there is none.
  std::optional<int> EntryTarget(std::optional<int> focusedField) const;

  // Read-only lines.
  const std::string& registrant() const { return registrant_; }  // CP932
  // "登録日  =>  変更日" with both stamps cut to "YYYY/MM/DD HH:MM"; "" for a record without dates.
  const std::string& datesLine() const { return datesLine_; }

 private:
  std::array<Field, storage::kKeywordSlots> slots_;
  std::string title_;
  std::string fileName_;
  std::string registrant_;
  std::string datesLine_;
  // What Load took, to tell whether the record changed under the dialog.
  std::string loadedTitle_;
  std::string loadedFileName_;
  std::array<std::string, storage::kKeywordSlots> loadedKeywords_;
  int page_ = 0;
  bool readOnly_ = false;
  bool modified_ = false;
};

}  // namespace kibako::app
