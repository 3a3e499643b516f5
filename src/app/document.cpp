// The document: opening, the title, moving through the records and loading them.
#include "app/document.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "app/document_messages.h"
#include "app/settings.h"
#include "app/share_poll.h"
#include "app/share_session.h"
#include "app/user_name_dialog_model.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "storage/index_entry_layout.h"
#include "storage/maintenance.h"
#include "storage/storage_messages.h"
#include "search/text_signature_builder.h"

namespace kibako::app {

using platform::MessageKind;
using storage::kFailure;

namespace {

// Gives wall-clock text as local time, for example "2024/01/02 03:04:05", and a millisecond tick
// from steady_clock. The tick is unaffected by clock changes, but only differences between ticks
// mean anything.
class SystemClock final : public DocumentClock {
 public:
  std::string NowText() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's tm instead of a shared static buffer.
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
    return buf;
  }
  uint64_t TickMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
};

// The user name kept in the profile, for the user-name dialog.
class ProfileUserNameStore final : public UserNameStore {
 public:
  // Keeps a reference to the profile, so the profile must outlive this store. EnterSharedUse uses
  // it only as a local.
  explicit ProfileUserNameStore(platform::ProfileStore& store) : store_(store) {}
  UserNameOptions Load() override {
    return UserNameOptions{ReadString(store_, kOptUserName), ReadFlag(store_, kOptDontShowUserInput)};
  }
  void Store(const UserNameOptions& options) override {
    WriteString(store_, kOptUserName, options.userName);
    WriteInt(store_, kOptDontShowUserInput, options.dontShowUserInput ? 1 : 0);
  }

 private:
  platform::ProfileStore& store_;
};

}  // namespace

// A function-local static: one instance, created on the first call and shared by every caller.
DocumentClock& DocumentClock::System() {
  static SystemClock clock;
  return clock;
}

// prompt_ and share_ are taken from services_ after the move into it, so services_ must be
// declared before them in the class.
CUmeDoc::CUmeDoc(DocumentServices services)
    : services_(std::move(services)),
      prompt_(services_.prompt),
      share_(services_.fs, services_.shareClock) {
  ApplyEditorSettings();
}

// Closing here also stores the resume position, unlocks the record and leaves shared use.
CUmeDoc::~CUmeDoc() { CloseFile(); }

// Duplicates are not checked. An observer added twice is told twice, and RemoveObserver erases
// every copy.
void CUmeDoc::AddObserver(DocumentObserver* observer) { observers_.push_back(observer); }

void CUmeDoc::RemoveObserver(DocumentObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CUmeDoc::Notify(int hint) {
  for (DocumentObserver* o : observers_) o->OnHint(hint);
}

void CUmeDoc::NotifyBodyReplaced() {
  for (DocumentObserver* o : observers_) o->OnBodyReplaced();
}

// modifiedSinceAutoSave_ is only ever set here. Passing false leaves it as it was.
void CUmeDoc::SetModified(bool modified) {
  modified_ = modified;
  if (modified) modifiedSinceAutoSave_ = true;
}

// Reads the profile into the line buffer. Relayout with the line width comes last, after the tab
// stop and the other flags are in place.
void CUmeDoc::ApplyEditorSettings() {
  const platform::ProfileStore& p = services_.profile;
  lines_.SetKinsoku(ReadFlag(p, kOptKinsoku));
  lines_.SetUseTabCode(ReadFlag(p, kOptUseTabCode));
  editor::EditState& state = lines_.State();
  state.autoIndent = ReadFlag(p, kOptAutoIndent);
  state.freeCursor = ReadFlag(p, kOptFreeCur);
  state.kinLeft = editor::KinsokuSet(ReadCp932(p, kOptKinLeft));
  state.kinRight = editor::KinsokuSet(ReadCp932(p, kOptKinRight));
  lines_.SetTab(ReadInt(p, kOptTabNum), prompt_);
  lines_.Relayout(ReadInt(p, kOptWidth), prompt_);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool CUmeDoc::OpenPath(const std::string& path) {
  // The previous file is closed first, so any failure below leaves the document closed rather than
  // back on the old file.
  CloseFile();
  bool indexMissing = false;
  uint16_t version = 0;
  const storage::DataFilePaths paths = storage::ResolveDataFilePaths(path, services_.fs);
  if (!storage::CKibFile::CheckDataFile(paths.main, &indexMissing, &version, services_.fs)) {
    // A file named like a data file but without its magic is refused rather than opened as
    // text, so that saving can never write text over a damaged data file.
    std::string ext = platform::ExtensionOf(path);
    // Upper-cases the extension so that ".kpm" and ".KPM" compare alike. A nonexistent .KPM path
    // is not refused and opens as new text.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if ((ext == ".KPM" || ext == ".KPS") && services_.fs.Exists(path)) {
      prompt_.Message(MessageKind::Warning, platform::Printf(storage::msg::kNotADataFile, path.c_str()));
      return false;
    }
    return OpenTextFile(path);
  }
  // Files of the old format are refused with a warning rather than opened.
  if (version == storage::kOldFormatVersion) {
    prompt_.Message(MessageKind::Warning, storage::msg::kOldFormat);
    return false;
  }
  return OpenDataFile(paths.main, indexMissing);
}

bool CUmeDoc::OpenTextFile(const std::string& path) {
  std::string bytes;
  platform::FileStatus s;
  // A missing file is not an error. bytes stays empty and the path becomes a new, empty text
  // document.
  if (services_.fs.Exists(path) && !(s = platform::ReadWholeFile(services_.fs, path, &bytes))) {
    platform::FileErrorReport(prompt_, s);
    return false;
  }
  textMode_ = true;
  path_ = path;
  referenceOnly_ = services_.fs.IsReadOnly(path);
  ClearBody();
  const editor::LoadResult loaded = lines_.LoadLines(bytes);
  // A partial load makes the document reference-only, and the user gets both a warning and a
  // notice.
  if (!loaded.complete) {
    prompt_.Message(MessageKind::Warning, docmsg::kTooLargeToRead);
    prompt_.Message(MessageKind::Information, docmsg::kOpenReferenceOnly);
    referenceOnly_ = true;
  }
  // A leading 0x02 byte in the text sets the second-state flag.
  secondState_ = !bytes.empty() && bytes[0] == '\x02';
  // The flags are cleared directly because SetModified(false) would leave modifiedSinceAutoSave_
  // set.
  modified_ = false;
  modifiedSinceAutoSave_ = false;
  NotifyBodyReplaced();
  UpdateTitle();
  return true;
}

bool CUmeDoc::OpenDataFile(const std::string& mainPath, bool indexMissing) {
  if (indexMissing) {
    // The index is recreated with only its reserved entry and rebuilt from the main file.
    const storage::DataFilePaths paths = storage::ResolveDataFilePaths(mainPath, services_.fs);
    platform::FileStatus s;
    {
      // The inner block ends the index handle's life before the rebuild opens the data file. The
      // new index holds just one zeroed entry at offset 0.
      auto index = services_.fs.Open(paths.index, platform::OpenMode::CreateNew, &s);
      if (!index) {
        platform::FileErrorReport(prompt_, s);
        return false;
      }
      storage::EntryBytes zero{};
      if (!(s = index->WriteAt(0, zero.data(), zero.size()))) {
        platform::FileErrorReport(prompt_, s);
        return false;
      }
    }
    prompt_.Message(MessageKind::Information, storage::msg::kIndexWillBeRebuilt);
    Notify(kHintIndexRecreated);
    // The rebuild uses its own file object, gone before file_ is opened below.
    storage::CKibFile rebuildFile(mainPath, platform::OpenMode::ReadWrite, false, prompt_, services_.fs);
    platform::NullProgress progress;
    if (!rebuildFile.Open() ||
        !storage::RebuildIndex(rebuildFile, search::BuildRecordSignature, progress)) {
      // After a failed rebuild the new index is removed, so the next open finds it missing and
      // tries again.
      services_.fs.Remove(paths.index);
      return false;
    }
  }
  // A read-only attribute opens the file for reading only and makes the document reference-only.
  const bool readOnlyAttribute = services_.fs.IsReadOnly(mainPath);
  referenceOnly_ = readOnlyAttribute;
  auto file = std::make_unique<storage::CKibFile>(
      mainPath, referenceOnly_ ? platform::OpenMode::Read : platform::OpenMode::ReadWrite,
      readOnlyAttribute, prompt_, services_.fs);
  // file_ is set only after Open succeeds, so a failed open leaves no file attached.
  if (!file->Open()) return false;
  file_ = std::move(file);
  path_ = mainPath;
  if (services_.addRecentFile) services_.addRecentFile(mainPath);
  ApplyEditorSettings();
  Notify(kHintFileOpened);
  Notify(kHintFileOpenedToo);
  modified_ = false;
  // If shared use cannot start, file, path and reference state are undone. The recent-file entry
  // and the hints already sent stay.
  if (!EnterSharedUse(mainPath)) {
    file_.reset();
    path_.clear();
    referenceOnly_ = false;
    return false;
  }
  // The document starts at a new record when the file is empty, else at the first record.
  if (file_->Count() > 0) {
    // MoveTo(1) loads the first record of the view. Position 0 below means a new, unsaved record
    // with an empty body.
    MoveTo(1);
  } else {
    file_->GoTo(0);
    ClearBody();
    NotifyBodyReplaced();
  }
  UpdateTitle();
  return true;
}

// A cancelled user-name request (nullopt) fails the open. OpenSharedUse must return Ready; any
// other result closes the share again.
bool CUmeDoc::EnterSharedUse(const std::string& mainPath) {
  ProfileUserNameStore store(services_.profile);
  const auto name = ObtainUserName(store, mainPath, [this](const UserNameRequest& request) {
    return prompt_.AskUserName(request);
  });
  if (!name) return false;
  userName_ = *name;
  if (OpenSharedUse(share_, mainPath, userName_, prompt_) != ShareOpenResult::Ready) {
    share_.Close();
    return false;
  }
  shareOpen_ = true;
  return true;
}

void CUmeDoc::EnterReferenceOnly() {
  // Does nothing without an open document or when already reference-only. Otherwise it unlocks the
  // current record.
  if (!IsOpen() || referenceOnly_) return;
  referenceOnly_ = true;
  if (file_) file_->UnlockRecord();
  UpdateTitle();
}

void CUmeDoc::CloseFile() {
  if (file_) {
    // Start-up can reopen the same record next time.
    if (!path_.empty() && path_.front() == '/') {
      WriteString(services_.profile, kOptResumeFile, path_);
      WriteInt(services_.profile, kOptResumeFileRecord, file_->CurrentRecordNumber());
    }
    file_->UnlockRecord();
    file_.reset();
  }
  if (shareOpen_) {
    share_.Close();
    shareOpen_ = false;
  }
  textMode_ = false;
  referenceOnly_ = false;
  // untitledNumber_ and title_ are not reset, so an untitled document keeps its number.
  placeholder_ = secondState_ = encrypted_ = false;
  modified_ = modifiedSinceAutoSave_ = false;
  path_.clear();
  record_ = storage::DataRecord{};
  lines_.RemoveAll();
}

bool CUmeDoc::CloseCommand(bool saveWithoutAsking) {
  if (saveWithoutAsking) {
    // With saveWithoutAsking a data file always saves its current record, while a text file saves
    // only when modified. Closing itself is left to the observers.
    if (IsDataFile() ? !SaveCurrentRecord() : (modified_ && !SaveTextFile(path_))) return false;
  } else if (modified_) {
    platform::Question q;
    q.caption = docmsg::kCloseQuestionCaption;
    q.text = std::string(docmsg::kCloseQuestion) + "\n" + (path_.empty() ? docmsg::kCloseUntitled : path_);
    q.buttons = platform::Buttons::SaveDontSaveCancel;
    q.defaultAnswer = platform::Answer::Yes;
    q.labels = {docmsg::kSaveLabel, docmsg::kDontSaveLabel, docmsg::kCancelLabel};
    const platform::Answer a = prompt_.Ask(q);
    if (a == platform::Answer::Cancel) return false;
    if (a == platform::Answer::Yes) {
      if (IsDataFile() ? !SaveCurrentRecord() : !SaveTextFile(path_)) return false;
    }
  }
  // Observers hear the close request only after a save succeeded or was declined.
  for (DocumentObserver* o : observers_) o->OnCloseRequested();
  return true;
}

// ---------------------------------------------------------------------------------------------
// State

bool CUmeDoc::IsCurrentInUse() const { return file_ && file_->CurrentInUseElsewhere(); }
// Each accessor gives 0 or false when no data file is open.
bool CUmeDoc::IsCurrentDeleted() const { return file_ && file_->IsCurrentDeleted(); }
uint16_t CUmeDoc::CurrentRecordNumber() const { return file_ ? file_->CurrentRecordNumber() : 0; }
uint16_t CUmeDoc::Position() const { return file_ ? file_->Position() : 0; }
uint16_t CUmeDoc::RecordCount() const { return file_ ? file_->Count() : 0; }
uint16_t CUmeDoc::ViewCount() const { return file_ ? file_->ViewCount() : 0; }
bool CUmeDoc::HasFoundSet() const { return file_ && file_->FoundCount() != 0; }

// ---------------------------------------------------------------------------------------------
// Title

int CUmeDoc::UntitledNumber() {
  // Chosen once: the smallest n from 1 that the callback does not report in use, up to 99. For
  // example, with 1 and 2 taken, n is 3. Without a callback, n is 1.
  if (untitledNumber_ == 0) {
    int n = 1;
    while (n < 99 && services_.untitledNumberInUse && services_.untitledNumberInUse(n)) ++n;
    untitledNumber_ = n;
  }
  return untitledNumber_;
}

std::string CUmeDoc::Title() const {
  std::string title = std::string(docmsg::kAppTitle) + docmsg::kTitleSeparator;
  if (!file_) {
    if (path_.empty()) {
      // Title is const and cannot choose the number, so it shows 1 until UntitledNumber has run.
      // UpdateTitle runs it first.
      title += docmsg::kUntitled + platform::Printf("%02d", untitledNumber_ == 0 ? 1 : untitledNumber_);
    } else {
      title += path_;
    }
    if (referenceOnly_) title += docmsg::kReferenceMark;
    return title;
  }
  title += path_;
  const unsigned number = file_->CurrentRecordNumber();
  const unsigned count = file_->Count();
  // A found set takes precedence and shows number, count, position and found count. A record
  // number of 0 means a new record.
  if (file_->FoundCount() != 0) {
    title += platform::Printf(docmsg::kFoundStatus, number, count, static_cast<unsigned>(file_->Position()),
                              static_cast<unsigned>(file_->FoundCount()));
  } else if (number == 0) {
    title += platform::Printf(docmsg::kNewRecordStatus, 0u, count);
  } else {
    title += platform::Printf(docmsg::kRecordStatus, number, count);
  }
  // Only an existing record can carry the deleted mark.
  if (number != 0 && file_->IsCurrentDeleted()) title += docmsg::kDeletedMark;
  // When the record is in use elsewhere, the shared mark replaces the reference mark.
  if (referenceOnly_ || file_->CurrentInUseElsewhere()) {
    title += file_->CurrentInUseElsewhere() ? docmsg::kSharedMark : docmsg::kReferenceStatusMark;
  }
  return title;
}

void CUmeDoc::UpdateTitle() {
  if (!file_ && path_.empty()) UntitledNumber();
  std::string title = Title();
  // Observers hear only real changes, compared against the cached title_.
  if (title == title_) return;
  title_ = std::move(title);
  for (DocumentObserver* o : observers_) o->OnTitleChanged(title_);
}

// ---------------------------------------------------------------------------------------------
// Moving

bool CUmeDoc::ConfirmLeave() {
  // An unmodified record passes. Save returns the save's own result. Don't Save only clears
  // modified_, and the old body stays until the caller loads the next record. Cancel refuses.
  if (!modified_) return true;
  platform::Question q;
  q.caption = docmsg::kSaveQuestionCaption;
  q.text = docmsg::kSaveQuestion;
  q.buttons = platform::Buttons::SaveDontSaveCancel;
  q.defaultAnswer = platform::Answer::Yes;
  q.labels = {docmsg::kSaveLabel, docmsg::kDontSaveLabel, docmsg::kCancelLabel};
  switch (prompt_.Ask(q)) {
    case platform::Answer::Yes:
      return SaveCurrentRecord();
    case platform::Answer::No:
      modified_ = false;
      return true;
    default:
      return false;
  }
}

bool CUmeDoc::MoveTo(uint16_t position) {
  // MoveTo asks nothing; each caller runs ConfirmLeave first. The load's result is not passed on,
  // so true means only that the position was reached.
  if (!file_ || file_->GoTo(position) == kFailure) return false;
  LoadCurrentRecord();
  UpdateTitle();
  return true;
}

bool CUmeDoc::MoveNext() {
  if (!file_ || file_->ViewCount() == 0 || !ConfirmLeave()) return false;
  const uint16_t p = file_->Position();
  // Wraps around: with a view of 5, position 5 goes to 1. Position 0, a new record, also goes to
  // 1.
  return MoveTo(p >= file_->ViewCount() ? 1 : p + 1);
}

bool CUmeDoc::MovePrevious() {
  if (!file_ || file_->ViewCount() == 0 || !ConfirmLeave()) return false;
  const uint16_t p = file_->Position();
  // Position 1 or 0 wraps to the last position of the view.
  return MoveTo(p <= 1 ? file_->ViewCount() : p - 1);
}

bool CUmeDoc::MoveFirst() {
  if (!file_ || file_->ViewCount() == 0 || !ConfirmLeave()) return false;
  return MoveTo(1);
}

bool CUmeDoc::MoveLast() {
  if (!file_ || file_->ViewCount() == 0 || !ConfirmLeave()) return false;
  return MoveTo(file_->ViewCount());
}

bool CUmeDoc::JumpToNumber() {
  if (!file_ || file_->ViewCount() == 0 || !ConfirmLeave()) return false;
  const auto number = prompt_.AskRecordNumber(file_->Position());
  if (!number) return false;
  const int count = file_->ViewCount();
  // The guard above keeps ViewCount at 1 or more, so the clamp has a valid range. With 5 records,
  // 0 becomes 1 and 99 becomes 5.
  const int target = std::clamp(*number, 1, count);
  return MoveTo(static_cast<uint16_t>(target));
}

void CUmeDoc::ClearBody() {
  lines_.RemoveAll();
  // Only the body and its three flags are cleared; record_ stays.
  placeholder_ = secondState_ = encrypted_ = false;
}

void CUmeDoc::LoadBody(std::string_view body) {
  lines_.RemoveAll();
  // Unlike OpenTextFile, a partial load here only warns and does not make the document
  // reference-only.
  if (!lines_.LoadLines(body).complete) prompt_.Message(MessageKind::Warning, docmsg::kTooLargeToRead);
  placeholder_ = encrypted_ = false;
  secondState_ = !body.empty() && body[0] == '\x02';
}

// Shows a non-text record as CP932 text: a notice line, then the record's title and file name.
// Which notice appears depends on whether the record is encrypted. While placeholder_ is set,
// AddAsNewRecord refuses and NewRecord will not copy.
void CUmeDoc::BuildPlaceholder() {
  encrypted_ = record_.IsEncrypted();
  std::string text = "\r\n";
  text += platform::Cp932Literal(encrypted_ ? docmsg::kPlaceholderEncrypted : docmsg::kPlaceholderBinary);
  text += "\r\n\r\n";
  text += platform::Cp932Literal(encrypted_ ? docmsg::kPlaceholderEncryptedTitle
                                            : docmsg::kPlaceholderBinaryTitle);
  text += record_.title + "]\r\n";
  text += platform::Cp932Literal(docmsg::kPlaceholderFileName) + record_.fileName + ">\r\n";
  lines_.RemoveAll();
  lines_.LoadLines(text);
  placeholder_ = true;
  secondState_ = false;
  Notify(kHintPlaceholderBuilt);
}

bool CUmeDoc::LoadCurrentRecord() {
  if (!file_) return false;
  modified_ = false;
  if (file_->Position() == 0) {
    ClearBody();
    NotifyBodyReplaced();
    return true;
  }
  storage::DataRecord record;
  // The second argument says whether the document is editable. On failure the body is cleared, but
  // record_ keeps the previous record.
  if (!file_->ReadCurrentHeader(&record, !referenceOnly_)) {
    ClearBody();
    NotifyBodyReplaced();
    return false;
  }
  record_ = std::move(record);
  bool ok = true;
  // The text is shown even when reading it failed; ok carries the failure.
  if (record_.IsText()) {
    std::string body;
    ok = file_->ReadCurrentBodyText(&body);
    LoadBody(body);
  } else {
    BuildPlaceholder();
  }
  NotifyBodyReplaced();
  return ok;
}

bool CUmeDoc::NewRecord() {
  if (!file_ || !ConfirmLeave()) return false;
  const auto choice = prompt_.AskNewRecord();
  if (!choice) return false;
  file_->SetFoundCount(0);
  // Copying is refused for a placeholder, so the choice falls back to an empty record.
  const bool copy = *choice == NewRecordChoice::CopyCurrent && !placeholder_;
  // Position 0 is the new record, entered after the found set is dropped.
  file_->GoTo(0);
  if (copy) {
    // The shown text and keywords stay; dates and registrant come with the save.
    record_.flags = storage::kTextRecordFlags;
    record_.signature.Clear();
    modified_ = true;
    modifiedSinceAutoSave_ = true;
  } else {
    record_ = storage::DataRecord{};
    ClearBody();
    modified_ = false;
    NotifyBodyReplaced();
  }
  UpdateTitle();
  return true;
}

bool CUmeDoc::AddAsNewRecord() {
  // Refused for placeholders, encrypted records and reference-only documents.
  if (!file_ || placeholder_ || encrypted_ || referenceOnly_) return false;
  // No question about a changed record: its changes are what goes into the new one.
  file_->SetFoundCount(0);
  file_->GoTo(0);
  record_.flags = storage::kTextRecordFlags;
  record_.signature.Clear();
  SetModified(true);
  UpdateTitle();
  return SaveCurrentRecord();
}

bool CUmeDoc::ClearFoundSet() {
  if (!file_ || file_->FoundCount() == 0 || !ConfirmLeave()) return false;
  // With the found set gone, the saved record number serves as the position to come back to the
  // same record.
  const uint16_t number = file_->CurrentRecordNumber();
  file_->SetFoundCount(0);
  MoveTo(number);
  prompt_.Beep();
  UpdateTitle();
  return true;
}

bool CUmeDoc::EnterFoundState(uint16_t count) {
  // A count of 0 is refused. Otherwise the view becomes the found set, starting at its first
  // entry.
  if (!file_ || count == 0) return false;
  file_->SetFoundCount(count);
  return MoveTo(1);
}

bool CUmeDoc::Reload() {
  // Without a data file, the text is read again from disk and any edits are dropped without
  // asking.
  if (!file_) {
    if (path_.empty()) {
      prompt_.Message(MessageKind::Warning, docmsg::kReloadNoName);
      return false;
    }
    return OpenTextFile(path_);
  }
  if (file_->Position() == 0) {
    prompt_.Message(MessageKind::Warning, docmsg::kReloadNewRecord);
    return false;
  }
  file_->Flush();
  // After the flush, going to the same position again re-reads the record from the file.
  const bool ok = file_->GoTo(file_->Position()) != kFailure && LoadCurrentRecord();
  UpdateTitle();
  return ok;
}

void CUmeDoc::PollSharedUse() {
  // Polling runs only during shared use. Its hook re-reads the current record unless it is a new
  // one, and the title is refreshed afterwards.
  if (!shareOpen_) return;
  SharePollHooks hooks;
  hooks.reloadCurrentRecord = [this] {
    if (file_ && file_->Position() != 0) {
      file_->GoTo(file_->Position());
      LoadCurrentRecord();
    }
  };
  SharePoll poll(share_, prompt_, hooks);
  poll.Poll(file_.get(), IsCurrentInUse());
  UpdateTitle();
}

}  // namespace kibako::app
