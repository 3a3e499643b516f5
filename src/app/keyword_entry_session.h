// The keyword and title entry dialog bound to the document: it follows the current record,
// hands its fields to the record before every save, saves and moves through the document, and
// keeps the options in the profile.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "app/document.h"
#include "app/keyword_entry_model.h"
#include "editor/date_insert.h"
#include "platform/profile_store.h"

namespace kibako::app {

// Lives while the dialog is open; observes `doc` for that time. Every reference outlives it.
class KeywordEntrySession final : public DocumentObserver {
 public:
  // `today` gives the date of the date button (the local date by default).
  KeywordEntrySession(CUmeDoc& doc, platform::ProfileStore& profile,
                      std::function<editor::CivilDate()> today = editor::TodayLocal);
  ~KeywordEntrySession() override;
  KeywordEntrySession(const KeywordEntrySession&) = delete;
  KeywordEntrySession& operator=(const KeywordEntrySession&) = delete;

  const KeywordEntryModel& model() const { return model_; }
  // Called after the fields were loaded again from the record (another record, a save, a
  // change of the record from elsewhere): the dialog shows the model anew and moves the focus.
  void SetReloadedHandler(std::function<void()> handler) { onReloaded_ = std::move(handler); }

  // --- Edits (each marks the record changed when the model took it) ---
  void EditTitle(std::string_view cp932);
  void EditFileName(std::string_view cp932);
  void EditField(int i, std::string_view cp932);
  // 日付(D) on field i.
  void ToggleDate(int i);
  void TogglePage() { model_.TogglePage(); }

  // --- Buttons ---
  // 保存(S): the fields go into the record and the document saves it. A refused save has been
  // reported by the document; the fields keep their text. True when saved.
  bool Save();
  // ↑(P) / ↓(N): the fields go into the record first, then the document moves (asking about
  // the changed record). True when it moved.
  bool MovePrevious();
  bool MoveNext();

  // Hands changed fields to the record (also done before every save of the document).
  void StoreFields();
  // Loads the fields from the record again when they are unchanged and the record (or its
  // read-only state) changed from elsewhere; true when it did.
  bool Sync();

  // --- Options ---
  const AutoEntryOptions& options() const { return options_; }
  // Takes the new options and writes them into the profile (a failed write is reported).
  void SetOptions(const AutoEntryOptions& options);

  // DocumentObserver
  void OnHint(int hint) override;
  void OnBodyReplaced() override;

 private:
  bool ReadOnlyNow() const;
  void Reload();
  void Edited();

  CUmeDoc& doc_;
  platform::ProfileStore& profile_;
  std::function<editor::CivilDate()> today_;
  KeywordEntryModel model_;
  AutoEntryOptions options_;
  std::function<void()> onReloaded_;
};

}  // namespace kibako::app
