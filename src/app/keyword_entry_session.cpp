// The keyword and title entry dialog's ties to the document and the profile.
#include "app/keyword_entry_session.h"

#include "platform/file_error.h"

namespace kibako::app {

KeywordEntrySession::KeywordEntrySession(CUmeDoc& doc, platform::ProfileStore& profile,
                                         std::function<editor::CivilDate()> today)
    : doc_(doc), profile_(profile), today_(std::move(today)), options_(ReadAutoEntryOptions(profile)) {
  model_.Load(doc_.record(), ReadOnlyNow());
  doc_.AddObserver(this);
}

KeywordEntrySession::~KeywordEntrySession() { doc_.RemoveObserver(this); }

bool KeywordEntrySession::ReadOnlyNow() const {
  return !doc_.IsDataFile() || doc_.IsReferenceOnly() || doc_.IsCurrentInUse();
}

void KeywordEntrySession::Reload() {
  model_.Load(doc_.record(), ReadOnlyNow());
  if (onReloaded_) onReloaded_();
}

void KeywordEntrySession::Edited() {
  if (model_.IsModified()) doc_.SetModified();
}

void KeywordEntrySession::EditTitle(std::string_view cp932) {
  model_.SetTitle(cp932);
  Edited();
}

void KeywordEntrySession::EditFileName(std::string_view cp932) {
  model_.SetFileName(cp932);
  Edited();
}

void KeywordEntrySession::EditField(int i, std::string_view cp932) {
  model_.SetFieldText(i, cp932);
  Edited();
}

void KeywordEntrySession::ToggleDate(int i) {
  if (model_.ToggleDate(i, today_())) doc_.SetModified();
}

void KeywordEntrySession::StoreFields() {
  if (!model_.IsModified() || model_.IsReadOnly()) return;
  model_.StoreInto(doc_.record());
  // The packed keywords are shown as the record now holds them.
  Reload();
}

bool KeywordEntrySession::Save() {
  if (!model_.IsEnabled(KeywordEntryModel::Button::Save)) return false;
  StoreFields();
  const bool saved = doc_.SaveCurrentRecord();
  // A save adds the automatic date keyword and title; a refused one leaves the fields as the
  // record buffer holds them, which is what was typed.
  Sync();
  return saved;
}

bool KeywordEntrySession::MovePrevious() {
  StoreFields();
  return doc_.MovePrevious();
}

bool KeywordEntrySession::MoveNext() {
  StoreFields();
  return doc_.MoveNext();
}

bool KeywordEntrySession::Sync() {
  if (model_.IsModified()) return false;
  if (!model_.DiffersFromLoaded(doc_.record()) && model_.IsReadOnly() == ReadOnlyNow()) return false;
  Reload();
  return true;
}

void KeywordEntrySession::SetOptions(const AutoEntryOptions& options) {
  options_ = options;
  const platform::FileStatus s = WriteAutoEntryOptions(profile_, options);
  if (!s) platform::FileErrorReport(doc_.services().prompt, s);
}

void KeywordEntrySession::OnHint(int hint) {
  if (hint == kHintBeforeSave) {
    StoreFields();
  } else if (hint == kHintFileOpened) {
    Reload();
  }
}

void KeywordEntrySession::OnBodyReplaced() { Reload(); }

}  // namespace kibako::app
