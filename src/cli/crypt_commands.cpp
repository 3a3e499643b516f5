// kibako-cli encrypt and decrypt: a text record locked under a password and unlocked again, with
// the same cipher bytes and the same stored forms as the program's own command.
#include <memory>

#include "app/document_messages.h"
#include "cli/cli_messages.h"
#include "cli/command_support.h"
#include "cli/crypt_text.h"
#include "cli/shared_use.h"
#include "platform/cp932.h"
#include "platform/file_error.h"
#include "platform/temp_file.h"
#include "platform/text_format.h"
#include "search/text_signature_builder.h"
#include "storage/record_cipher.h"

namespace kibako::cli {

using platform::FileErrorCause;
using platform::FileErrorReport;
using platform::Printf;
using storage::CKibFile;
using storage::DataRecord;

namespace {

// The first line of the password file, or of the input stream, without its LF; at most
// kMaxPasswordLineBytes + 1 bytes are taken, so endless input cannot fill the memory.
bool ReadPasswordLine(CommandContext& ctx, const std::optional<std::string>& path, std::string* line) {
  line->clear();
  if (!path) {
    char c;
    while (line->size() <= kMaxPasswordLineBytes && ctx.in.get(c) && c != '\n') *line += c;
    return true;
  }
  if (ctx.fs.IsDirectory(*path)) {
    FileErrorReport(ctx.prompt, FileErrorCause::AccessDenied, *path);
    return false;
  }
  platform::FileStatus s;
  auto f = ctx.fs.Open(*path, platform::OpenMode::Read, &s);
  if (!f) {
    FileErrorReport(ctx.prompt, s);
    return false;
  }
  std::string bytes(kMaxPasswordLineBytes + 1, '\0');
  size_t got = 0;
  if (!(s = f->ReadAt(0, bytes.data(), bytes.size(), &got))) {
    FileErrorReport(ctx.prompt, s);
    return false;
  }
  bytes.resize(got);
  *line = bytes.substr(0, bytes.find('\n'));
  return true;
}

std::optional<std::string> ReadPassword(CommandContext& ctx, const CryptOptions& o) {
  std::string line;
  if (!ReadPasswordLine(ctx, o.passwordFile, &line)) return std::nullopt;
  Converted password = PasswordFromLine(line);
  if (!password.ok()) {
    Error(ctx, password.error);
    return std::nullopt;
  }
  return std::move(password.value);
}

bool ReadWholeFile(CommandContext& ctx, const std::string& path, std::string* out) {
  platform::FileStatus s;
  auto f = ctx.fs.Open(path, platform::OpenMode::Read, &s);
  uint64_t size = 0;
  if (f && (s = f->Size(&size))) {
    out->resize(static_cast<size_t>(size));
    s = f->ReadExactAt(0, out->data(), out->size());
  }
  if (!s) FileErrorReport(ctx.prompt, s);
  return s.ok();
}

// A private temporary file in the temporary folder; removed by its destructor on every path.
platform::TempFile MakeTemp(CommandContext& ctx, std::string_view prefix) {
  platform::FileStatus s;
  platform::TempFile temp = platform::TempFile::Create("", prefix, ".tmp", &s);
  if (!temp.valid()) FileErrorReport(ctx.prompt, s);
  return temp;
}

// The record to be written: the share entered, the file open for writing, the record current,
// locked by this tool and not deleted, and its header read.
struct WritableRecord {
  std::unique_ptr<WriterSession> share;
  std::unique_ptr<CKibFile> file;
  uint16_t number = 0;
  DataRecord record;
};

bool TakeWritableRecord(CommandContext& ctx, const CryptOptions& o, WritableRecord* w) {
  const auto main = ExistingMainFile(ctx, o.file);
  if (!main) return false;
  w->share = std::make_unique<WriterSession>(ctx, *main);
  if (!w->share->ok()) return false;
  w->file = OpenFile(ctx, *main, false);
  if (!w->file) return false;
  const auto n = CheckedNumber(ctx, *w->file, o.number);
  if (!n) return false;
  w->number = *n;
  if (!TakeRecord(ctx, *w->file, w->number)) return false;
  // Saving writes fresh keyword hashes, which would bring a deleted record back unasked.
  if (w->file->IsCurrentDeleted()) {
    Error(ctx, Printf(msg::kDeletedRecord, w->number));
    return false;
  }
  return w->file->ReadCurrentHeader(&w->record, true);
}

}  // namespace

int EncryptCommand(CommandContext& ctx, const CryptOptions& o) {
  const auto password = ReadPassword(ctx, o);
  if (!password) return kExitFailure;
  WritableRecord w;
  if (!TakeWritableRecord(ctx, o, &w)) return Finish(ctx, false, "encrypt");
  CKibFile& file = *w.file;
  DataRecord& record = w.record;
  if (record.IsEncrypted()) {
    Error(ctx, Printf(msg::kAlreadyEncrypted, w.number));
    return kExitFailure;
  }
  if (!record.IsText()) {
    Error(ctx, Printf(msg::kNotTextRecord, w.number));
    return kExitFailure;
  }
  std::string storedBody;
  if (!file.ReadCurrentBodyText(&storedBody)) return Finish(ctx, false, "encrypt");
  // Encrypting only part of a body would lose the rest for good.
  const std::optional<std::string> plain = PlainTextForEncryption(storedBody);
  if (!plain) {
    Error(ctx, app::docmsg::kTooLargeToRead);
    return kExitFailure;
  }
  // The plain text stays in memory; the file holds only the cipher.
  platform::TempFile temp = MakeTemp(ctx, "kibako-enc-");
  if (!temp.valid()) return kExitFailure;
  if (!storage::EncryptToFile(*plain, *password, temp.path(), ctx.prompt, ctx.fs)) {
    return Finish(ctx, false, "encrypt");
  }
  // A record must have a keyword to be saved.
  if (record.keywordCount == 0 && record.keywords[0].empty()) {
    record.keywords[0] = platform::Cp932Literal(app::docmsg::kEncryptedKeyword);
    record.keywordCount = 1;
  }
  record.updated = LocalTimeText(ctx.clock());
  const bool ok = w.share->WithWriteLock(
      [&] { return file.SaveFileAsRecord(true, temp.path(), record, true) && file.Sync(); });
  file.UnlockRecord();
  return Finish(ctx, ok, "encrypt");
}

int DecryptCommand(CommandContext& ctx, const CryptOptions& o) {
  const auto password = ReadPassword(ctx, o);
  if (!password) return kExitFailure;
  WritableRecord w;
  if (o.save) {
    if (!TakeWritableRecord(ctx, o, &w)) return Finish(ctx, false, "decrypt");
  } else {
    w.file = OpenFile(ctx, o.file, true);
    if (!w.file) return Finish(ctx, false, "decrypt");
    const auto n = CheckedNumber(ctx, *w.file, o.number);
    if (!n) return kExitFailure;
    w.number = *n;
    if (w.file->GoTo(w.number) == storage::kFailure || !w.file->ReadCurrentHeader(&w.record, false)) {
      return Finish(ctx, false, "decrypt");
    }
  }
  CKibFile& file = *w.file;
  DataRecord& record = w.record;
  if (!record.IsEncrypted() || record.IsText()) {
    Error(ctx, Printf(msg::kNotEncrypted, w.number));
    return kExitFailure;
  }

  std::string plain;
  {
    // The file holds the plain text once decrypted: it goes as soon as it has been read.
    platform::TempFile temp = MakeTemp(ctx, "kibako-dec-");
    if (!temp.valid()) return kExitFailure;
    if (!file.ExtractCurrentBody(temp.path()) ||
        !storage::DecryptFile(temp.path(), *password, ctx.prompt, ctx.fs) ||
        !ReadWholeFile(ctx, temp.path(), &plain)) {
      return Finish(ctx, false, "decrypt");
    }
  }
  // Exactly the text, as `show` prints a body: no line end is added.
  ctx.out << PlainTextForDisplay(plain);
  if (!o.save) return Finish(ctx, true, "decrypt");

  const std::optional<std::string> storedBody = StoredBodyFromPlainText(plain);
  if (!storedBody) {
    Error(ctx, app::docmsg::kTooLargeToRead);
    return kExitFailure;
  }
  record.flags = storage::kTextRecordFlags;
  record.updated = LocalTimeText(ctx.clock());
  record.signature = search::BuildRecordSignature(*storedBody, record);
  const bool ok = w.share->WithWriteLock(
      [&] { return file.SaveCurrentTextBody(true, *storedBody, record) && file.Sync(); });
  file.UnlockRecord();
  return Finish(ctx, ok, "decrypt");
}

}  // namespace kibako::cli
