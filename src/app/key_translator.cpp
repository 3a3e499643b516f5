// The key translator.
#include "app/key_translator.h"

namespace kibako::app {

int KeyTranslator::Allowed(int row, const DocumentState& state) const {
  const CommandInfo* c = CommandAtRow(row);
  if (!c || !IsCommandAllowed(*c, state)) return kNoCommand;
  return c->id;
}

int KeyTranslator::Translate(KeyCode code, const DocumentState& state) {
  // The modifier keys arrive as key-downs of their own while a chord is being built; they must
  // neither run anything nor end a pending stroke.
  if (code == 0 || IsModifierKey(code)) return kNoCommand;
  if (pending_ != 0) {
    const KeyCode first = pending_;
    pending_ = 0;
    const int row = bindings_.FindTwoStroke(first, code);
    return row < 0 ? kNoCommand : Allowed(row, state);
  }
  const int row = bindings_.FindFirstStroke(code);
  if (row < 0) return kNoCommand;
  if (bindings_.Binding(row).IsTwoStroke()) {
    pending_ = code;
    return kStrokePending;
  }
  return Allowed(row, state);
}

std::string KeyTranslator::PendingName() const {
  return pending_ ? KeyName(pending_) : std::string();
}

}  // namespace kibako::app
