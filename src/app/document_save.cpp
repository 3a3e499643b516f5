// The document: saving records and text files, automatic saving, deleting and restoring.
#include <algorithm>

#include "app/document.h"
#include "app/document_messages.h"
#include "app/keyword_rules.h"
#include "app/settings.h"
#include "app/share_session.h"
#include "platform/cp932.h"
#include "platform/temp_file.h"
#include "platform/text_format.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"

namespace kibako::app {

using platform::MessageKind;
using storage::kFailure;

// BodyText and TextFileBytes both return lines_.BodyText(); the first feeds record saves and
// signatures, the second feeds text-file and automatic saves.
std::string CUmeDoc::BodyText() const { return lines_.BodyText(); }

std::string CUmeDoc::TextFileBytes() const { return lines_.BodyText(); }

// The clock is read once, so a new record's created and updated stamps are identical; the
// registrant is the user name converted from UTF-8 to CP932, which is lossy.
void CUmeDoc::StampDates(storage::DataRecord& record, bool isNew) const {
  const std::string now = services_.clock.NowText();
  if (isNew) {
    record.registrant = platform::Utf8ToCp932Lossy(userName_);
    record.created = now;
  }
  record.updated = now;
}

bool CUmeDoc::SaveCurrentRecord() {
  // Without a data file, only a modified text is written to path_; an unchanged text counts as
  // saved.
  if (!file_) return modified_ ? SaveTextFile(path_) : true;
  const bool isNew = file_->CurrentRecordNumber() == 0;
  if (isNew && file_->Count() >= storage::kMaxRecords) {
    prompt_.Message(MessageKind::Warning, docmsg::kTooManyRecords);
    return false;
  }
  // The views hand their text, title and keywords to the record buffer.
  Notify(kHintBeforeSave);
  storage::DataRecord toSave = record_;
  StampDates(toSave, isNew);
  // The automatic date keyword, and the title from the body of a text record, as the options
  // stand now.
  const std::string body = placeholder_ ? std::string() : BodyText();
  // A placeholder passes no body, so no title is derived from placeholder text; the date keyword
  // uses the same stamp as updated.
  ApplyAutomaticEntries(toSave, placeholder_ ? nullptr : &body, ReadAutoEntryOptions(services_.profile),
                        toSave.updated);
  const bool hasKeyword = std::any_of(toSave.keywords.begin(), toSave.keywords.end(),
                                      [](const std::string& k) { return !k.empty(); });
  // This is checked before the modified test, so even an unchanged record without a keyword is
  // refused with the warning.
  if (!hasKeyword) {
    prompt_.Message(MessageKind::Warning, docmsg::kNoKeyword);
    return false;
  }
  if (!modified_) return true;
  // A record that is only looked at, or that another user is editing, is never written.
  if (referenceOnly_ || IsCurrentInUse()) return false;

  WriteLockGuard writeLock(share_, prompt_, userName_);
  if (!writeLock.held()) return false;
  // The count is refreshed before the new record is written and again afterwards, so the following
  // CurrentRecordNumber and the title see the record just added.
  if (isNew) file_->RefreshCount();
  if (!SaveRecordLocked(toSave, isNew)) {
    prompt_.Message(MessageKind::Warning, docmsg::kSaveFailed);
    return false;
  }
  // record_ and modified_ change only after a successful write, so a failed save leaves the edit
  // intact for another try.
  record_ = std::move(toSave);
  if (isNew) {
    file_->RefreshCount();
    if (!referenceOnly_) file_->LockRecord(file_->CurrentRecordNumber());
  }
  modified_ = false;
  UpdateTitle();
  return true;
}

bool CUmeDoc::SaveRecordLocked(storage::DataRecord& toSave, bool isNew) {
  // Keywords are packed into the first slots in order, as the format requires.
  std::array<std::string, storage::kKeywordSlots> packed;
  int16_t count = 0;
  for (std::string& k : toSave.keywords) {
    if (!k.empty()) packed[count++] = std::move(k);
  }
  toSave.keywords = std::move(packed);
  toSave.keywordCount = count;
  toSave.wrapWidth = static_cast<uint16_t>(lines_.Width());
  toSave.tabWidth = static_cast<uint16_t>(lines_.Tab());
  // For a placeholder, the stored body is extracted to a temporary file and saved back under the
  // new header; the encryption flag follows the record's own IsEncrypted.
  if (placeholder_) {
    // Only the header changes: the binary (or cipher) content is carried over through a
    // private temporary copy.
    platform::FileStatus s;
    platform::TempFile temp = platform::TempFile::Create("", "kibako-bin-", ".tmp", &s);
    if (!temp.valid()) {
      platform::FileErrorReport(prompt_, s);
      return false;
    }
    if (!file_->ExtractCurrentBody(temp.path())) return false;
    if (!file_->SaveFileAsRecord(!isNew, temp.path(), toSave, toSave.IsEncrypted())) return false;
    record_ = toSave;
    BuildPlaceholder();
    return true;
  }
  const std::string body = BodyText();
  // A text save always sets the text flags and rebuilds the signature, so a decrypted record is
  // stored as plain text and encrypted_ is cleared.
  toSave.flags = storage::kTextRecordFlags;
  toSave.signature = search::BuildRecordSignature(body, toSave);
  if (!file_->SaveCurrentTextBody(!isNew, body, toSave)) return false;
  encrypted_ = false;
  return true;
}

bool CUmeDoc::SaveTextFile(const std::string& path) {
  if (path.empty() || referenceOnly_) return false;
  platform::FileSystem& fs = services_.fs;
  // The new text goes to a private file beside the target first, so that a failed write
  // never leaves the target half written.
  platform::FileStatus s;
  const std::string folder = platform::DirectoryOf(path);
  // The temporary file sits in the target's own folder ("." for a bare name), so the final rename
  // stays within one directory.
  platform::TempFile temp = platform::TempFile::Create(folder.empty() ? "." : folder, ".kibako-save-", ".tmp", &s);
  if (!temp.valid()) {
    platform::FileErrorReport(prompt_, s);
    return false;
  }
  {
    auto out = fs.Open(temp.path(), platform::OpenMode::ReadWrite, &s);
    const std::string bytes = TextFileBytes();
    // The Sync puts the bytes on disk before the file replaces the target.
    if (!out || !(s = out->WriteAt(0, bytes.data(), bytes.size())) || !(s = out->Sync())) {
      platform::FileErrorReport(prompt_, s);
      return false;
    }
  }
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The extension is compared in upper case, so saving onto "notes.bak" never makes a backup of
  // the backup.
  const bool isBak = upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".BAK") == 0;
  if (ReadFlag(services_.profile, kOptBackup) && !isBak && fs.Exists(path)) {
    // For example, "dir/notes.txt" is moved to "dir/notes.BAK"; an older .BAK is removed first so
    // that the name is free.
    const std::string bak = platform::WithoutExtension(path) + ".BAK";
    if (fs.Exists(bak)) fs.Remove(bak);
    if (!(s = fs.Rename(path, bak))) {
      platform::FileErrorReport(prompt_, s);
      return false;
    }
  }
  if (!(s = fs.Rename(temp.path(), path))) {
    platform::FileErrorReport(prompt_, s);
    return false;
  }
  // Release stops the TempFile from deleting the file that now has the target's name.
  temp.Release();
  fs.SyncDirectoryOf(path);
  const bool isAsv = upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".ASV") == 0;
  // A text file saved from a data file's record is only a copy; the document stays the data
  // file's. In text-file mode the saved file becomes the document's path.
  if (!isAsv && !file_) {
    path_ = path;
    textMode_ = true;
    modified_ = false;
    UpdateTitle();
  }
  return true;
}

// Example: path_ "d/notes.kib" gives "d/notes.ASV"; with kOptAsvPath set to "asv", it gives
// "asv/notes.ASV".
std::string CUmeDoc::AutoSavePath() const {
  if (path_.empty()) return {};
  std::string name = platform::FileNameOf(platform::WithoutExtension(path_)) + ".ASV";
  const std::string folder = ReadString(services_.profile, kOptAsvPath);
  if (!folder.empty()) return platform::JoinPath(folder, name);
  return platform::JoinPath(platform::DirectoryOf(path_), name);
}

void CUmeDoc::AutoSaveCheck() {
  if (!ReadFlag(services_.profile, kOptAutoSave) || !modifiedSinceAutoSave_) return;
  // Placeholder, encrypted and second-state bodies are never auto-saved; encrypted_ stays set
  // while a decrypted record is shown.
  if (placeholder_ || encrypted_ || secondState_) return;
  if (path_.empty()) {
    prompt_.StatusText(docmsg::kAutoSaveNeedsName);
    return;
  }
  // The interval is read in seconds; 60 gives 60000 ms, and since lastAutoSaveTick_ starts at 0,
  // the first save waits until the tick count reaches 60000.
  const uint64_t interval = static_cast<uint64_t>(ReadInt(services_.profile, kOptAutoInterval)) * 1000;
  const uint64_t now = services_.clock.TickMs();
  if (now < lastAutoSaveTick_ + interval) return;
  const std::string target = AutoSavePath();
  platform::FileStatus s;
  // This writes straight into the .ASV file, without a temporary file.
  auto out = services_.fs.Open(target, platform::OpenMode::Create, &s);
  const std::string bytes = TextFileBytes();
  if (!out || !(s = out->WriteAt(0, bytes.data(), bytes.size()))) {
    platform::FileErrorReport(prompt_, s);
    lastAutoSaveTick_ = now;  // not again at once: the next try comes after the interval
    return;
  }
  modifiedSinceAutoSave_ = false;
  lastAutoSaveTick_ = now;
}

bool CUmeDoc::WithMaintenance(const std::function<bool()>& operation) {
  if (!file_ || referenceOnly_) return false;
  QuitRequestModel model(share_, userName_, prompt_);
  QuitRequestModel::State state = model.Start();
  // Start may already return Accepted without any dialog; Asking runs the quit-request dialog, and
  // a refusal withdraws the request.
  if (state == QuitRequestModel::State::Asking) {
    if (!prompt_.RunQuitRequest(model)) {
      model.Cancel();
      return false;
    }
    state = model.state();
  }
  if (state != QuitRequestModel::State::Accepted) return false;
  // The maintenance lock is held only while the operation runs and is released on return.
  MaintenanceGuard guard(share_);
  return operation();
}

bool CUmeDoc::DeleteCurrentRecord() {
  // A new, unsaved record (number 0) cannot be deleted.
  if (!file_ || file_->CurrentRecordNumber() == 0) return false;
  const bool ok = WithMaintenance([this] { return file_->DeleteCurrent(); });
  if (ok) {
    // Going to the same position re-reads the file after the deletion; the title is updated even
    // when nothing was deleted.
    file_->GoTo(file_->Position());
    LoadCurrentRecord();
  }
  UpdateTitle();
  return ok;
}

bool CUmeDoc::DeleteFoundRecords() {
  if (!file_) return false;
  if (file_->FoundCount() == 0) {
    prompt_.Message(MessageKind::Warning, docmsg::kNoFoundSetToDelete);
    return false;
  }
  const bool ok = WithMaintenance([this] {
    const uint16_t n = file_->FoundCount();
    // Starting at position 0, the loop first goes to 1; n deletions are tried, skipping any
    // position whose record number is 0.
    if (file_->Position() == 0 && file_->GoTo(1) == kFailure) return false;
    for (uint16_t i = 0; i < n; ++i) {
      if (file_->CurrentRecordNumber() != 0 && !file_->DeleteCurrent()) return false;
      const uint16_t p = file_->Position();
      // This wraps around: with ViewCount 5, position 5 goes to 1.
      file_->GoTo(p >= file_->ViewCount() ? 1 : p + 1);
    }
    return true;
  });
  // The record is reloaded even after a failure, since part of the set may already be deleted.
  LoadCurrentRecord();
  UpdateTitle();
  return ok;
}

bool CUmeDoc::RestoreCurrentRecord() {
  // Unlike deletion, restoring a single record runs without the maintenance lock.
  if (!file_ || referenceOnly_ || !file_->IsCurrentDeleted()) return false;
  if (!file_->RestoreCurrent()) return false;
  file_->GoTo(file_->Position());
  LoadCurrentRecord();
  UpdateTitle();
  return true;
}

bool CUmeDoc::RestoreAllRecords() {
  if (!file_ || file_->ViewCount() == 0) return false;
  const bool ok = WithMaintenance([this] {
    uint32_t rounds = file_->ViewCount();
    // Example: ViewCount 4 at position 0 gives 5 rounds; the first only moves to 1, then positions
    // 1 to 4 are each checked once.
    if (file_->Position() == 0) ++rounds;
    for (uint32_t i = 0; i < rounds; ++i) {
      if (file_->Position() != 0 && file_->IsCurrentDeleted() && !file_->RestoreCurrent()) return false;
      const uint16_t p = file_->Position();
      if (file_->GoTo(p >= file_->ViewCount() ? 1 : p + 1) == kFailure) return false;
    }
    return true;
  });
  LoadCurrentRecord();
  UpdateTitle();
  return ok;
}

}  // namespace kibako::app
