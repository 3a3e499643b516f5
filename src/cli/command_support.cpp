// The steps that the commands of kibako-cli share.
#include "cli/command_support.h"

#include <iterator>

#include "app/settings.h"
#include "cli/cli_messages.h"
#include "platform/file_error.h"
#include "platform/text_format.h"
#include "search/text_signature_builder.h"

namespace kibako::cli {

using platform::FileErrorCause;
using platform::FileErrorReport;
using platform::MessageKind;
using platform::Printf;
using storage::CKibFile;

// Shared steps of the kibako-cli commands, called in order. ExistingMainFile resolves a FILE
// argument to its main file and checks that it exists. OpenFile opens that file through
// storage::OpenDataFile with the one signature function. CheckedNumber and TakeRecord pick a
// record and lock it, ReadSource reads input, and Finish turns the outcome and the prompt's failed
// state into an exit code. Every message goes through ctx.prompt. RecordSignature is a
// function-local static that wraps search::BuildRecordSignature; it is built on the first call and
// shared by all callers.
const storage::SignatureFn& RecordSignature() {
  static const storage::SignatureFn signature = [](std::string_view storedBody, const storage::DataRecord& record) {
    return search::BuildRecordSignature(storedBody, record);
  };
  return signature;
}

void Error(CommandContext& ctx, const std::string& text) { ctx.prompt.Message(MessageKind::Error, text); }

int Finish(CommandContext& ctx, bool ok, std::string_view command) {
  // The generic message is added only when the prompt has recorded no failure yet, so a failure
  // that the engine already reported is not followed by a second, vaguer one.
  if (!ok && !ctx.prompt.failed()) Error(ctx, Printf(msg::kCommandFailed, std::string(command).c_str()));
  return ok && !ctx.prompt.failed() ? kExitOk : kExitFailure;
}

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
  auto kib = storage::OpenDataFile(*main, referenceMode, RecordSignature(), ctx.prompt, ctx.fs);
  // A main file without write permission is opened for reading whatever was asked.
  if (kib && !referenceMode && kib->mode() == platform::OpenMode::Read) {
    // The file is refused before any write; the caller's Finish then finds the prompt failed and
    // adds nothing.
    Error(ctx, Printf(msg::kReadOnlyFile, kib->paths().main.c_str()));
    return nullptr;
  }
  return kib;
}

std::optional<uint16_t> CheckedNumber(CommandContext& ctx, CKibFile& file, int64_t number) {
  const uint16_t count = file.Count();
  // The check runs on the int64_t before the narrowing cast. With a count of 12, the values 0, -3
  // and 70000 all get the message, and only 1 to 12 are returned.
  if (number < 1 || number > count) {
    Error(ctx, Printf(msg::kNoSuchRecord, static_cast<long long>(number), count));
    return std::nullopt;
  }
  return static_cast<uint16_t>(number);
}

bool TakeRecord(CommandContext& ctx, CKibFile& file, uint16_t number) {
  // A failed GoTo returns without its own message; the caller's Finish supplies one if the engine
  // gave none.
  if (file.GoTo(number) == storage::kFailure) return false;
  if (file.CurrentInUseElsewhere() || !file.LockRecord(number)) {
    Error(ctx, Printf(msg::kRecordInUse, number));
    return false;
  }
  return true;
}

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
  // s keeps the first failing status among Open, Size and ReadExactAt, and a failed one is
  // reported after the block. The buffer is sized from the file before the read.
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

platform::ProfileStore SettingsStore(const CommandContext& ctx) {
  if (ctx.profileRoot.empty()) return platform::ProfileStore(app::kSettingsKey);
  return platform::ProfileStore(ctx.profileRoot, app::kSettingsKey, ctx.fs);
}

}  // namespace kibako::cli
