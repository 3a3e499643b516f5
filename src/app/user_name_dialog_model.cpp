// The user-name dialog's rules and the user-name step of opening.
#include "app/user_name_dialog_model.h"

#include "app/share_messages.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace kibako::app {

namespace {

// Byte length of the UTF-8 sequence that starts with `lead`; 1 for a byte that starts none, so
// that malformed text still advances.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

// The stored name is cut at construction exactly as SetName would cut it, so the field never
// starts over the limit; only the file name of the path is kept for display.
UserNameDialogModel::UserNameDialogModel(const UserNameRequest& request)
    : dataFileName_(platform::FileNameOf(request.dataFilePath)),
      name_(CutToLimit(request.userName)),
      dontShowAgain_(request.dontShowAgain) {}

const char* UserNameDialogModel::Caption() { return msg::kUserNameCaption; }
const char* UserNameDialogModel::NameLabel() { return msg::kUserNameLabel; }
const char* UserNameDialogModel::DontShowLabel() { return msg::kUserNameDontAsk; }

const std::string& UserNameDialogModel::SetName(std::string_view utf8) {
  name_ = CutToLimit(utf8);
  return name_;
}

// Walks whole UTF-8 characters and adds up each one's CP932 width, stopping before the first
// character that would exceed kMaxNameBytes; with the 16-byte limit, nine full-width characters (2
// bytes each) keep eight, 16 bytes, and 24 UTF-8 bytes are returned.
std::string UserNameDialogModel::CutToLimit(std::string_view utf8) {
  size_t bytesUsed = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t len = Utf8SequenceLength(static_cast<unsigned char>(utf8[pos]));
    // A sequence cut short at the end of the text is taken as the bytes that remain, so the
    // substring never runs past the input.
    if (pos + len > utf8.size()) len = utf8.size() - pos;
    const std::optional<std::string> cp932 = platform::Utf8ToCp932(utf8.substr(pos, len));
    // A character that fails to convert, or converts to nothing, counts as one byte, matching the
    // '?' it becomes in the slot.
    const size_t width = cp932 && !cp932->empty() ? cp932->size() : 1;
    if (bytesUsed + width > kMaxNameBytes) break;
    bytesUsed += width;
    pos += len;
  }
  return std::string(utf8.substr(0, pos));
}

std::optional<std::string> ObtainUserName(UserNameStore& store, const std::string& dataFilePath,
                                          const AskUserNameFn& ask) {
  const UserNameOptions stored = store.Load();
  // With the dialog switched off the stored name is still cut to the limit, and nothing is written
  // back.
  if (stored.dontShowUserInput) return UserNameDialogModel::CutToLimit(stored.userName);
  UserNameRequest request{stored.userName, stored.dontShowUserInput, dataFilePath};
  UserNameDialogModel model(request);
  // The request is rewritten with the cut name, so the dialog shows exactly what its field will
  // hold.
  request.userName = model.name();  // preset as the field would hold it
  const std::optional<UserNameResult> answer = ask(request);
  // Cancel returns before Store, so neither setting changes.
  if (!answer) return std::nullopt;
  model.SetName(answer->userName);
  model.SetDontShowAgain(answer->dontShowAgain);
  store.Store({model.name(), model.dontShowAgain()});
  return model.name();
}

}  // namespace kibako::app
