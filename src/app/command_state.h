// The state check of commands: which commands may run given the state of the document and its
// current record.
#pragma once

#include "app/command_table.h"

namespace kibako::app {

class CUmeDoc;

// What the state check looks at.
struct DocumentState {
  bool dataFileOpen = false;     // a data file is open (not text-file mode, not empty)
  bool referenceOnly = false;    // the document is open for viewing only
  bool currentInUse = false;     // the current record is being edited by another user
  bool placeholder = false;      // the body is a placeholder (binary data, locked encryption)
  bool secondState = false;      // the loaded body began with the byte 0x02
  bool encryptedLocked = false;  // the current record is encrypted and not unlocked
};

// The state of a document now.
DocumentState StateOf(const CUmeDoc& doc);

// Why a command is refused, in the order the check tests.
enum class Refusal {
  None,           // allowed
  NoDataFile,     // needs a data file (F) and none is open
  Placeholder,    // the body is a placeholder and the command lacks P
  SecondState,    // the second-state flag is set and the command lacks S
  Encrypted,      // the record is encrypted and locked and the command lacks E
  ReadOnly,       // reference-only or record in use elsewhere, and the command lacks R
  UnknownCommand, // no command of the table has that id
};

Refusal CheckCommand(const CommandInfo& command, const DocumentState& state);
Refusal CheckCommand(int commandId, const DocumentState& state);

// True when the command may run: for keys, menu items (and their greying) and macro calls. A
// refused command does nothing and shows nothing.
inline bool IsCommandAllowed(const CommandInfo& command, const DocumentState& state) {
  return CheckCommand(command, state) == Refusal::None;
}
inline bool IsCommandAllowed(int commandId, const DocumentState& state) {
  return CheckCommand(commandId, state) == Refusal::None;
}

}  // namespace kibako::app
