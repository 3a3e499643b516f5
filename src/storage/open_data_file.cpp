// Opening a data file: the checks, the old format refused, a missing index rebuilt, the mode.
#include <cctype>
#include <cstring>

#include "platform/file.h"
#include "platform/text_format.h"
#include "storage/maintenance.h"
#include "storage/storage_messages.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;
using platform::MessageKind;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Whether the header block carries the magic where the current format puts it.
bool HasCurrentMagic(const std::string& mainPath, platform::FileSystem& fs) {
  FileStatus s;
  auto file = fs.Open(mainPath, platform::OpenMode::Read, &s);
  if (!file) return false;
  uint8_t head[kMagicOffset + kMagicSize] = {};
  return file->ReadExactAt(0, head, sizeof head).ok() &&
         std::memcmp(head + kMagicOffset, kMagic, kMagicSize) == 0;
}

// An index file holding only the reserved entry 0.
bool CreateEmptyIndex(const std::string& indexPath, platform::UserPrompt& prompt, platform::FileSystem& fs) {
  FileStatus s;
  auto index = fs.Open(indexPath, platform::OpenMode::CreateNew, &s);
  if (!index) {
    FileErrorReport(prompt, s);
    return false;
  }
  EntryBytes zero{};
  if (!(s = index->WriteAt(0, zero.data(), zero.size())) || !(s = index->Sync())) {
    FileErrorReport(prompt, s);
    index.reset();
    fs.Remove(indexPath);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<CKibFile> OpenDataFile(const std::string& path, bool referenceMode, const SignatureFn& signature,
                                       platform::UserPrompt& prompt, platform::FileSystem& fs) {
  const std::string ext = Upper(platform::ExtensionOf(path));
  if (!ext.empty() && ext != ".KPM" && ext != ".KPS") {
    prompt.Message(MessageKind::Warning, platform::Printf(msg::kNotADataFile, path.c_str()));
    return nullptr;
  }
  const DataFilePaths paths = ResolveDataFilePaths(path, fs);
  if (!fs.Exists(paths.main)) {
    FileErrorReport(prompt, platform::FileErrorCause::FileNotFound, paths.main);
    return nullptr;
  }
  bool indexMissing = false;
  uint16_t version = 0;
  if (!CKibFile::CheckDataFile(paths.main, &indexMissing, &version, fs)) {
    prompt.Message(MessageKind::Warning, platform::Printf(msg::kNotADataFile, paths.main.c_str()));
    return nullptr;
  }
  if (version == kOldFormatVersion || !HasCurrentMagic(paths.main, fs)) {
    prompt.Message(MessageKind::Warning, msg::kOldFormat);
    return nullptr;
  }

  const bool readOnly = fs.IsReadOnly(paths.main);
  const bool forReading = referenceMode || readOnly;
  const platform::OpenMode mode = forReading ? platform::OpenMode::Read : platform::OpenMode::ReadWrite;
  const bool noLock = forReading && readOnly;

  if (indexMissing) {
    if (!CreateEmptyIndex(paths.index, prompt, fs)) return nullptr;
    prompt.Message(MessageKind::Information, msg::kIndexWillBeRebuilt);
  }
  auto file = std::make_unique<CKibFile>(paths.main, mode, noLock, prompt, fs);
  // An index of entry 0 alone that stayed after a failed rebuild would show an empty data file
  // on the next opening instead of rebuilding again.
  auto dropCreatedIndex = [&] {
    file->Close();
    if (indexMissing) fs.Remove(paths.index);
    return nullptr;
  };
  if (!file->Open()) return dropCreatedIndex();
  if (indexMissing) {
    platform::NullProgress progress;
    if (!RebuildIndex(*file, signature, progress)) return dropCreatedIndex();
  }
  return file;
}

}  // namespace kibako::storage
