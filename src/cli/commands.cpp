// The commands of kibako-cli over the storage engine.
#include "cli/commands.h"

#include <iterator>
#include <memory>

#include "cli/cli_messages.h"
#include "cli/record_input.h"
#include "cli/record_json.h"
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
using platform::MessageKind;
using platform::Printf;
using storage::CKibFile;
using storage::DataRecord;

namespace {

// What the engine's rebuilds and conversions use to sign a text record: the same builder the
// tool uses when it saves one.
const storage::SignatureFn kSignature = [](std::string_view storedBody, const DataRecord& record) {
  return search::BuildRecordSignature(storedBody, record);
};

void Error(CommandContext& ctx, const std::string& text) { ctx.prompt.Message(MessageKind::Error, text); }

// The exit code of a command. A failure that the engine reported without a message still gets
// one, so that an exit code of 1 always comes with a reason on the error stream.
int Finish(CommandContext& ctx, bool ok, std::string_view command) {
  if (!ok && !ctx.prompt.failed()) Error(ctx, Printf(msg::kCommandFailed, std::string(command).c_str()));
  return ok && !ctx.prompt.failed() ? kExitOk : kExitFailure;
}

// The main file of the pair a FILE argument names, after checking that it exists (so a missing
// file gets the program's own file-not-found message).
std::optional<std::string> ExistingMainFile(CommandContext& ctx, const std::string& file) {
  const storage::DataFilePaths paths = storage::ResolveDataFilePaths(file, ctx.fs);
  if (!ctx.fs.Exists(paths.main)) {
    FileErrorReport(ctx.prompt, FileErrorCause::FileNotFound, paths.main);
    return std::nullopt;
  }
  return paths.main;
}

std::unique_ptr<CKibFile> OpenFile(CommandContext& ctx, const std::string& file, bool referenceMode) {
  const auto main = ExistingMainFile(ctx, file);
  if (!main) return nullptr;
  auto kib = storage::OpenDataFile(*main, referenceMode, kSignature, ctx.prompt, ctx.fs);
  // A main file without write permission is opened for reading whatever was asked.
  if (kib && !referenceMode && kib->mode() == platform::OpenMode::Read) {
    Error(ctx, Printf(msg::kReadOnlyFile, kib->paths().main.c_str()));
    return nullptr;
  }
  return kib;
}

// The record number given, when the file holds such a record.
std::optional<uint16_t> CheckedNumber(CommandContext& ctx, CKibFile& file, int64_t number) {
  const uint16_t count = file.Count();
  if (number < 1 || number > count) {
    Error(ctx, Printf(msg::kNoSuchRecord, static_cast<long long>(number), count));
    return std::nullopt;
  }
  return static_cast<uint16_t>(number);
}

// Reads a whole file (or the input stream for "-") as it is.
bool ReadSource(CommandContext& ctx, const std::string& path, std::string* out) {
  if (path == "-") {
    out->assign(std::istreambuf_iterator<char>(ctx.in), std::istreambuf_iterator<char>());
    return true;
  }
  if (ctx.fs.IsDirectory(path)) {
    FileErrorReport(ctx.prompt, FileErrorCause::AccessDenied, path);
    return false;
  }
  platform::FileStatus s;
  auto f = ctx.fs.Open(path, platform::OpenMode::Read, &s);
  uint64_t size = 0;
  if (f && (s = f->Size(&size))) {
    out->resize(size);
    s = f->ReadExactAt(0, out->data(), out->size());
  }
  if (!s) {
    FileErrorReport(ctx.prompt, s);
    return false;
  }
  return true;
}

bool SetKeywords(CommandContext& ctx, const std::vector<std::string>& keys, DataRecord* record) {
  if (keys.empty()) {
    Error(ctx, msg::kNoKeyword);
    return false;
  }
  if (keys.size() > static_cast<size_t>(storage::kKeywordSlots)) {
    Error(ctx, msg::kTooManyKeywords);
    return false;
  }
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
  Converted c = BodyToStored(utf8);
  if (!c.ok()) {
    Error(ctx, c.error);
    return false;
  }
  *storedBody = std::move(c.value);
  return true;
}

// Makes record `number` current and takes its record lock, refusing a record that another user
// is editing. The lock is released when the file is closed.
bool TakeRecord(CommandContext& ctx, CKibFile& file, uint16_t number) {
  if (file.GoTo(number) == storage::kFailure) return false;
  if (file.CurrentInUseElsewhere() || !file.LockRecord(number)) {
    Error(ctx, Printf(msg::kRecordInUse, number));
    return false;
  }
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
  if (!SetTitle(ctx, o.title, &record) || !SetKeywords(ctx, o.keys, &record)) return kExitFailure;
  Converted user = FieldToCp932(o.user ? *o.user : ctx.defaultUser, "登録者", 0);
  if (!user.ok()) {
    Error(ctx, user.error);
    return kExitFailure;
  }
  record.registrant = std::move(user.value);
  if (o.bodyPath && o.binaryPath) {
    Error(ctx, msg::kBodyAndBinary);
    return kExitFailure;
  }
  std::string storedBody;
  if (o.bodyPath && !ReadBody(ctx, *o.bodyPath, &storedBody)) return kExitFailure;
  if (o.binaryPath && ctx.fs.IsDirectory(*o.binaryPath)) {
    FileErrorReport(ctx.prompt, FileErrorCause::AccessDenied, *o.binaryPath);
    return kExitFailure;
  }
  record.created = record.updated = LocalTimeText(ctx.clock());

  auto kib = OpenFile(ctx, o.file, false);
  if (!kib) return Finish(ctx, false, "add");
  // Other users may have appended since the file was opened; the limit counts their records too.
  if (kib->RefreshCount() >= storage::kMaxRecords) {
    Error(ctx, storage::msg::kTooManyRecords);
    return kExitFailure;
  }
  kib->GoTo(0);
  bool ok;
  if (o.binaryPath) {
    record.fileName = FileNameToStored(platform::FileNameOf(*o.binaryPath));
    ok = kib->SaveFileAsRecord(false, *o.binaryPath, record, false);
  } else {
    record.signature = search::BuildRecordSignature(storedBody, record);
    ok = kib->SaveCurrentTextBody(false, storedBody, record);
  }
  ok = ok && kib->Sync();
  if (ok) ctx.out << kib->CurrentRecordNumber() << '\n';
  return Finish(ctx, ok, "add");
}

int UpdateCommand(CommandContext& ctx, const UpdateOptions& o) {
  DataRecord changes;
  if (o.title && !SetTitle(ctx, *o.title, &changes)) return kExitFailure;
  if (o.keys && !SetKeywords(ctx, *o.keys, &changes)) return kExitFailure;
  std::string newBody;
  if (o.bodyPath && !ReadBody(ctx, *o.bodyPath, &newBody)) return kExitFailure;

  auto kib = OpenFile(ctx, o.file, false);
  if (!kib) return Finish(ctx, false, "update");
  const auto number = CheckedNumber(ctx, *kib, o.number);
  if (!number) return kExitFailure;
  if (!TakeRecord(ctx, *kib, *number)) return Finish(ctx, false, "update");
  // Saving writes fresh keyword hashes, which would bring a deleted record back unasked.
  if (kib->IsCurrentDeleted()) {
    Error(ctx, Printf(msg::kUpdateDeleted, *number));
    return kExitFailure;
  }
  DataRecord record;
  if (!kib->ReadCurrentHeader(&record, true)) return Finish(ctx, false, "update");
  if (o.bodyPath && !record.IsText()) {
    Error(ctx, Printf(msg::kBodyOfNonText, *number));
    return kExitFailure;
  }
  if (o.title) record.title = changes.title;
  if (o.keys) {
    record.keywords = changes.keywords;
    record.keywordCount = changes.keywordCount;
  }
  // A header whose keywords were lost would be saved with an empty first hash: deleted.
  if (record.keywordCount <= 0) {
    Error(ctx, msg::kNoKeyword);
    return kExitFailure;
  }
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
    ok = kib->SaveCurrentTextBody(true, storedBody, record);
  } else {
    // The content goes through a private temporary file so that it is rewritten byte for byte
    // behind the new header.
    platform::FileStatus s;
    platform::TempFile temp = platform::TempFile::Create("", "kibako-cli-", ".bin", &s);
    if (!temp.valid()) {
      FileErrorReport(ctx.prompt, s);
      return kExitFailure;
    }
    ok = kib->ExtractCurrentBody(temp.path()) &&
         kib->SaveFileAsRecord(true, temp.path(), record, record.IsEncrypted());
  }
  ok = ok && kib->Sync();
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
  if (!kib->ReadRecord(*n, &record, &deleted)) return Finish(ctx, false, "show");
  std::string body;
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
  for (uint32_t n = 1; n <= kib->Count(); ++n) {
    const auto number = static_cast<uint16_t>(n);
    DataRecord record;
    bool deleted = false;
    const bool read = kib->ReadRecord(number, &record, &deleted);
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
  auto kib = OpenFile(ctx, file, false);
  if (!kib) return Finish(ctx, false, "delete");
  const auto n = CheckedNumber(ctx, *kib, number);
  if (!n) return kExitFailure;
  if (kib->GoTo(*n) == storage::kFailure) return Finish(ctx, false, "delete");
  if (kib->IsCurrentDeleted()) return Finish(ctx, true, "delete");
  const bool ok = TakeRecord(ctx, *kib, *n) && kib->DeleteCurrent() && kib->Sync();
  kib->UnlockRecord();
  return Finish(ctx, ok, "delete");
}

int RestoreCommand(CommandContext& ctx, const std::string& file, int64_t number) {
  auto kib = OpenFile(ctx, file, false);
  if (!kib) return Finish(ctx, false, "restore");
  const auto n = CheckedNumber(ctx, *kib, number);
  if (!n) return kExitFailure;
  if (kib->GoTo(*n) == storage::kFailure) return Finish(ctx, false, "restore");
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
  if (counters.readErrors != 0 || counters.linkErrors != 0) {
    Error(ctx, Printf(msg::kCheckFoundErrors, counters.readErrors, counters.linkErrors));
  }
  return Finish(ctx, ok, "check");
}

int RebuildIndexCommand(CommandContext& ctx, const std::string& file) {
  auto kib = OpenFile(ctx, file, false);
  if (!kib) return Finish(ctx, false, "rebuild-index");
  platform::NullProgress progress;
  const bool ok = storage::RebuildIndex(*kib, kSignature, progress);
  if (ok) ctx.out << "データ数: " << kib->RefreshCount() << '\n';
  return Finish(ctx, ok, "rebuild-index");
}

int RebuildCommand(CommandContext& ctx, const std::string& file) {
  auto kib = OpenFile(ctx, file, false);
  if (!kib) return Finish(ctx, false, "rebuild");
  platform::NullProgress progress;
  const bool ok = storage::RebuildDataFile(*kib, progress);
  if (ok) ctx.out << "データ数: " << kib->RefreshCount() << '\n';
  return Finish(ctx, ok, "rebuild");
}

int AppendCommand(CommandContext& ctx, const std::string& source, const std::string& target) {
  const auto targetMain = ExistingMainFile(ctx, target);
  if (!targetMain) return kExitFailure;
  auto kib = OpenFile(ctx, source, true);
  if (!kib) return Finish(ctx, false, "append");
  const uint16_t records = kib->ViewCount();
  // The tool is told what to do on its command line; the confirmation is that.
  const bool assumeYes = ctx.prompt.assumeYes();
  ctx.prompt.SetAssumeYes(true);
  const bool ok = storage::AppendViewTo(*kib, *targetMain, [](const std::string&) { return false; });
  ctx.prompt.SetAssumeYes(assumeYes);
  if (ok) ctx.out << Printf(msg::kAppended, records) << '\n';
  return Finish(ctx, ok, "append");
}

int ConvertOldCommand(CommandContext& ctx, const std::string& oldFile, const std::string& newFile) {
  const auto oldMain = ExistingMainFile(ctx, oldFile);
  if (!oldMain) return kExitFailure;
  const storage::DataFilePaths paths = storage::ResolveDataFilePaths(newFile, ctx.fs);
  for (const std::string& path : {paths.main, paths.index}) {
    if (ctx.fs.Exists(path)) {
      Error(ctx, Printf(msg::kFileExists, path.c_str()));
      return kExitFailure;
    }
  }
  platform::NullProgress progress;
  const bool ok = storage::ConvertOldFormat(*oldMain, paths.main, kSignature, ctx.prompt, progress, ctx.fs);
  return Finish(ctx, ok, "convert-old");
}

}  // namespace kibako::cli
