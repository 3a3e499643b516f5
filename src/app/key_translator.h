// The key translator of the editor view: key codes to command ids through the current bindings,
// with the pending first stroke of a two-stroke binding.
#pragma once

#include <string>

#include "app/command_state.h"
#include "app/key_bindings.h"

namespace kibako::app {

// What Translate returns besides a command id.
inline constexpr int kNoCommand = 0;
inline constexpr int kStrokePending = -1;  // a first stroke was taken; the key is swallowed

class KeyTranslator {
 public:
  // Requires: `bindings` outlives the translator.
  explicit KeyTranslator(const CUmeCmd& bindings) : bindings_(bindings) {}

  // Translates one key-down. Shift, Ctrl and Alt pressed alone are ignored (kNoCommand, and a
  // pending stroke stays). Otherwise:
  //  - no pending stroke: the first row whose first stroke is `code` decides. None: kNoCommand.
  //    A two-stroke binding: `code` becomes the pending stroke and kStrokePending is returned.
  //    A one-stroke binding: its command id when the state check allows it, else kNoCommand.
  //  - a pending stroke: it is cleared whatever comes; the first row bound to the pending stroke
  //    followed by `code` gives its command id when allowed; anything else gives kNoCommand.
  int Translate(KeyCode code, const DocumentState& state);

  // The pending first stroke (0 = none).
  KeyCode pending() const { return pending_; }
  // The status bar's text while a first stroke is pending: the stroke's name; "" otherwise.
  std::string PendingName() const;
  // Forgets a pending stroke (focus lost, another record shown).
  void Reset() { pending_ = 0; }

 private:
  int Allowed(int row, const DocumentState& state) const;

  const CUmeCmd& bindings_;
  KeyCode pending_ = 0;
};

}  // namespace kibako::app
