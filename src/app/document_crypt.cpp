// The document: encrypting the current record under a password and unlocking it again.
#include "app/document.h"
#include "app/document_messages.h"
#include "app/share_session.h"
#include "platform/cp932.h"
#include "platform/temp_file.h"
#include "storage/record_cipher.h"

namespace kibako::app {

using platform::MessageKind;

bool CUmeDoc::ToggleEncryption() {
  if (!file_ || referenceOnly_ || IsCurrentInUse()) return false;
  if (encrypted_ && placeholder_) return Decrypt();
  if (!encrypted_ && !placeholder_) return Encrypt();
  return false;
}

bool CUmeDoc::Encrypt() {
  const auto password = prompt_.AskPassword(true);
  if (!password) return false;
  platform::Question sure;
  sure.caption = storage::kSureAngoCaption;
  sure.text = storage::kSureAngoText;
  sure.buttons = platform::Buttons::OkCancel;
  if (prompt_.Ask(sure) != platform::Answer::Ok) return false;

  // The plain text is only ever in memory; the file holds the cipher, has a private name, and
  // is removed on every path by the TempFile.
  std::string plain;
  for (const auto* line = lines_.Head(); line != nullptr; line = line->Next()) {
    for (char c : line->text) {
      if (c != '\x01') plain += c;
    }
  }
  platform::FileStatus s;
  platform::TempFile temp = platform::TempFile::Create("", "kibako-enc-", ".tmp", &s);
  if (!temp.valid()) {
    platform::FileErrorReport(prompt_, s);
    return false;
  }
  if (!storage::EncryptToFile(plain, *password, temp.path(), prompt_, services_.fs)) return false;

  storage::DataRecord toSave = record_;
  if (toSave.keywordCount == 0 && toSave.keywords[0].empty()) {
    toSave.keywords[0] = platform::Cp932Literal(docmsg::kEncryptedKeyword);
    toSave.keywordCount = 1;
  }
  const bool isNew = file_->CurrentRecordNumber() == 0;
  StampDates(toSave, isNew);
  toSave.wrapWidth = static_cast<uint16_t>(lines_.Width());
  toSave.tabWidth = static_cast<uint16_t>(lines_.Tab());
  WriteLockGuard writeLock(share_, prompt_, userName_);
  if (!writeLock.held()) return false;
  if (isNew) file_->RefreshCount();
  if (!file_->SaveFileAsRecord(!isNew, temp.path(), toSave, true)) {
    prompt_.Message(MessageKind::Warning, docmsg::kSaveFailed);
    return false;
  }
  record_ = toSave;
  if (isNew && !referenceOnly_) file_->LockRecord(file_->CurrentRecordNumber());
  modified_ = false;
  BuildPlaceholder();
  NotifyBodyReplaced();
  UpdateTitle();
  return true;
}

bool CUmeDoc::Decrypt() {
  const auto password = prompt_.AskPassword(false);
  if (!password) return false;
  platform::FileStatus s;
  platform::TempFile temp = platform::TempFile::Create("", "kibako-dec-", ".tmp", &s);
  if (!temp.valid()) {
    platform::FileErrorReport(prompt_, s);
    return false;
  }
  if (!file_->ExtractCurrentBody(temp.path())) return false;
  if (!storage::DecryptFile(temp.path(), *password, prompt_, services_.fs)) return false;
  std::string plain;
  if (!(s = platform::ReadWholeFile(services_.fs, temp.path(), &plain))) {
    platform::FileErrorReport(prompt_, s);
    return false;
  }
  temp.Remove();
  // The record stays encrypted in the file until it is saved, which stores it as text. The
  // encrypted flag stays set meanwhile, so the automatic save never writes the plain text out.
  LoadBody(plain);
  encrypted_ = true;
  placeholder_ = false;
  modified_ = false;
  NotifyBodyReplaced();
  UpdateTitle();
  return true;
}

}  // namespace kibako::app
