// CUmeCmd: the current key bindings of every command of the table, the two default layouts, the
// working copy of the customisation dialog, conflicts between bindings, and the bindings' store
// in section `KeyCust` of the profile.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/command_table.h"
#include "platform/file_error.h"
#include "platform/profile_store.h"

namespace kibako::app {

// The two default layouts: the first (初期値) and the second ("Windows 標準").
enum class KeyLayout { First, Windows };

// Two rows whose bindings conflict; rowA comes first in the message.
struct KeyConflict {
  int rowA;
  int rowB;
  bool operator==(const KeyConflict&) const = default;
};

// "%d番の第%d定義と%d番の第%d定義に矛盾" with the list numbers and binding numbers (1 or 2) of
// both rows, or "キー設定に矛盾はありません" without a conflict.
std::string ConflictText(const std::optional<KeyConflict>& conflict);

// True when two bindings conflict: equal first strokes, unless both are two-stroke bindings with
// different second strokes. A binding without a first stroke never conflicts.
bool BindingsConflict(const KeyBinding& a, const KeyBinding& b);

// The names of a binding: the first stroke's name, and for a two-stroke binding a blank and the
// second stroke's name. "" for no binding.
std::string BindingName(const KeyBinding& binding);

// The value of a command in `KeyCust`: "%04x %04x %04x %04x" (first binding's strokes, then the
// second binding's).
std::string FormatKeyCustValue(const KeyBinding& first, const KeyBinding& second);
// The reverse: each field is the hexadecimal digits (at most four) at character positions 0, 5,
// 10 and 15; a field without digits, or beyond the end of a short value, is 0. A binding whose
// first stroke is 0 is no binding (its second stroke is dropped).
std::pair<KeyBinding, KeyBinding> ParseKeyCustValue(std::string_view value);

// The table of current bindings. Every row of the command table has one binding (row 2n: command
// n's first binding, row 2n + 1: its second). One object serves all windows of the process.
class CUmeCmd {
 public:
  // The first default layout, also in the working copy.
  CUmeCmd();

  // The binding of a row; an empty binding for a row out of range.
  KeyBinding Binding(int row) const;
  KeyBinding Binding(int listNumber, int slot) const { return Binding(RowOf(listNumber, slot)); }
  // Sets the binding of a row (key codes are kept to 16 bits, as the store holds them; a binding
  // without a first stroke becomes no binding). Rows out of range are ignored.
  void SetBinding(int row, KeyBinding binding);

  // The binding a default layout gives a row.
  static KeyBinding DefaultBinding(KeyLayout layout, int row);
  // Sets every row to a default layout.
  void RestoreDefaults(KeyLayout layout);
  // True when both bindings of the command equal those of the first default layout.
  bool IsDefault(int listNumber) const;

  // The working copy: taken when the customisation dialog opens and after OK, put back on
  // cancel.
  void TakeWorkingCopy() { working_ = rows_; }
  void RestoreFromWorkingCopy() { rows_ = working_; }

  // The first other row, in table order, whose binding conflicts with this row's; nullopt when
  // none does (or the row has no binding). The row itself is rowA.
  std::optional<KeyConflict> FindConflict(int row) const;
  // The first conflicting pair of rows in table order (rowA < rowB), or nullopt.
  std::optional<KeyConflict> FindFirstConflict() const;

  // The first row whose first stroke is `code`, or -1.
  int FindFirstStroke(KeyCode code) const;
  // The first row bound to `first` followed by `second`, or -1.
  int FindTwoStroke(KeyCode first, KeyCode second) const;

  // Loading (start-up): every command whose `Job%04d` value in `KeyCust` is present and not
  // empty takes its two bindings from it; the others keep what they have. Then the table is
  // copied into the working copy.
  void Load(const platform::ProfileStore& store);
  void Load(const platform::Profile& profile);
  // Saving (OK of the customisation dialog), in one write: every command whose bindings differ
  // from the first default layout, or that already has a non-empty value, gets its value written
  // (so a command set back to the defaults overwrites an earlier customisation); the others are
  // left alone. Returns the store's status.
  platform::FileStatus Save(platform::ProfileStore& store) const;
  // As Save, into a profile; true when something changed.
  bool SaveTo(platform::Profile& profile) const;

 private:
  std::array<KeyBinding, kRowCount> rows_;
  std::array<KeyBinding, kRowCount> working_;
};

}  // namespace kibako::app
