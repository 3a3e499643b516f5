// The state check of commands.
#include "app/command_state.h"

#include "app/document.h"

namespace kibako::app {

// A snapshot taken field by field; later changes to the document are not reflected until it is
// called again.
DocumentState StateOf(const CUmeDoc& doc) {
  DocumentState s;
  s.dataFileOpen = doc.IsDataFile();
  s.referenceOnly = doc.IsReferenceOnly();
  s.currentInUse = doc.IsCurrentInUse();
  s.placeholder = doc.IsPlaceholder();
  s.secondState = doc.IsSecondState();
  s.encryptedLocked = doc.IsEncrypted();
  return s;
}

// The first failing test gives the reason. F is a requirement, while P, S, E and R are
// permissions. So a command with flags 0 on a placeholder body that is also reference-only gets
// Placeholder, not ReadOnly.
Refusal CheckCommand(const CommandInfo& c, const DocumentState& s) {
  if (c.Has(kNeedsFile) && !s.dataFileOpen) return Refusal::NoDataFile;
  if (s.placeholder && !c.Has(kOkPlaceholder)) return Refusal::Placeholder;
  if (s.secondState && !c.Has(kOkSecond)) return Refusal::SecondState;
  if (s.encryptedLocked && !c.Has(kOkEncrypted)) return Refusal::Encrypted;
  if ((s.referenceOnly || s.currentInUse) && !c.Has(kOkReadOnly)) return Refusal::ReadOnly;
  return Refusal::None;
}

// Looks up by command id, not by list number.
Refusal CheckCommand(int commandId, const DocumentState& state) {
  const CommandInfo* c = FindCommand(commandId);
  return c ? CheckCommand(*c, state) : Refusal::UnknownCommand;
}

}  // namespace kibako::app
