// What the editing view needs from its owner: the document's modified flag, stored settings, the
// dialogs of date and registered-string insertion, and the hand-over of a selection to the title
// or keyword entry.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/date_insert.h"

namespace kibako::editor {

// Implemented by the GUI's view (and by fakes in tests); every call is synchronous.
class EditorHost {
 public:
  virtual ~EditorHost() = default;

  // --- The document ---
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;

  // --- Stored settings (profile values; texts are UTF-8) ---
  virtual int ReadIntSetting(std::string_view section, std::string_view name, int defaultValue) = 0;
  virtual std::string ReadTextSetting(std::string_view section, std::string_view name,
                                      std::string_view defaultValue) = 0;
  virtual void WriteIntSetting(std::string_view section, std::string_view name, int value) = 0;
  virtual void WriteTextSetting(std::string_view section, std::string_view name,
                                std::string_view value) = 0;

  // --- Dialogs ---
  // Shows "日付の挿入" over the model (the OK button calls Validate, shows its message and stays
  // open when it gives one). True on OK, with the model holding the user's choices.
  virtual bool RunDateDialog(DateInsertDialogModel& model) = 0;
  // Lets the user choose one of the registered strings (CP932); nullopt: cancelled.
  virtual std::optional<size_t> ChooseRegisteredString(const std::vector<std::string>& strings) = 0;

  // --- Hand-overs ---
  // 指定範囲を表題に / 指定範囲を索引に: the selected text (CP932, external form) for the title or
  // keyword entry.
  virtual void SelectionToTitle(std::string_view cp932) = 0;
  virtual void SelectionToKeywords(std::string_view cp932) = 0;

  // --- Feedback ---
  virtual void Beep() {}
  // Shown around long insertions (paste, file insertion).
  virtual void SetWaitCursor(bool on) { (void)on; }
  virtual CivilDate Today() { return TodayLocal(); }
};

}  // namespace kibako::editor
