// The current key bindings, their defaults, conflicts and their store in the profile.
#include "app/key_bindings.h"

#include "app/command_messages.h"
#include "app/settings.h"
#include "platform/text_format.h"

namespace kibako::app {

namespace {

// The store holds four hexadecimal digits per stroke.
constexpr KeyCode kStoredCodeMask = 0xFFFF;

// Masks both strokes to the 16 bits the store keeps and drops a second stroke that has no first.
// For example, {0, 0x41} becomes {0, 0}.
KeyBinding Normalized(KeyBinding b) {
  b.first &= kStoredCodeMask;
  b.second &= kStoredCodeMask;
  if (b.first == 0) b.second = 0;
  return b;
}

// Accepts both letter cases and gives -1 for any other character, which ends a field.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The leading hexadecimal digits (at most four) of the value from `pos`; 0 when there are none.
KeyCode HexField(std::string_view value, size_t pos) {
  KeyCode code = 0;
  // Stops after four characters, at the first non-digit, or at the end of the value. From position
  // 0, "1b2x" gives 0x1b and "12345" gives 0x1234.
  for (size_t i = pos; i < value.size() && i < pos + 4; ++i) {
    const int d = HexDigit(value[i]);
    if (d < 0) break;
    code = code * 16 + static_cast<KeyCode>(d);
  }
  return code;
}

}  // namespace

// Binding numbers are printed as the slot plus one, so slot 0 appears as 1.
std::string ConflictText(const std::optional<KeyConflict>& conflict) {
  if (!conflict) return cmdmsg::kNoConflict;
  return platform::Printf(cmdmsg::kConflict, ListNumberOfRow(conflict->rowA),
                          SlotOfRow(conflict->rowA) + 1, ListNumberOfRow(conflict->rowB),
                          SlotOfRow(conflict->rowB) + 1);
}

bool BindingsConflict(const KeyBinding& a, const KeyBinding& b) {
  // Two empty bindings never conflict with each other, and neither do bindings with different
  // first strokes.
  if (a.IsEmpty() || b.IsEmpty() || a.first != b.first) return false;
  // Equal first strokes: only two two-stroke bindings that part at the second stroke can live
  // together; a one-stroke binding would swallow the other's first stroke.
  return !(a.IsTwoStroke() && b.IsTwoStroke() && a.second != b.second);
}

std::string BindingName(const KeyBinding& binding) {
  if (binding.IsEmpty()) return {};
  std::string name = KeyName(binding.first);
  // The two stroke names are joined by a single blank.
  if (binding.second != 0) name += " " + KeyName(binding.second);
  return name;
}

std::string FormatKeyCustValue(const KeyBinding& first, const KeyBinding& second) {
  // Each field has four digits and a separating blank, so fields start at 0, 5, 10 and 15, the
  // positions ParseKeyCustValue reads. Strokes 0x1b, 0, 0, 0 give "001b 0000 0000 0000".
  return platform::Printf("%04x %04x %04x %04x", first.first & kStoredCodeMask,
                          first.second & kStoredCodeMask, second.first & kStoredCodeMask,
                          second.second & kStoredCodeMask);
}

std::pair<KeyBinding, KeyBinding> ParseKeyCustValue(std::string_view value) {
  // A short value leaves its trailing fields at 0, because HexField stops at the end of the text.
  const KeyBinding first = Normalized({HexField(value, 0), HexField(value, 5)});
  const KeyBinding second = Normalized({HexField(value, 10), HexField(value, 15)});
  return {first, second};
}

CUmeCmd::CUmeCmd() {
  // Fills the table and then copies it, so a cancel before any load returns to the first layout.
  RestoreDefaults(KeyLayout::First);
  TakeWorkingCopy();
}

KeyBinding CUmeCmd::Binding(int row) const {
  if (row < 0 || row >= kRowCount) return {};
  return rows_[static_cast<size_t>(row)];
}

void CUmeCmd::SetBinding(int row, KeyBinding binding) {
  if (row < 0 || row >= kRowCount) return;
  rows_[static_cast<size_t>(row)] = Normalized(binding);
}

KeyBinding CUmeCmd::DefaultBinding(KeyLayout layout, int row) {
  const CommandInfo* c = CommandAtRow(row);
  if (!c) return {};
  // SlotOfRow picks which of the command's two default bindings this row takes.
  return layout == KeyLayout::First ? c->layout1[SlotOfRow(row)] : c->layout2[SlotOfRow(row)];
}

void CUmeCmd::RestoreDefaults(KeyLayout layout) {
  for (int row = 0; row < kRowCount; ++row) rows_[static_cast<size_t>(row)] = DefaultBinding(layout, row);
}

bool CUmeCmd::IsDefault(int listNumber) const {
  for (int slot = 0; slot < 2; ++slot) {
    const int row = RowOf(listNumber, slot);
    // The comparison is always with the first layout, so a command set to the Windows layout
    // counts as customised.
    if (Binding(row) != DefaultBinding(KeyLayout::First, row)) return false;
  }
  return true;
}

std::optional<KeyConflict> CUmeCmd::FindConflict(int row) const {
  const KeyBinding b = Binding(row);
  if (b.IsEmpty()) return std::nullopt;
  for (int other = 0; other < kRowCount; ++other) {
    // Rows before and after `row` are both checked. The first conflicting one in table order is
    // reported as rowB.
    if (other != row && BindingsConflict(b, rows_[static_cast<size_t>(other)])) {
      return KeyConflict{row, other};
    }
  }
  return std::nullopt;
}

std::optional<KeyConflict> CUmeCmd::FindFirstConflict() const {
  for (int a = 0; a < kRowCount; ++a) {
    // Starting b at a + 1 checks each pair once and keeps rowA below rowB.
    for (int b = a + 1; b < kRowCount; ++b) {
      if (BindingsConflict(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)])) {
        return KeyConflict{a, b};
      }
    }
  }
  return std::nullopt;
}

int CUmeCmd::FindFirstStroke(KeyCode code) const {
  // Code 0 means no stroke, so it never matches the rows that have no binding.
  if (code == 0) return -1;
  for (int row = 0; row < kRowCount; ++row) {
    if (rows_[static_cast<size_t>(row)].first == code) return row;
  }
  return -1;
}

int CUmeCmd::FindTwoStroke(KeyCode first, KeyCode second) const {
  if (first == 0 || second == 0) return -1;
  for (int row = 0; row < kRowCount; ++row) {
    const KeyBinding& b = rows_[static_cast<size_t>(row)];
    if (b.first == first && b.second == second) return row;
  }
  return -1;
}

void CUmeCmd::Load(const platform::ProfileStore& store) { Load(store.Snapshot()); }

void CUmeCmd::Load(const platform::Profile& profile) {
  for (const CommandInfo& c : CommandTable()) {
    const std::string value = profile.GetString(kKeyCustSection, KeyCustValueName(c.id), "");
    // An absent or empty value leaves both rows of the command as they are.
    if (value.empty()) continue;
    const auto [first, second] = ParseKeyCustValue(value);
    rows_[static_cast<size_t>(RowOf(c.listNumber, 0))] = first;
    rows_[static_cast<size_t>(RowOf(c.listNumber, 1))] = second;
  }
  // The working copy is taken after loading, so a cancel in the dialog returns to the loaded
  // bindings.
  TakeWorkingCopy();
}

bool CUmeCmd::SaveTo(platform::Profile& profile) const {
  bool changed = false;
  for (const CommandInfo& c : CommandTable()) {
    const std::string name = KeyCustValueName(c.id);
    const std::string stored = profile.GetString(kKeyCustSection, name, "");
    if (IsDefault(c.listNumber) && stored.empty()) continue;
    const std::string value = FormatKeyCustValue(Binding(c.listNumber, 0), Binding(c.listNumber, 1));
    const std::optional<platform::ProfileValue> old = profile.Get(kKeyCustSection, name);
    // A value already stored as this exact string is not rewritten and does not count as a change.
    if (old && old->type == platform::ProfileValue::Type::String && old->text == value) continue;
    profile.SetString(kKeyCustSection, name, value);
    changed = true;
  }
  return changed;
}

platform::FileStatus CUmeCmd::Save(platform::ProfileStore& store) const {
  // SaveTo runs inside Update on the store's profile, and its result, true when something changed,
  // is what the lambda returns to Update.
  return store.Update([this](platform::Profile& p) { return SaveTo(p); });
}

}  // namespace kibako::app
