// The commands of kibako-cli over the storage engine.
#include "cli/commands.h"

#include <memory>

#include "cli/cli_messages.h"
#include "cli/command_support.h"
#include "cli/record_input.h"
#include "cli/record_json.h"
#include "cli/shared_use.h"
#include "platform/file_error.h"
#include "platform/temp_file.h"
#include "platform/text_format.h"
#include "search/text_signature_builder.h"
#include "storage/append_records.h"
#include "storage/kib_file.h"
#include "storage/maintenance.h"
#include "storage/storage_messages.h"

namespace kibako::cli {

using platform::FileErrorCause;
using platform::FileErrorReport;
using platform::Printf;
using storage::CKibFile;
using storage::DataRecord;

namespace {

// Each kibako-cli subcommand as a function that returns an exit code. Writing commands follow one
// order. First the inputs are checked and converted, before the file is touched. Then the main
// file is resolved, a WriterSession is opened for shared use, the data file is opened for writing
// and the record number is checked. Last, exclusive use or the write lock is taken, the change is
// written and synced, and the record is unlocked. Reading commands instead open the file in
// reference mode. SetTitle, SetKeywords and ReadBody convert the fields and report the first bad
// value.
bool SetKeywords(CommandContext& ctx, const std::vector<std::string>& keys, DataRecord* record) {
  if (keys.empty()) {
    Error(ctx, msg::kNoKeyword);
    return false;
  }
  // The count is checked before any key is converted, so too many keys is reported even when one
  // of them is also malformed.
  if (keys.size() > static_cast<size_t>(storage::kKeywordSlots)) {
    Error(ctx, msg::kTooManyKeywords);
    return false;
  }
  // The slots and the count are reset before AddKeyword appends the converted keys, so the given
  // keys replace any that the record held.
  for (auto& slot : record->keywords) slot.clear();
  record->keywordCount = 0;
  for (const std::string& key : keys) {
    Converted c = KeywordToStored(key);
    if (!c.ok()) {
      Error(ctx, c.error);
      return false;
    }
    record->AddKeyword(std::move(c.value));
  }
  return true;
}

bool SetTitle(CommandContext& ctx, const std::string& title, DataRecord* record) {
  // The title is converted to CP932 and held to kMaxTitleBytes; the error text names the field.
  Converted c = FieldToCp932(title, "表題", kMaxTitleBytes);
  if (!c.ok()) {
    Error(ctx, c.error);
    return false;
  }
  record->title = std::move(c.value);
  return true;
}

bool ReadBody(CommandContext& ctx, const std::string& path, std::string* storedBody) {
  std::string utf8;
  if (!ReadSource(ctx, path, &utf8)) return false;
  // The raw bytes are taken as UTF-8 and converted to the stored form; *storedBody is left
  // untouched on failure.
  Converted c = BodyToStored(utf8);
  if (!c.ok()) {
    Error(ctx, c.error);
    return false;
  }
  *storedBody = std::move(c.value);
  return true;
}

}  // namespace

int CreateCommand(CommandContext& ctx, const std::string& file) {
  const storage::DataFilePaths paths = storage::ResolveDataFilePaths(file, ctx.fs);
  // Creating would truncate an index file that has lost its main file; such a file is left for
  // the user to look at.
  for (const std::string& path : {paths.main, paths.index}) {
    if (ctx.fs.Exists(path)) {
      Error(ctx, Printf(msg::kFileExists, path.c_str()));
      return kExitFailure;
    }
  }
  return Finish(ctx, CKibFile::CreateDataFile(paths.main, ctx.prompt, ctx.fs), "create");
}

int InfoCommand(CommandContext& ctx, const std::string& file, bool json) {
  auto kib = OpenFile(ctx, file, true);
  if (!kib) return Finish(ctx, false, "info");
  uint16_t version = 0;
  CKibFile::CheckDataFile(kib->paths().main, nullptr, &version, ctx.fs);
  // RefreshCount rather than Count, so records appended by other users since the file was opened
  // are included.
  const uint16_t records = kib->RefreshCount();
  const uint32_t blocks = kib->BlockCount();
  if (json) {
    Json j;
    j["mainFile"] = kib->paths().main;
    j["indexFile"] = kib->paths().index;
    j["formatVersion"] = version;
    j["records"] = records;
    j["blocks"] = blocks;
    ctx.out << DumpJson(j) << '\n';
  } else {
    ctx.out << "本体ファイル: " << kib->paths().main << '\n'
            << "索引ファイル: " << kib->paths().index << '\n'
            << "形式: " << version << '\n'
            << "データ数: " << records << '\n'
            << "ブロック数: " << blocks << '\n';
  }
  return Finish(ctx, true, "info");
}

int AddCommand(CommandContext& ctx, const AddOptions& o) {
  DataRecord record;
  // Every argument check comes before the file is resolved or opened, so a bad title, key or user
  // name never touches the data file.
  if (!SetTitle(ctx, o.title, &record) || !SetKeywords(ctx, o.keys, &record)) return kExitFailure;
  Converted user = FieldToCp932(o.user ? *o.user : ctx.defaultUser, "登録者", 0);
  if (!user.ok()) {
    Error(ctx, user.error);
    return kExitFailure;
  }
  record.registrant = std::move(user.value);
  // The parser already refuses both options together; this check guards the struct itself.
  if (o.bodyPath && o.binaryPath) {
    Error(ctx, msg::kBodyAndBinary);
    return kExitFailure;
  }
  std::string storedBody;
  if (o.bodyPath && !ReadBody(ctx, *o.bodyPath, &storedBody)) return kExitFailure;
  // A directory given as the binary file is reported as access denied before anything is opened.
  if (o.binaryPath && ctx.fs.IsDirectory(*o.binaryPath)) {
    FileErrorReport(ctx.prompt, FileErrorCause::AccessDenied, *o.binaryPath);
    return kExitFailure;
  }
  // created and updated get the same local time from ctx.clock().
  record.created = record.updated = LocalTimeText(ctx.clock());

  const auto main = ExistingMainFile(ctx, o.file);
  if (!main) return kExitFailure;
  WriterSession share(ctx, *main);
  // A refused session ends the command with 1 before the file is opened for writing.
  if (!share.ok()) return kExitFailure;
  auto kib = OpenFile(ctx, *main, false);
  if (!kib) return Finish(ctx, false, "add");
  const bool ok = share.WithWriteLock([&] {
    // Other users may have appended since the file was opened; the limit counts their records
    // too, and the write lock keeps the count until the record is in.
    if (kib->RefreshCount() >= storage::kMaxRecords) {
      Error(ctx, storage::msg::kTooManyRecords);
      return false;
    }
    // Record 0 is made current before a save with false as its first argument; UpdateCommand
    // instead passes true with the edited record current.
    kib->GoTo(0);
    bool saved;
    if (o.binaryPath) {
      // Only the binary file's own name is stored in the record, not its directory.
      record.fileName = FileNameToStored(platform::FileNameOf(*o.binaryPath));
      saved = kib->SaveFileAsRecord(false, *o.binaryPath, record, false);
    } else {
      // The signature is computed over the converted body that is about to be saved.
      record.signature = search::BuildRecordSignature(storedBody, record);
      saved = kib->SaveCurrentTextBody(false, storedBody, record);
    }
    // Sync runs only after a successful save, still under the write lock.
    return saved && kib->Sync();
  });
  // The number printed is whatever record is current after the save.
  if (ok) ctx.out << kib->CurrentRecordNumber() << '\n';
  return Finish(ctx, ok, "add");
}

int UpdateCommand(CommandContext& ctx, const UpdateOptions& o) {
  DataRecord changes;
  // changes carries only the converted new values. They are merged into the stored header below,
  // so a field that was not given keeps its stored value.
  if (o.title && !SetTitle(ctx, *o.title, &changes)) return kExitFailure;
  if (o.keys && !SetKeywords(ctx, *o.keys, &changes)) return kExitFailure;
  std::string newBody;
  if (o.bodyPath && !ReadBody(ctx, *o.bodyPath, &newBody)) return kExitFailure;

  const auto main = ExistingMainFile(ctx, o.file);
  if (!main) return kExitFailure;
  WriterSession share(ctx, *main);
  if (!share.ok()) return kExitFailure;
  auto kib = OpenFile(ctx, *main, false);
  if (!kib) return Finish(ctx, false, "update");
  const auto number = CheckedNumber(ctx, *kib, o.number);
  if (!number) return kExitFailure;
  // From here the record lock is held until UnlockRecord below; TakeRecord refuses a record that
  // another user is editing.
  if (!TakeRecord(ctx, *kib, *number)) return Finish(ctx, false, "update");
  // Saving writes fresh keyword hashes, which would bring a deleted record back unasked.
  if (kib->IsCurrentDeleted()) {
    Error(ctx, Printf(msg::kUpdateDeleted, *number));
    return kExitFailure;
  }
  DataRecord record;
  if (!kib->ReadCurrentHeader(&record, true)) return Finish(ctx, false, "update");
  // A new body is accepted only for text records; other records are refused before any write.
  if (o.bodyPath && !record.IsText()) {
    Error(ctx, Printf(msg::kBodyOfNonText, *number));
    return kExitFailure;
  }
  if (o.title) record.title = changes.title;
  // Keywords are replaced as a whole: the slots and the count together.
  if (o.keys) {
    record.keywords = changes.keywords;
    record.keywordCount = changes.keywordCount;
  }
  // A header whose keywords were lost would be saved with an empty first hash: deleted.
  if (record.keywordCount <= 0) {
    Error(ctx, msg::kNoKeyword);
    return kExitFailure;
  }
  // Only updated changes; created keeps the value read from the stored header.
  record.updated = LocalTimeText(ctx.clock());

  bool ok;
  if (record.IsText()) {
    std::string storedBody;
    if (o.bodyPath) {
      storedBody = std::move(newBody);
    } else if (!kib->ReadCurrentBodyText(&storedBody)) {
      return Finish(ctx, false, "update");
    }
    record.signature = search::BuildRecordSignature(storedBody, record);
    ok = share.WithWriteLock([&] { return kib->SaveCurrentTextBody(true, storedBody, record) && kib->Sync(); });
  } else {
    // The content goes through a private temporary file so that it is rewritten byte for byte
    // behind the new header.
    platform::FileStatus s;
    platform::TempFile temp = platform::TempFile::Create("", "kibako-cli-", ".bin", &s);
    if (!temp.valid()) {
      FileErrorReport(ctx.prompt, s);
      return kExitFailure;
    }
    // Extraction runs outside the write lock, and when it fails the && skips the save. The
    // header's encrypted state is passed through to the save.
    ok = kib->ExtractCurrentBody(temp.path()) && share.WithWriteLock([&] {
      return kib->SaveFileAsRecord(true, temp.path(), record, record.IsEncrypted()) && kib->Sync();
    });
  }
  // The lock is released whether the save succeeded or not.
  kib->UnlockRecord();
  return Finish(ctx, ok, "update");
}

int ShowCommand(CommandContext& ctx, const std::string& file, int64_t number, bool json) {
  auto kib = OpenFile(ctx, file, true);
  if (!kib) return Finish(ctx, false, "show");
  const auto n = CheckedNumber(ctx, *kib, number);
  if (!n) return kExitFailure;
  DataRecord record;
  bool deleted = false;
  // ReadRecord fetches the header and the deleted state by number; reading the body needs the
  // record made current with GoTo.
  if (!kib->ReadRecord(*n, &record, &deleted)) return Finish(ctx, false, "show");
  std::string body;
  // Records that are not text are shown without a body: the formatters get nullptr.
  const bool withBody = record.IsText();
  if (withBody && (kib->GoTo(*n) == storage::kFailure || !kib->ReadCurrentBodyText(&body))) {
    return Finish(ctx, false, "show");
  }
  if (json) {
    ctx.out << DumpJson(RecordJson(*n, deleted, record, withBody ? &body : nullptr)) << '\n';
  } else {
    ctx.out << RecordText(*n, deleted, record, withBody ? &body : nullptr);
  }
  return Finish(ctx, true, "show");
}

int ListCommand(CommandContext& ctx, const std::string& file, bool json) {
  auto kib = OpenFile(ctx, file, true);
  if (!kib) return Finish(ctx, false, "list");
  bool allRead = true;
  Json list = Json::array();
  // n is uint32_t because Count() can be 65535. A uint16_t counter would wrap from 65535 back to
  // 0, so the loop would never end.
  for (uint32_t n = 1; n <= kib->Count(); ++n) {
    const auto number = static_cast<uint16_t>(n);
    DataRecord record;
    bool deleted = false;
    const bool read = kib->ReadRecord(number, &record, &deleted);
    // One unreadable record makes the exit code 1, but the listing goes on; in JSON the record
    // appears as {number, damaged: true}.
    allRead = allRead && read;
    if (json) {
      list.push_back(read ? RecordJson(number, deleted, record) : Json{{"number", number}, {"damaged", true}});
    } else if (read) {
      ctx.out << ListLine(number, deleted, record) << '\n';
    } else {
      ctx.out << Printf(msg::kUnreadableListLine, number) << '\n';
    }
  }
  if (json) ctx.out << DumpJson(list) << '\n';
  return Finish(ctx, allRead, "list");
}

int DeleteCommand(CommandContext& ctx, const std::string& file, int64_t number) {
  const auto main = ExistingMainFile(ctx, file);
  if (!main) return kExitFailure;
  WriterSession share(ctx, *main);
  if (!share.ok()) return kExitFailure;
  auto kib = OpenFile(ctx, *main, false);
  if (!kib) return Finish(ctx, false, "delete");
  const auto n = CheckedNumber(ctx, *kib, number);
  if (!n) return kExitFailure;
  // The record's state is read once nobody else can change it.
  if (!share.EnterExclusive()) return kExitFailure;
  if (kib->GoTo(*n) == storage::kFailure) return Finish(ctx, false, "delete");
  // A record that is already deleted counts as success, with nothing written.
  if (kib->IsCurrentDeleted()) return Finish(ctx, true, "delete");
  // Each step runs only if the one before succeeded; UnlockRecord follows whatever happened.
  const bool ok = TakeRecord(ctx, *kib, *n) && kib->DeleteCurrent() && kib->Sync();
  kib->UnlockRecord();
  return Finish(ctx, ok, "delete");
}

int RestoreCommand(CommandContext& ctx, const std::string& file, int64_t number) {
  const auto main = ExistingMainFile(ctx, file);
  if (!main) return kExitFailure;
  WriterSession share(ctx, *main);
  if (!share.ok()) return kExitFailure;
  auto kib = OpenFile(ctx, *main, false);
  if (!kib) return Finish(ctx, false, "restore");
  const auto n = CheckedNumber(ctx, *kib, number);
  if (!n) return kExitFailure;
  if (!share.EnterExclusive()) return kExitFailure;
  if (kib->GoTo(*n) == storage::kFailure) return Finish(ctx, false, "restore");
  // Restoring a record that is not deleted succeeds without writing.
  if (!kib->IsCurrentDeleted()) return Finish(ctx, true, "restore");
  bool ok = TakeRecord(ctx, *kib, *n) && kib->RestoreCurrent() && kib->Sync();
  // A header without keywords hashes to an empty first slot, which still reads as deleted.
  if (ok && kib->IsCurrentDeleted()) {
    Error(ctx, Printf(msg::kCannotRestore, *n));
    ok = false;
  }
  kib->UnlockRecord();
  return Finish(ctx, ok, "restore");
}

int CheckCommand(CommandContext& ctx, const std::string& file, bool json) {
  auto kib = OpenFile(ctx, file, true);
  if (!kib) return Finish(ctx, false, "check");
  storage::CheckCounters counters;
  platform::NullProgress progress;
  // The counters are printed whether or not CheckFile succeeded.
  const bool ok = storage::CheckFile(*kib, &counters, progress);
  if (json) {
    Json j;
    j["blocks"] = counters.blocks;
    j["records"] = counters.records;
    j["readErrors"] = counters.readErrors;
    j["linkErrors"] = counters.linkErrors;
    ctx.out << DumpJson(j) << '\n';
  } else {
    ctx.out << "ブロック数: " << counters.blocks << '\n'
            << "データ数: " << counters.records << '\n'
            << "読み込みエラー: " << counters.readErrors << '\n'
            << "リンクエラー: " << counters.linkErrors << '\n';
  }
  // Errors in the counters add an error message, which makes Finish return 1 even when CheckFile
  // itself returned true.
  if (counters.readErrors != 0 || counters.linkErrors != 0) {
    Error(ctx, Printf(msg::kCheckFoundErrors, counters.readErrors, counters.linkErrors));
  }
  return Finish(ctx, ok, "check");
}

int RebuildIndexCommand(CommandContext& ctx, const std::string& file) {
  const auto main = ExistingMainFile(ctx, file);
  if (!main) return kExitFailure;
  WriterSession share(ctx, *main);
  if (!share.ok()) return kExitFailure;
  auto kib = OpenFile(ctx, *main, false);
  if (!kib) return Finish(ctx, false, "rebuild-index");
  // The index rebuild runs only with exclusive use of the file; otherwise the command ends with
  // exit code 1.
  if (!share.EnterExclusive()) return kExitFailure;
  platform::NullProgress progress;
  const bool ok = storage::RebuildIndex(*kib, RecordSignature(), progress);
  if (ok) ctx.out << "データ数: " << kib->RefreshCount() << '\n';
  return Finish(ctx, ok, "rebuild-index");
}

int RebuildCommand(CommandContext& ctx, const std::string& file) {
  const auto main = ExistingMainFile(ctx, file);
  if (!main) return kExitFailure;
  WriterSession share(ctx, *main);
  if (!share.ok()) return kExitFailure;
  auto kib = OpenFile(ctx, *main, false);
  if (!kib) return Finish(ctx, false, "rebuild");
  if (!share.EnterExclusive()) return kExitFailure;
  platform::NullProgress progress;
  // The prompt's list of asked questions is marked here, so that only the questions of this
  // rebuild are counted.
  const size_t askedBefore = ctx.prompt.asked().size();
  const bool ok = storage::RebuildDataFile(*kib, progress);
  // The rebuild asks about every record whose chain cannot be read: Yes leaves the record out
  // and goes on, No stops with the old pair kept.
  unsigned leftOut = 0;
  bool stoppedAtDamage = false;
  for (size_t i = askedBefore; i < ctx.prompt.asked().size(); ++i) {
    const TerminalPrompt::Asked& q = ctx.prompt.asked()[i];
    // Only questions with the rebuild-error caption count. For example, the answers Yes, Yes, No
    // give leftOut 2 and stoppedAtDamage true.
    if (q.caption != storage::msg::kRebuildErrorCaption) continue;
    if (q.answer == platform::Answer::Yes) {
      ++leftOut;
    } else {
      stoppedAtDamage = true;
    }
  }
  if (ok) ctx.out << "データ数: " << kib->RefreshCount() << '\n';
  // A rebuild that lost records has not done what was asked, even when the user let it go on.
  if (ok && leftOut != 0) Error(ctx, Printf(msg::kRebuildLeftOut, leftOut));
  // The hint about --yes is shown only when no other error is already on record.
  if (!ok && stoppedAtDamage && !ctx.prompt.failed()) Error(ctx, msg::kRebuildStoppedAtDamage);
  return Finish(ctx, ok, "rebuild");
}

int AppendCommand(CommandContext& ctx, const std::string& source, const std::string& target) {
  const auto targetMain = ExistingMainFile(ctx, target);
  if (!targetMain) return kExitFailure;
  WriterSession share(ctx, *targetMain);
  if (!share.ok()) return kExitFailure;
  // The source is opened in reference mode and never written; the target is given to AppendViewTo
  // only by its main file path.
  auto kib = OpenFile(ctx, source, true);
  if (!kib) return Finish(ctx, false, "append");
  // The count is taken before the append, and it is what the success line reports.
  const uint16_t records = kib->ViewCount();
  // One write lock for the whole append: its records arrive together, as one save.
  const bool ok = share.WithWriteLock([&] {
    // The tool is told what to do on its command line; the confirmation is that.
    const bool assumeYes = ctx.prompt.assumeYes();
    // The prompt's previous assume-yes setting is put back once the append returns.
    ctx.prompt.SetAssumeYes(true);
    const bool appended = storage::AppendViewTo(*kib, *targetMain, [](const std::string&) { return false; });
    ctx.prompt.SetAssumeYes(assumeYes);
    return appended;
  });
  if (ok) ctx.out << Printf(msg::kAppended, records) << '\n';
  return Finish(ctx, ok, "append");
}

int ConvertOldCommand(CommandContext& ctx, const std::string& oldFile, const std::string& newFile) {
  const auto oldMain = ExistingMainFile(ctx, oldFile);
  if (!oldMain) return kExitFailure;
  const storage::DataFilePaths paths = storage::ResolveDataFilePaths(newFile, ctx.fs);
  // As in CreateCommand, an existing main or index file at the new path stops the conversion
  // before anything is written.
  for (const std::string& path : {paths.main, paths.index}) {
    if (ctx.fs.Exists(path)) {
      Error(ctx, Printf(msg::kFileExists, path.c_str()));
      return kExitFailure;
    }
  }
  platform::NullProgress progress;
  // The old file is converted with the tool's own signature function.
  const bool ok = storage::ConvertOldFormat(*oldMain, paths.main, RecordSignature(), ctx.prompt, progress, ctx.fs);
  return Finish(ctx, ok, "convert-old");
}

}  // namespace kibako::cli
