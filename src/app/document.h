// CUmeDoc: the open data file or text file, the current record with its body as editor lines,
// moving through the records, saving, deleting and restoring, the window title, automatic
// saving, shared use and record encryption.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_prompt.h"
#include "app/share.h"
#include "app/share_clock.h"
#include "editor/dlist.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"

namespace kibako::app {

// The update hints the document sends to its views.
enum DocumentHint : int {
  kHintFileOpened = 15,        // a data file has been opened (sent with kHintFileOpenedToo)
  kHintPlaceholderBuilt = 16,  // the body is now a placeholder
  kHintBeforeSave = 20,        // views hand their text, title and keywords to the document
  kHintFileOpenedToo = 23,
  kHintIndexRecreated = 24,    // the index file was recreated (its rebuild follows)
};

// What the views hear from the document.
class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;
  virtual void OnHint(int hint) { (void)hint; }
  // The window title changed (only called when it differs from the last one).
  virtual void OnTitleChanged(const std::string& title) { (void)title; }
  // Another record (or the text file) is now shown: the body was replaced.
  virtual void OnBodyReplaced() {}
  // The close commands ask the main window to close the file.
  virtual void OnCloseRequested() {}
};

// Wall-clock time and the tick count, injectable for tests.
class DocumentClock {
 public:
  virtual ~DocumentClock() = default;
  // The present local time as "%Y/%m/%d %H:%M:%S".
  virtual std::string NowText() = 0;
  // Milliseconds from an arbitrary start.
  virtual uint64_t TickMs() = 0;
  static DocumentClock& System();
};

// Everything the document uses from outside. All references outlive the document.
struct DocumentServices {
  AppPrompt& prompt;
  platform::ProfileStore& profile;
  platform::FileSystem& fs = platform::FileSystem::Default();
  DocumentClock& clock = DocumentClock::System();
  ShareClock& shareClock = ShareClock::Steady();
  // Adds an opened data file to the recent-file list (the main frame's).
  std::function<void(const std::string&)> addRecentFile;
  // True when another window already uses the untitled number n (for "無題 %02d").
  std::function<bool(int)> untitledNumberInUse;
};

class CUmeDoc {
 public:
  explicit CUmeDoc(DocumentServices services);
  ~CUmeDoc();
  CUmeDoc(const CUmeDoc&) = delete;
  CUmeDoc& operator=(const CUmeDoc&) = delete;

  void AddObserver(DocumentObserver* observer);
  void RemoveObserver(DocumentObserver* observer);

  // --- Opening and closing ---
  // Opens a data file, or any other path as a text file. False when nothing was opened (the
  // reason has been shown); the window then closes or stays empty.
  bool OpenPath(const std::string& path);
  // Closes what is open: stores ResumeFile / ResumeFile# for a data file, leaves shared use.
  void CloseFile();
  // 閉じる (ask: the close question when changed) and 保存して閉じる (save without asking). True
  // when the main window was asked to close the file.
  bool CloseCommand(bool saveWithoutAsking);

  // --- State ---
  bool IsDataFile() const { return file_ != nullptr; }
  bool IsOpen() const { return file_ != nullptr || textMode_; }
  bool IsReferenceOnly() const { return referenceOnly_; }
  // Makes the open document reference-only (" -PO"): nothing is saved and the record shown is no
  // longer held against other users.
  void EnterReferenceOnly();
  bool IsPlaceholder() const { return placeholder_; }
  bool IsSecondState() const { return secondState_; }
  bool IsEncrypted() const { return encrypted_; }
  bool IsModified() const { return modified_; }
  void SetModified(bool modified = true);
  const std::string& path() const { return path_; }
  // The current record is being edited by another user (treated like reference-only).
  bool IsCurrentInUse() const;
  bool IsCurrentDeleted() const;
  uint16_t CurrentRecordNumber() const;
  uint16_t Position() const;
  uint16_t RecordCount() const;
  uint16_t ViewCount() const;
  bool HasFoundSet() const;
  const std::string& userName() const { return userName_; }

  storage::DataRecord& record() { return record_; }
  const storage::DataRecord& record() const { return record_; }
  editor::CUmeDList& lines() { return lines_; }
  storage::CKibFile* file() { return file_.get(); }
  CShare& share() { return share_; }
  // The prompt, profile and clocks the document was built with.
  DocumentServices& services() { return services_; }

  // --- Title ---
  std::string Title() const;
  // Rebuilds the title and tells the observers when it changed.
  void UpdateTitle();

  // --- Moving (each first asks about a changed record) ---
  bool MoveNext();
  bool MovePrevious();
  bool MoveFirst();
  bool MoveLast();
  bool JumpToNumber();
  // Asks "データを保存しますか" when the record has changed. False: the move is abandoned.
  bool ConfirmLeave();
  // Reads the record at the current position into the buffer and the lines.
  bool LoadCurrentRecord();

  // --- Records ---
  bool NewRecord();
  // 新規追加: the shown text and keywords are stored as a new record, without asking; the record
  // they were shown from keeps what it holds in the file. An active found set is ended first. On
  // success the new record is current; when the save is refused (no keyword, the record limit,
  // a failed write) the text stays as a modified new record. False without an open data file,
  // on a placeholder or encrypted body, or when the document is reference-only.
  bool AddAsNewRecord();
  bool SaveCurrentRecord();
  // Saves the text to a path (text-file mode; also 名前を付けて保存): .BAK backup when on.
  bool SaveTextFile(const std::string& path);
  bool DeleteCurrentRecord();
  bool DeleteFoundRecords();
  bool RestoreCurrentRecord();
  bool RestoreAllRecords();
  // Runs an operation over many records as an exclusive operation: the quit request obtains the
  // maintenance lock first (false, nothing run, when it is refused or the file is read-only).
  bool RunExclusive(const std::function<bool()>& operation) { return WithMaintenance(operation); }
  bool ClearFoundSet();
  // Enters the found state with the numbers already in the engine's found set (count n) and
  // shows the first found record.
  bool EnterFoundState(uint16_t count);
  bool Reload();

  // --- Encryption ---
  // データの暗号化/解除: encrypts a text record, decrypts a locked encrypted one.
  bool ToggleEncryption();

  // --- Idle and timers ---
  // The automatic-save check of the idle processing.
  void AutoSaveCheck();
  // The path of the automatic-save file for the document's path ("" without one).
  std::string AutoSavePath() const;
  // The 5000 ms shared-use poll.
  void PollSharedUse();

 private:
  bool OpenTextFile(const std::string& path);
  bool OpenDataFile(const std::string& path, bool indexMissing);
  bool EnterSharedUse(const std::string& mainPath);
  bool MoveTo(uint16_t position);
  void LoadBody(std::string_view body);
  void BuildPlaceholder();
  void ClearBody();
  void ApplyEditorSettings();
  std::string BodyText() const;
  std::string TextFileBytes() const;
  bool SaveRecordLocked(storage::DataRecord& toSave, bool isNew);
  // A save's registrant and creation date (new records) and update date.
  void StampDates(storage::DataRecord& record, bool isNew) const;
  bool WithMaintenance(const std::function<bool()>& operation);
  bool Encrypt();
  bool Decrypt();
  void Notify(int hint);
  void NotifyBodyReplaced();
  int UntitledNumber();

  DocumentServices services_;
  AppPrompt& prompt_;
  std::vector<DocumentObserver*> observers_;

  std::unique_ptr<storage::CKibFile> file_;
  CShare share_;
  bool shareOpen_ = false;
  bool textMode_ = false;
  bool referenceOnly_ = false;
  bool placeholder_ = false;
  bool secondState_ = false;
  bool encrypted_ = false;
  bool modified_ = false;
  bool modifiedSinceAutoSave_ = false;
  uint64_t lastAutoSaveTick_ = 0;
  std::string path_;
  std::string userName_;
  storage::DataRecord record_;
  editor::CUmeDList lines_;
  std::string title_;
  int untitledNumber_ = 0;
};

}  // namespace kibako::app
